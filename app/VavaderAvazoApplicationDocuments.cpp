// Documents and URLs handed to the program, and the one-instance channel through
// which a later launch hands its documents to the running instance.
#include "app/DocumentArguments.h"
#include "app/SingleInstanceChannel.h"
#include "app/VavaderAvazoApplication.h"
#include "controller/ActionBridge.h"
#include "state/DataFolders.h"

#include <cstdio>

bool VavaderAvazoApplication::handOverToRunningInstance (const juce::StringArray& arguments)
{
    auto channel = std::make_unique<SingleInstanceChannel> (DataFolders::getDataFolder());
    switch (channel->claimDataFolder())
    {
    case SingleInstanceChannel::Claim::first:
        // Lists that arrive before the window exists wait in the message queue, which
        // runs only once start-up is over.
        if (!channel->startListening ([this] (const juce::StringArray& received)
                                      { anotherInstanceStarted (received); }))
            std::fprintf (stderr, "MV Tuner: the instance channel could not be opened; "
                                  "a later launch will not reach this one.\n");
        instanceChannel = std::move (channel);
        return false;

    case SingleInstanceChannel::Claim::taken:
    {
        // The running instance imports the documents and comes to the front; this
        // launch ends before it has made a window or a controller.
        const bool delivered = channel->send (arguments);
        if (!delivered)
            std::fprintf (stderr, "MV Tuner is running for this data folder but did not answer; "
                                  "the documents were not handed over.\n");
        setApplicationReturnValue (delivered ? 0 : 1);
        quitting = true;
        stopEventLoop();
        return true;
    }

    case SingleInstanceChannel::Claim::unavailable:
    default:
        std::fprintf (stderr, "MV Tuner: the data folder's instance lock could not be made; "
                              "running without it.\n");
        return false;
    }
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
