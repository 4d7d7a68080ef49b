// The remote control's command table, learn mode and trigger matching.
#include "controller/RemoteControlManager.h"

#include "state/DataFolders.h"

namespace
{
// One row of the command table. The name stays untranslated because NEEDS_TRANS only marks the
// literal for translation; the constructor does the translating.
struct CommandEntry
{
    RemoteControlCommand id;
    const char* name;
};

// In registration order, which is also the order of the rows on the commands page.
constexpr CommandEntry commandTable[] = {
    { metronomeOnOffCommand, NEEDS_TRANS ("Metronome On/Off") },
    { metronomeStartCommand, NEEDS_TRANS ("Metronome Start") },
    { metronomeStopCommand, NEEDS_TRANS ("Metronome Stop") },
    { metronomeRestartCommand, NEEDS_TRANS ("Metronome Restart") },
    { metronomeTapTempoCommand, NEEDS_TRANS ("Metronome Tap Tempo") },
    { metronomeAutoAdvanceCommand, NEEDS_TRANS ("Metronome Auto Advance On/Off") },
    { nextPresetCommand, NEEDS_TRANS ("Metronome Next Preset") },
    { previousPresetCommand, NEEDS_TRANS ("Metronome Previous Preset") },
    { nextPresetGroupCommand, NEEDS_TRANS ("Metronome Next Preset Group") },
    { previousPresetGroupCommand, NEEDS_TRANS ("Metronome Previous Preset Group") },
    { tempoPlus1Command, NEEDS_TRANS ("Metronome Tempo +1") },
    { tempoMinus1Command, NEEDS_TRANS ("Metronome Tempo -1") },
    { tempoPlus2Command, NEEDS_TRANS ("Metronome Tempo +2") },
    { tempoMinus2Command, NEEDS_TRANS ("Metronome Tempo -2") },
    { tempoPlus5Command, NEEDS_TRANS ("Metronome Tempo +5") },
    { tempoMinus5Command, NEEDS_TRANS ("Metronome Tempo -5") },
    { tempoPlus10Command, NEEDS_TRANS ("Metronome Tempo +10") },
    { tempoMinus10Command, NEEDS_TRANS ("Metronome Tempo -10") },
    { recordFromMicCommand, NEEDS_TRANS ("Record from Mic") },
    { recordInstrumentsCommand, NEEDS_TRANS ("Record Instruments") },
    { playPauseCommand, NEEDS_TRANS ("Play / Pause") },
    { playCommand, NEEDS_TRANS ("Play") },
    { pauseCommand, NEEDS_TRANS ("Pause") },
    { sustainOnOffCommand, NEEDS_TRANS ("Sustain On/Off") },
    { autoExerciseStartStopCommand, NEEDS_TRANS ("Auto Exercise Start/Stop") },
    { autoExerciseStartCommand, NEEDS_TRANS ("Auto Exercise Start") },
    { autoExerciseStopCommand, NEEDS_TRANS ("Auto Exercise Stop") },
    { manualTransposeUpCommand, NEEDS_TRANS ("AEC Manual Transpose Up") },
    { manualTransposeDownCommand, NEEDS_TRANS ("AEC Manual Transpose Down") },
    { shiftSemitoneUpCommand, NEEDS_TRANS ("Shift Semitone Up") },
    { shiftSemitoneDownCommand, NEEDS_TRANS ("Shift Semitone Down") },
    { shiftOctaveUpCommand, NEEDS_TRANS ("Shift Octave Up") },
    { shiftOctaveDownCommand, NEEDS_TRANS ("Shift Octave Down") },
    { temperamentToggleCommand, NEEDS_TRANS ("Temperament Toggle") },
};

/** A control change counts as pressed from this value up. */
constexpr int controllerHighValue = 64;

// Starts a binding with its command and input kind. The caller fills in the fields of that kind,
// and the others keep the defaults of ControlSource.
ControlSource learntSource (RemoteControlCommand command, ControlSource::InputType kind)
{
    ControlSource source;
    source.cmdId = command;
    source.inputType = kind;
    return source;
}
} // namespace

RemoteControlManager::RemoteControlManager (std::unique_ptr<RemoteControlActions> controllerActions,
                                            NoticeList* noticeList)
    : actions (std::move (controllerActions))
    , notices (noticeList)
{
    // The names are translated with the language mappings in force now and stored as text, so a
    // later change of mappings does not reach them.
    for (const auto& entry : commandTable)
        addCommandName (juce::translate (entry.name), entry.id);
    readState();
}

juce::File RemoteControlManager::getFile()
{
    return DataFolders::getDataFolder().getChildFile (fileName);
}

void RemoteControlManager::addCommandName (const juce::String& name, RemoteControlCommand id)
{
    // The two lists grow together, so an index stands for the same command in both; adding to one
    // alone would shift the rows against the ids.
    commandNames.push_back (name);
    commandIds.push_back (id);
    commandLabels.emplace (id, name); // keeps the first name of an id
}

juce::String RemoteControlManager::getLabelForID (RemoteControlCommand id) const
{
    const auto found = commandLabels.find (id);
    return found != commandLabels.end() ? found->second : juce::String();
}

