/*
 * Holds the commands of the application and of the main component as constant tables and turns an
 * entry into the information JUCE's command manager asks for. find() leads from an id to its
 * entry, and fill() translates the entry's texts and adds the key that shortcutKey() works out.
 * Fixed keys come from the table itself, while learnt ones are looked up in the remote control on
 * each call, so the same entry can give a different key later. The tables are constant, and the
 * pointers find() returns stay good while the program runs.
 */
#include "app/CommandTable.h"

#include "controller/RemoteControlManager.h"

namespace
{
using Id = VavaderAvazoApplication::CommandIDs;
using Shortcut = CommandTable::Shortcut;
} // namespace

// The array size is fixed here and in the header: an entry too many does not compile, but one too
// few leaves a last entry with id 0 and null texts, so change the count with the list. NEEDS_TRANS
// only marks a text for translation and leaves it in English; fill() translates it. Entries that
// stop after the category get no shortcut.
const std::array<CommandTable::Entry, 17> CommandTable::application{ {
    { juce::StandardApplicationCommandIDs::quit, NEEDS_TRANS ("Quit"), nullptr, NEEDS_TRANS ("Quits the application"),
      NEEDS_TRANS ("Application"), Shortcut::fixed, 'q' },
    { Id::aboutCommand, NEEDS_TRANS ("About VavaderAvazo"), nullptr,
      NEEDS_TRANS ("View information about this application"), NEEDS_TRANS ("Application") },
    { Id::preferencesCommand, NEEDS_TRANS ("Preferences..."), nullptr, NEEDS_TRANS ("Inspect preferences"),
      NEEDS_TRANS ("Application"), Shortcut::fixed, ',' },
    { Id::importAudioFileCommand, NEEDS_TRANS ("Import Audio File..."), nullptr, NEEDS_TRANS ("Import an audio file"),
      NEEDS_TRANS ("File") },
    { Id::copyCommand, NEEDS_TRANS ("Copy"), nullptr, NEEDS_TRANS ("Copy"), NEEDS_TRANS ("Edit"), Shortcut::fixed,
      'c' },
    { Id::pasteCommand, NEEDS_TRANS ("Paste"), nullptr, NEEDS_TRANS ("Paste"), NEEDS_TRANS ("Edit"), Shortcut::fixed,
      'v' },
    { Id::importPresetsCommand, NEEDS_TRANS ("Import Presets..."), nullptr,
      NEEDS_TRANS ("Import metronome or exercise presets"), NEEDS_TRANS ("File") },
    { Id::saveLayoutCommand, NEEDS_TRANS ("Save Layout..."), nullptr, NEEDS_TRANS ("Save window layout as a preset"),
      NEEDS_TRANS ("View") },
    { Id::layoutManagerCommand, NEEDS_TRANS ("Layout Manager..."), nullptr,
      NEEDS_TRANS ("Open a window to manage layouts"), NEEDS_TRANS ("View") },
    { Id::audioDeviceOptionsCommand, NEEDS_TRANS ("Setup Audio Device Options..."), nullptr,
      NEEDS_TRANS ("Setup the audio device options"), NEEDS_TRANS ("Sound") },
    { Id::chooseInstrumentCommand, NEEDS_TRANS ("Choose Instrument Sound..."), nullptr,
      NEEDS_TRANS ("Choose an instrument sound"), NEEDS_TRANS ("Sound") },
    { Id::recordMicCommand, NEEDS_TRANS ("Record from mic input"), nullptr,
      NEEDS_TRANS ("Start/Stop Record from mic input"), NEEDS_TRANS ("Sound"), Shortcut::learnt, 0,
      recordFromMicCommand },
    { Id::recordInternalCommand, NEEDS_TRANS ("Record internal sounds"), nullptr,
      NEEDS_TRANS ("Start/Stop Record internal"), NEEDS_TRANS ("Sound"), Shortcut::learnt, 0,
      recordInstrumentsCommand },
    { Id::metronomeStartStopCommand, NEEDS_TRANS ("Start/Stop Metronome"), nullptr,
      NEEDS_TRANS ("Start/Stop the metronome"), NEEDS_TRANS ("Metronome"), Shortcut::learnt, 0, metronomeOnOffCommand },
    { Id::metronomeOptionsCommand, NEEDS_TRANS ("Metronome Options..."), nullptr,
      NEEDS_TRANS ("Inspect the metronome options"), NEEDS_TRANS ("Metronome") },
    { Id::usersGuideCommand, NEEDS_TRANS ("Users Guide..."), nullptr, NEEDS_TRANS ("Inspect the users guide"),
      NEEDS_TRANS ("Help") },
    { Id::sendFeedbackCommand, NEEDS_TRANS ("Send Feedback..."), nullptr, NEEDS_TRANS ("Send an email to developers"),
      NEEDS_TRANS ("Help") },
} };

