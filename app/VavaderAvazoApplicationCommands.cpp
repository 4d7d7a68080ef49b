// The command target of the application: the commands 1 to 18 and the framework's
// quit command, and the command manager that asks the main component first.
#include "app/CommandActions.h"
#include "app/CommandTable.h"
#include "app/MainComponent.h"
#include "app/MetronomeWindow.h"
#include "app/PreferencesWindow.h"
#include "app/PresetBrowserCommands.h"
#include "app/VavaderAvazoApplication.h"
#include "pages/metronome/MetronomePage.h"
#include "pages/tonegen/ToneGenPage.h"
#include "state/AppState.h"

namespace
{
// The two import commands share one call in perform() and differ only in which of these wildcard
// lists they pass. The zip pattern stands in both.
constexpr const char* audioFileWildcards = "*.wav;*.aif;*.aiff;*.mp3;*.caf;*.m4a;*.zip;*.flac";
constexpr const char* presetFileWildcards = "*.mvxmetgroup;*.mvxexgroup;*.mvxex;*.zip;*.mvxemp;*.csv";

// Looks without creating the state, so a command query that comes before start-up has made it, or
// after tear-down, doesn't bring one to life. Null means no state or no main component, and
// callers have to check for it.
MainComponent* findMainComponent()
{
    auto* state = AppState::getInstanceWithoutCreating();
    return state != nullptr ? state->mainComponent : nullptr;
}
} // namespace

// The ID is ignored: each command is offered to the main component first. While there is none, the
// null makes JUCE fall back to the application object.
juce::ApplicationCommandTarget*
VavaderAvazoApplication::VavaderAvazoCommandManager::getFirstCommandTarget (juce::CommandID)
{
    return findMainComponent();
}

VavaderAvazoApplication* VavaderAvazoApplication::getApp()
{
    return dynamic_cast<VavaderAvazoApplication*> (juce::JUCEApplication::getInstance());
}

// The true makes the call asynchronous: the command is posted to the message queue and runs after
// the caller has returned. Without an application of this type nothing is posted.
void VavaderAvazoApplication::invokeLater (juce::CommandID command)
{
    if (auto* app = getApp())
        app->commandManager.invokeDirectly (command, true);
}

void VavaderAvazoApplication::registerCommands()
{
    // JUCE calls getAllCommands() here and then getCommandInfo() for each ID it gets, so
    // CommandTable supplies both the list and the details.
    commandManager.registerAllCommandsForTarget (this);
    // The main component's commands are registered only if it exists by now, so this has to run
    // after it was made for them to be known.
    if (auto* main = findMainComponent())
        commandManager.registerAllCommandsForTarget (main);
}

void VavaderAvazoApplication::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    for (const auto& entry : CommandTable::application)
        commands.add (entry.id);
}

void VavaderAvazoApplication::getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info)
{
    const auto* entry = CommandTable::find (id);
    // An ID that isn't in the table leaves info as the caller passed it.
    if (entry == nullptr)
        return;
    auto* state = AppState::getInstanceWithoutCreating();
    CommandTable::fill (*entry, false, state != nullptr ? state->remoteControlManager : nullptr, info);

    // Copy and paste depend on the metronome page at the moment of the query, so their state is
    // worked out anew each time. It is set after fill() and so has the last word.
    if (id == copyCommand || id == pasteCommand)
    {
        auto* main = findMainComponent();
        info.setActive (PresetBrowserCommands::isEnabled (main != nullptr ? main->metronomePage.get() : nullptr));
    }
}

// True tells the framework that the command was dealt with. Most cases return it even when the
// object they need is absent, so the command is then dropped silently; copy and paste pass on the
// result of their helper.
bool VavaderAvazoApplication::perform (const InvocationInfo& invocation)
{
    auto* main = findMainComponent();
    auto* actions = commandActions.get();
    // Not null only if main isn't null either, so a case that has checked the page may use main
    // without a check of its own.
    auto* metronomePage = main != nullptr ? main->metronomePage.get() : nullptr;

    switch (invocation.commandID)
    {
    case juce::StandardApplicationCommandIDs::quit:
        systemRequestedQuit();
        return true;
    case aboutCommand:
        return true;
    case preferencesCommand:
        if (main != nullptr)
        {
            // Attached preferences are detached into a window of their own; if they are detached
            // already, the existing window just comes to the front.
            if (AppState::getInstance()->config.currentWindowLayout.preferencesWindowState.attached)
                main->setPreferencesAttached (false);
            else if (main->preferencesWindow != nullptr)
                main->preferencesWindow->toFront (true);
        }
        return true;
    case importAudioFileCommand:
    case importPresetsCommand:
        if (actions != nullptr)
            actions->browseForFileToImport (invocation.commandID == importAudioFileCommand ? audioFileWildcards
                                                                                           : presetFileWildcards);
        return true;
    case copyCommand:
        return PresetBrowserCommands::copy (metronomePage);
    case pasteCommand:
        return PresetBrowserCommands::paste (metronomePage);
    case saveLayoutCommand:
        showLayoutNamePrompt();
        return true;
    case layoutManagerCommand:
        if (main != nullptr)
            main->setLayoutManagerWindowAttached (false);
        return true;
    case audioDeviceOptionsCommand:
        if (actions != nullptr)
            actions->showAudioSettingsDialog();
        return true;
    case chooseInstrumentCommand:
        if (main != nullptr && main->soundPage != nullptr)
        {
            // Only an attached sound tab needs the main window brought forward. The chooser opens
            // in either case.
            if (main->isAnySoundTabAttached())
            {
                main->tabbedComponent->setCurrentTabIndex (MainComponent::soundTab);
                bringMainWindowToFront();
            }
            main->soundPage->showInstrumentChooser();
        }
        return true;
    case recordMicCommand:
    case recordInternalCommand:
        if (actions != nullptr)
        {
            // A running recording is stopped by either command, whichever of them started it:
            // choosing the internal one during a microphone recording ends that recording and
            // starts no second one.
            if (actions->isRecording())
                actions->stopRecording();
            else if (invocation.commandID == recordMicCommand)
                actions->startRecording();
            else
                actions->startRecordingTone();
        }
        return true;
    case metronomeStartStopCommand:
        if (actions != nullptr)
            actions->setMetronomeEnabled (!actions->isMetronomeEnabled(), 0);
        return true;
    case metronomeOptionsCommand:
        if (metronomePage != nullptr)
        {
            // The page may sit in the main window's tabs or in its own window, so whichever holds
            // it is brought forward before the options are shown.
            if (AppState::getInstance()->config.currentWindowLayout.metronomeWindowState.attached)
            {
                main->tabbedComponent->setCurrentTabIndex (MainComponent::metroTab);
                bringMainWindowToFront();
            }
            else if (main->metronomeWindow != nullptr)
            {
                main->metronomeWindow->toFront (true);
            }
            metronomePage->showMetroConfig();
        }
        return true;
    case usersGuideCommand:
        // The controller opens the guide only when it is a file that exists.
        if (auto* state = AppState::getInstanceWithoutCreating();
            state != nullptr && actions != nullptr && state->usersGuidePath.isNotEmpty())
            actions->launchURLInAlert (state->usersGuidePath, "User Guide");
        return true;
    case sendFeedbackCommand:
        if (auto* state = AppState::getInstanceWithoutCreating(); state != nullptr && actions != nullptr)
            actions->openLink ("mailto:" + state->config.support_address);
        return true;
    default:
        return false;
    }
}