bool RemoteControlManager::findFirstKeybindingForCommand (RemoteControlCommand id, int& keyCode, int& modifiers) const
{
    // Uses find() because operator[] would insert an empty list and cannot be called in a const
    // method. The output arguments are written only when the result is true.
    const auto found = bindings.find (id);
    if (found == bindings.end())
        return false;
    for (const auto& source : found->second)
        if (source.inputType == ControlSource::keyInput)
        {
            keyCode = source.keyNumber;
            modifiers = source.modifier;
            return true;
        }
    return false;
}

//==============================================================================
bool RemoteControlManager::keyPressed (int keyCode, int modifierFlags, const juce::String& textDescription)
{
    // Refused ahead of learn mode, so key code 0 can be neither learnt nor matched.
    if (keyCode == 0)
        return false;

    if (learnMode)
    {
        // Learn mode consumes the key and runs no command, and it returns true even when the key
        // was already bound to the command being learnt.
        auto source = learntSource (learnCommand, ControlSource::keyInput);
        source.modifier = modifierFlags;
        source.keyNumber = keyCode;
        source.textDescription = textDescription;
        checkAndWriteSourceToFile (source);
        return true;
    }

    // Gathered first and fired afterwards, so a command can never disturb the walk.
    std::vector<int> fired;
    // Modifiers have to match exactly: a binding with Shift does not fire for the bare key, nor
    // the reverse. A key bound to several commands fires all of them.
    for (const auto& [cmdId, sources] : bindings)
        for (const auto& source : sources)
            if (source.inputType == ControlSource::keyInput && source.keyNumber == keyCode &&
                source.modifier == modifierFlags)
                fired.push_back (cmdId);

    for (const auto cmdId : fired)
        triggerCommand ((RemoteControlCommand)cmdId);
    return !fired.empty();
}

// The meaning of value follows the type: a program number, a controller value, or otherwise a note
// number. The controller argument counts for control changes only.
void RemoteControlManager::inputMidi (MidiInputType type, int channel, int value, int controller)
{
    if (learnMode)
    {
        auto source = learntSource (learnCommand, ControlSource::midiInput);
        source.midiInputType = type;
        source.midiChannel = channel;
        if (type == midiProgramChangeInput)
            source.programNumber = value;
        else if (type == midiControlChangeInput)
        {
            // The value is stored with the binding, but the matching below looks at the controller
            // number and the high threshold, not at ccValue.
            source.ccNumber = controller;
            source.ccValue = value;
        }
        else
            source.noteNumber = value;
        checkAndWriteSourceToFile (source);
        return;
    }

    // Read once, so the repeat check and the stored trigger time use the same instant.
    const double now = clockSeconds();

    // The edge state exists only for real channels and controller numbers; a control
    // change outside them can match nothing.
    const bool controllerInRange =
        channel >= 0 && channel < numChannelSlots && controller >= 0 && controller < numControllers;
    // Fires on the rise to 64 or above, not while the controller stays high. For values 10, 70,
    // 90, 20, 80, the 70 may fire, 90 is held back because 70 was already high, 20 re-arms, and 80
    // may fire once more than controllerRepeatSeconds have passed since the last trigger. The
    // range test has to come before the array reads, which it guards.
    const bool controllerMayFire =
        type == midiControlChangeInput && controllerInRange && value >= controllerHighValue &&
        !controllerWasHigh[(size_t)channel][(size_t)controller] &&
        lastControllerTrigger[(size_t)channel][(size_t)controller] + controllerRepeatSeconds < now;

    std::vector<int> fired;
    for (const auto& [cmdId, sources] : bindings)
        for (const auto& source : sources)
        {
            // A binding with channel 0 accepts every channel; other bindings need the exact one.
            if (source.inputType != ControlSource::midiInput || source.midiInputType != type ||
                (source.midiChannel != 0 && source.midiChannel != channel))
                continue;
            const bool fires = (type == midiNoteInput && source.noteNumber == value) ||
                               (type == midiProgramChangeInput && source.programNumber == value) ||
                               (type == midiControlChangeInput && source.ccNumber == controller && controllerMayFire);
            if (fires)
                fired.push_back (cmdId);
        }

    // Done after controllerMayFire was worked out, since that needs the previous state, and before
    // the commands run, so they find the edge state up to date.
    if (type == midiControlChangeInput && controllerInRange)
    {
        // Recorded even when nothing is bound or fired, so that a low value re-arms the
        // controller.
        controllerWasHigh[(size_t)channel][(size_t)controller] = value >= controllerHighValue;
        // Moves only when a command fired, so held-back messages do not lengthen the wait.
        if (!fired.empty())
            lastControllerTrigger[(size_t)channel][(size_t)controller] = now;
    }

    for (const auto cmdId : fired)
        triggerCommand ((RemoteControlCommand)cmdId);
}

void RemoteControlManager::checkAndWriteSourceToFile (const ControlSource& source)
{
    // operator[] creates the list for a command's first binding. The early return below needs an
    // existing entry, so it never leaves an empty list behind.
    auto& sources = bindings[source.cmdId];
    // Only this command's own bindings are compared, so the same trigger may serve several
    // commands.
    for (const auto& existing : sources)
        if (existing.isSameTrigger (source))
            return; // already bound: learn mode waits for another trigger

    sources.push_back (source);
    // Saved at once, while learn mode is still on. After one accepted trigger learn mode ends, and
    // the next input is matched against the bindings again.
    saveState();
    learnMode = false;
    triggerLearnt = true;
}