// A null second name keeps the command's name the same in both states: the new layout window and
// the four analysis commands have null, the six that toggle a page have a text.
const std::array<CommandTable::Entry, 11> CommandTable::mainComponent{ {
    { Id::newCustomLayoutWindowCommand, NEEDS_TRANS ("Open New Custom Layout window"), nullptr,
      NEEDS_TRANS ("Open new window for custom layouts"), NEEDS_TRANS ("Popup") },
    { Id::targetTunerWindowCommand, NEEDS_TRANS ("Open Target Tuner in new window"),
      NEEDS_TRANS ("Close Target Tuner window"), NEEDS_TRANS ("Toggle attachment of the Target Tuner tab"),
      NEEDS_TRANS ("Popup") },
    { Id::pitchWheelWindowCommand, NEEDS_TRANS ("Open Pitch Wheel in new window"),
      NEEDS_TRANS ("Close Pitch Wheel window"), NEEDS_TRANS ("Toggle attachment of the Sound tab in pitch wheel mode"),
      NEEDS_TRANS ("Popup") },
    { Id::pitchGridWindowCommand, NEEDS_TRANS ("Open Pitch Grid in new window"),
      NEEDS_TRANS ("Close Pitch Grid window"), NEEDS_TRANS ("Toggle attachment of the Sound tab in grid mode"),
      NEEDS_TRANS ("Popup") },
    { Id::stringTunerWindowCommand, NEEDS_TRANS ("Open String Tuner in new window"),
      NEEDS_TRANS ("Close String Tuner window"), NEEDS_TRANS ("Toggle attachment of the String Tuner tab"),
      NEEDS_TRANS ("Popup") },
    { Id::keyboardWindowCommand, NEEDS_TRANS ("Open Keyboard in new window"), NEEDS_TRANS ("Close Keyboard window"),
      NEEDS_TRANS ("Toggle attachment of the Sound tab in keyboard mode"), NEEDS_TRANS ("Popup") },
    { Id::waveformAnalysisWindowCommand, NEEDS_TRANS ("Open Waveform/Pitch Analysis in new window"), nullptr,
      NEEDS_TRANS ("Open the Analysis page in a window in waveform/pitch mode"), NEEDS_TRANS ("Popup") },
    { Id::spectralAnalysisWindowCommand, NEEDS_TRANS ("Open Spectral Analysis in new window"), nullptr,
      NEEDS_TRANS ("Open the Analysis page in a new window in spectral mode"), NEEDS_TRANS ("Popup") },
    { Id::noteStaffWindowCommand, NEEDS_TRANS ("Open Note Staff in new window"), nullptr,
      NEEDS_TRANS ("Open the Analysis tab in a window in note staff mode"), NEEDS_TRANS ("Popup") },
    { Id::harmonicAnalysisWindowCommand, NEEDS_TRANS ("Open Harmonic Analysis in new window"), nullptr,
      NEEDS_TRANS ("Open the Analysis page in a window in harmonic energy mode"), NEEDS_TRANS ("Popup") },
    { Id::metronomeWindowCommand, NEEDS_TRANS ("Open Metronome in new window"), NEEDS_TRANS ("Close Metronome window"),
      NEEDS_TRANS ("Toggle attachment of the Metronome tab"), NEEDS_TRANS ("Popup") },
} };

// Searches the application's table first, then the main component's, so an id present in both
// would give the application's entry.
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
        // Copy, with key 'c', becomes Ctrl+C. The 0 for the text character makes JUCE compare by
        // key code and modifiers only.
        return juce::KeyPress (entry.key, juce::ModifierKeys::commandModifier, 0);
    case Shortcut::learnt:
    {
        int keyCode = 0, modifiers = 0;
        // The lookup fills keyCode and modifiers, which count only when it returns true; with no
        // remote control it is not called at all.
        if (remote != nullptr &&
            remote->findFirstKeybindingForCommand ((RemoteControlCommand)entry.remoteCommand, keyCode, modifiers))
            return juce::KeyPress (keyCode, juce::ModifierKeys (modifiers), 0);
        // A default KeyPress has key code 0 and is invalid, which tells fill() to add no shortcut.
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
    // Detached, the Target Tuner command reads "Close Target Tuner window"; Copy has no second
    // name and stays "Copy" either way.
    const char* name = detached && entry.detachedName != nullptr ? entry.detachedName : entry.name;
    // The last argument replaces the flags in info with 0, neither disabled nor ticked, so a
    // caller sets those states after this call.
    info.setInfo (juce::translate (name), juce::translate (entry.description), juce::translate (entry.category), 0);
    // The key is appended to those already in info, so info should arrive fresh: filling it twice
    // would list the key twice.
    if (const auto key = shortcutKey (entry, remote); key.isValid())
        info.addDefaultKeypress (key.getKeyCode(), key.getModifiers());
}
