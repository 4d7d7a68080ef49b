// Documents and URLs handed to the program, and the one-instance channel through
// which a later launch hands its documents to the running instance.
#include "app/DocumentArguments.h"
#include "app/Localisation.h"
#include "app/SingleInstanceChannel.h"
#include "app/VavaderAvazoApplication.h"
#include "controller/ActionBridge.h"
#include "state/DataFolders.h"
#include "widgets/AlertBoxes.h"

#include <cstdio>

bool VavaderAvazoApplication::handOverToRunningInstance (const juce::StringArray& arguments)
{
    auto channel = std::make_unique<SingleInstanceChannel> (DataFolders::getDataFolder());
    const auto claim = claimDataFolder (*channel);
    if (claim == SingleInstanceChannel::Claim::first)
    {
        // Lists that arrive before the window exists wait in the message queue, which
        // runs only once start-up is over.
        if (!channel->startListening ([this] (const juce::StringArray& received)
                                      { anotherInstanceStarted (received); }))
            std::fprintf (stderr, "MV Tuner: the instance channel could not be opened; "
                                  "a later launch will not reach this one.\n");
        instanceChannel = std::move (channel);
        return false;
    }

    // Another instance holds the data folder, or the lock could not be made, which
    // proves nothing about a running one. Two instances would both write every
    // settings file, the last to quit over the other's, so this launch writes
    // nothing: it hands its documents over (the running instance imports them and
    // comes to the front), or says why it cannot, before a window or a controller
    // exists.
    quitting = true;
    if (channel->send (arguments, handOverTimeoutMs))
    {
        setApplicationReturnValue (0);
        stopEventLoop();
        return true;
    }
    setApplicationReturnValue (1);
    refuseToRun (claim, channel->getPrivateFolder());
    return true;
}

void VavaderAvazoApplication::refuseToRun (SingleInstanceChannel::Claim claim, const juce::File& privateFolder)
{
    const auto message = [&]
    {
        const auto why =
            claim == SingleInstanceChannel::Claim::taken
                ? TRANS ("MV Tuner is already running for this data folder, but it did not answer.")
                : TRANS ("MV Tuner cannot make sure that it is the only instance using its data folder, because "
                         "this folder could not be made:") +
                      "\n" + privateFolder.getFullPathName();
        return why + "\n\n" +
               TRANS ("This launch quits without writing anything, so that no settings of a running instance are "
                      "overwritten.");
    };
    // No translation is installed yet: English for a terminal, then the system's
    // language for the alert.
    std::fprintf (stderr, "%s\n", message().toRawUTF8());
    juce::String languageInForce;
    Localisation::install ({}, Localisation::getSystemDisplayLanguage(), languageInForce);
    AlertBoxes::showMessage (juce::MessageBoxIconType::WarningIcon, mainWindowTitle, message(), TRANS ("OK"), nullptr,
                             [safe = juce::WeakReference<VavaderAvazoApplication> (this)]
                             {
                                 if (safe != nullptr)
                                     safe->stopEventLoop();
                             });
}

void VavaderAvazoApplication::importDocuments (const juce::StringArray& arguments)
{
    if (actionBridge == nullptr)
        return;
    for (const auto& file : DocumentArguments::existingFiles (arguments))
        actionBridge->handleImportedURL (juce::URL (file));
}

void VavaderAvazoApplication::bringMainWindowToFront()
{
    if (mainWindow == nullptr)
        return;
    if (mainWindow->isMinimised())
        mainWindow->setMinimised (false);
    mainWindow->toFront (true);
}

void VavaderAvazoApplication::anotherInstanceStarted (const juce::String& commandLine)
{
    anotherInstanceStarted (juce::StringArray (commandLine.trim().unquoted()));
}

void VavaderAvazoApplication::anotherInstanceStarted (const juce::StringArray& arguments)
{
    if (mainWindow == nullptr)
        return;
    importDocuments (arguments);
    bringMainWindowToFront();
}

void VavaderAvazoApplication::urlOpened (const juce::URL& url)
{
    if (mainWindow == nullptr)
        return;
    importDocuments (juce::StringArray (url.toString (true)));
    bringMainWindowToFront();
}
