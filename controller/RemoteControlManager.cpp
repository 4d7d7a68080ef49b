// The remote control's command table, learn mode and trigger matching.
#include "controller/RemoteControlManager.h"

#include "state/DataFolders.h"

namespace
{
struct CommandEntry
{
    RemoteControlCommand id;
    const char* name;
};

// In registration order, which is also the order of the rows on the commands page.
constexpr CommandEntry commandTable[] = {
    { metronomeOnOffCommand, "Metronome On/Off" },
    { metronomeStartCommand, "Metronome Start" },
    { metronomeStopCommand, "Metronome Stop" },
    { metronomeRestartCommand, "Metronome Restart" },
    { metronomeTapTempoCommand, "Metronome Tap Tempo" },
    { metronomeAutoAdvanceCommand, "Metronome Auto Advance On/Off" },
    { nextPresetCommand, "Metronome Next Preset" },
    { previousPresetCommand, "Metronome Previous Preset" },
    { nextPresetGroupCommand, "Metronome Next Preset Group" },
    { previousPresetGroupCommand, "Metronome Previous Preset Group" },
    { tempoPlus1Command, "Metronome Tempo +1" },
    { tempoMinus1Command, "Metronome Tempo -1" },
    { tempoPlus2Command, "Metronome Tempo +2" },
    { tempoMinus2Command, "Metronome Tempo -2" },
    { tempoPlus5Command, "Metronome Tempo +5" },
    { tempoMinus5Command, "Metronome Tempo -5" },
    { tempoPlus10Command, "Metronome Tempo +10" },
    { tempoMinus10Command, "Metronome Tempo -10" },
    { recordFromMicCommand, "Record from Mic" },
    { recordInstrumentsCommand, "Record Instruments" },
    { playPauseCommand, "Play / Pause" },
    { playCommand, "Play" },
    { pauseCommand, "Pause" },
    { sustainOnOffCommand, "Sustain On/Off" },
    { autoExerciseStartStopCommand, "Auto Exercise Start/Stop" },
    { autoExerciseStartCommand, "Auto Exercise Start" },
    { autoExerciseStopCommand, "Auto Exercise Stop" },
    { manualTransposeUpCommand, "AEC Manual Transpose Up" },
    { manualTransposeDownCommand, "AEC Manual Transpose Down" },
    { shiftSemitoneUpCommand, "Shift Semitone Up" },
    { shiftSemitoneDownCommand, "Shift Semitone Down" },
    { shiftOctaveUpCommand, "Shift Octave Up" },
    { shiftOctaveDownCommand, "Shift Octave Down" },
    { temperamentToggleCommand, "Temperament Toggle" },
};

/** A control change counts as pressed from this value up. */
constexpr int controllerHighValue = 64;

ControlSource learntSource (RemoteControlCommand command, ControlSource::InputType kind)
{
    ControlSource source;
    source.cmdId = command;
    source.inputType = kind;
    return source;
}
} // namespace

RemoteControlManager::RemoteControlManager (std::unique_ptr<RemoteControlActions> controllerActions)
    : actions (std::move (controllerActions))
{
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
    if (keyCode == 0)
        return false;

    if (learnMode)
    {
        auto source = learntSource (learnCommand, ControlSource::keyInput);
        source.modifier = modifierFlags;
        source.keyNumber = keyCode;
        source.textDescription = textDescription;
        checkAndWriteSourceToFile (source);
        return true;
    }

    // Gathered first and fired afterwards, so a command can never disturb the walk.
    std::vector<int> fired;
    for (const auto& [cmdId, sources] : bindings)
        for (const auto& source : sources)
            if (source.inputType == ControlSource::keyInput && source.keyNumber == keyCode &&
                source.modifier == modifierFlags)
                fired.push_back (cmdId);

    for (const auto cmdId : fired)
        triggerCommand ((RemoteControlCommand)cmdId);
    return !fired.empty();
}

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
            source.ccNumber = controller;
            source.ccValue = value;
        }
        else
            source.noteNumber = value;
        checkAndWriteSourceToFile (source);
        return;
    }

    const double now = clockSeconds();

    // The edge state exists only for real channels and controller numbers; a control
    // change outside them can match nothing.
    const bool controllerInRange =
        channel >= 0 && channel < numChannelSlots && controller >= 0 && controller < numControllers;
    const bool controllerMayFire =
        type == midiControlChangeInput && controllerInRange && value >= controllerHighValue &&
        !controllerWasHigh[(size_t)channel][(size_t)controller] &&
        lastControllerTrigger[(size_t)channel][(size_t)controller] + controllerRepeatSeconds < now;

    std::vector<int> fired;
    for (const auto& [cmdId, sources] : bindings)
        for (const auto& source : sources)
        {
            if (source.inputType != ControlSource::midiInput || source.midiInputType != type ||
                (source.midiChannel != 0 && source.midiChannel != channel))
                continue;
            const bool fires = (type == midiNoteInput && source.noteNumber == value) ||
                               (type == midiProgramChangeInput && source.programNumber == value) ||
                               (type == midiControlChangeInput && source.ccNumber == controller && controllerMayFire);
            if (fires)
                fired.push_back (cmdId);
        }

    if (type == midiControlChangeInput && controllerInRange)
    {
        controllerWasHigh[(size_t)channel][(size_t)controller] = value >= controllerHighValue;
        if (!fired.empty())
            lastControllerTrigger[(size_t)channel][(size_t)controller] = now;
    }

    for (const auto cmdId : fired)
        triggerCommand ((RemoteControlCommand)cmdId);
}

void RemoteControlManager::checkAndWriteSourceToFile (const ControlSource& source)
{
    auto& sources = bindings[source.cmdId];
    for (const auto& existing : sources)
        if (existing.isSameTrigger (source))
            return; // already bound: learn mode waits for another trigger

    sources.push_back (source);
    saveState();
    learnMode = false;
    triggerLearnt = true;
}
