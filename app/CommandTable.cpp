#include "app/CommandTable.h"

#include "controller/RemoteControlManager.h"

namespace
{
using Id = VavaderAvazoApplication::CommandIDs;
using Shortcut = CommandTable::Shortcut;
} // namespace

const std::array<CommandTable::Entry, 17> CommandTable::application{ {
    { juce::StandardApplicationCommandIDs::quit, "Quit", nullptr, "Quits the application", "Application",
      Shortcut::fixed, 'q' },
    { Id::aboutCommand, "About VavaderAvazo", nullptr, "View information about this application", "Application" },
    { Id::preferencesCommand, "Preferences...", nullptr, "Inspect preferences", "Application", Shortcut::fixed, ',' },
    { Id::importAudioFileCommand, "Import Audio File...", nullptr, "Import an audio file", "File" },
    { Id::copyCommand, "Copy", nullptr, "Copy", "Edit", Shortcut::fixed, 'c' },
    { Id::pasteCommand, "Paste", nullptr, "Paste", "Edit", Shortcut::fixed, 'v' },
    { Id::importPresetsCommand, "Import Presets...", nullptr, "Import metronome or exercise presets", "File" },
    { Id::saveLayoutCommand, "Save Layout...", nullptr, "Save window layout as a preset", "View" },
    { Id::layoutManagerCommand, "Layout Manager...", nullptr, "Open a window to manage layouts", "View" },
    { Id::audioDeviceOptionsCommand, "Setup Audio Device Options...", nullptr, "Setup the audio device options",
      "Sound" },
    { Id::chooseInstrumentCommand, "Choose Instrument Sound...", nullptr, "Choose an instrument sound", "Sound" },
    { Id::recordMicCommand, "Record from mic input", nullptr, "Start/Stop Record from mic input", "Sound",
      Shortcut::learnt, 0, recordFromMicCommand },
    { Id::recordInternalCommand, "Record internal sounds", nullptr, "Start/Stop Record internal", "Sound",
      Shortcut::learnt, 0, recordInstrumentsCommand },
    { Id::metronomeStartStopCommand, "Start/Stop Metronome", nullptr, "Start/Stop the metronome", "Metronome",
      Shortcut::learnt, 0, metronomeOnOffCommand },
    { Id::metronomeOptionsCommand, "Metronome Options...", nullptr, "Inspect the metronome options", "Metronome" },
    { Id::usersGuideCommand, "Users Guide...", nullptr, "Inspect the users guide", "Help" },
    { Id::sendFeedbackCommand, "Send Feedback...", nullptr, "Send an email to developers", "Help" },
} };

const std::array<CommandTable::Entry, 11> CommandTable::mainComponent{ {
    { Id::newCustomLayoutWindowCommand, "Open New Custom Layout window", nullptr, "Open new window for custom layouts",
      "Popup" },
    { Id::targetTunerWindowCommand, "Open Target Tuner in new window", "Close Target Tuner window",
      "Toggle attachment of the Target Tuner tab", "Popup" },
    { Id::pitchWheelWindowCommand, "Open Pitch Wheel in new window", "Close Pitch Wheel window",
      "Toggle attachment of the Sound tab in pitch wheel mode", "Popup" },
    { Id::pitchGridWindowCommand, "Open Pitch Grid in new window", "Close Pitch Grid window",
      "Toggle attachment of the Sound tab in grid mode", "Popup" },
    { Id::stringTunerWindowCommand, "Open String Tuner in new window", "Close String Tuner window",
      "Toggle attachment of the String Tuner tab", "Popup" },
    { Id::keyboardWindowCommand, "Open Keyboard in new window", "Close Keyboard window",
      "Toggle attachment of the Sound tab in keyboard mode", "Popup" },
    { Id::waveformAnalysisWindowCommand, "Open Waveform/Pitch Analysis in new window", nullptr,
      "Open the Analysis page in a window in waveform/pitch mode", "Popup" },
    { Id::spectralAnalysisWindowCommand, "Open Spectral Analysis in new window", nullptr,
      "Open the Analysis page in a new window in spectral mode", "Popup" },
    { Id::noteStaffWindowCommand, "Open Note Staff in new window", nullptr,
      "Open the Analysis tab in a window in note staff mode", "Popup" },
    { Id::harmonicAnalysisWindowCommand, "Open Harmonic Analysis in new window", nullptr,
      "Open the Analysis page in a window in harmonic energy mode", "Popup" },
    { Id::metronomeWindowCommand, "Open Metronome in new window", "Close Metronome window",
      "Toggle attachment of the Metronome tab", "Popup" },
} };

const CommandTable::Entry* CommandTable::find (juce::CommandID id)
{
    for (const auto& entry : application)
        if (entry.id == id)
            return &entry;
    for (const auto& entry : mainComponent)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

juce::KeyPress CommandTable::shortcutKey (const Entry& entry, const RemoteControlManager* remote)
{
    switch (entry.shortcut)
    {
    case Shortcut::fixed:
        return juce::KeyPress (entry.key, juce::ModifierKeys::commandModifier, 0);
    case Shortcut::learnt:
    {
        int keyCode = 0, modifiers = 0;
        if (remote != nullptr &&
            remote->findFirstKeybindingForCommand ((RemoteControlCommand)entry.remoteCommand, keyCode, modifiers))
            return juce::KeyPress (keyCode, juce::ModifierKeys (modifiers), 0);
        return {};
    }
    case Shortcut::none:
    default:
        return {};
    }
}

void CommandTable::fill (const Entry& entry, bool detached, const RemoteControlManager* remote,
                         juce::ApplicationCommandInfo& info)
{
    const char* name = detached && entry.detachedName != nullptr ? entry.detachedName : entry.name;
    info.setInfo (juce::translate (name), juce::translate (entry.description), juce::translate (entry.category), 0);
    if (const auto key = shortcutKey (entry, remote); key.isValid())
        info.addDefaultKeypress (key.getKeyCode(), key.getModifiers());
}
