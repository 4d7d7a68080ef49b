#pragma once

#include <juce_core/juce_core.h>

/** The application commands a learnt trigger can carry out. The values are the ids
    stored in "RemoteControlConfig.xml"; 23 and 24 are unassigned. The underlying type
    is fixed because the file may name ids outside the table, which are kept. */
enum RemoteControlCommand : int
{
    noRemoteCommand = 0,
    metronomeOnOffCommand = 1,
    metronomeStartCommand = 2,
    metronomeStopCommand = 3,
    metronomeTapTempoCommand = 4,
    metronomeAutoAdvanceCommand = 5,
    recordFromMicCommand = 6,
    recordInstrumentsCommand = 7,
    playPauseCommand = 8,
    playCommand = 9,
    pauseCommand = 10,
    sustainOnOffCommand = 11,
    nextPresetCommand = 12,
    previousPresetCommand = 13,
    autoExerciseStartStopCommand = 14,
    autoExerciseStartCommand = 15,
    autoExerciseStopCommand = 16,
    shiftSemitoneUpCommand = 17,
    shiftSemitoneDownCommand = 18,
    shiftOctaveUpCommand = 19,
    shiftOctaveDownCommand = 20,
    nextPresetGroupCommand = 21,
    previousPresetGroupCommand = 22,
    manualTransposeUpCommand = 25,
    manualTransposeDownCommand = 26,
    metronomeRestartCommand = 27,
    tempoPlus1Command = 28,
    tempoMinus1Command = 29,
    tempoPlus2Command = 30,
    tempoMinus2Command = 31,
    tempoPlus5Command = 32,
    tempoMinus5Command = 33,
    tempoPlus10Command = 34,
    tempoMinus10Command = 35,
    temperamentToggleCommand = 36,

    firstRemoteCommand = 1,
    lastRemoteCommand = 36
};

/** The kind of MIDI message a MIDI trigger answers to. */
enum MidiInputType : int
{
    midiNoteInput = 0,
    midiControlChangeInput = 1,
    midiProgramChangeInput = 2
};

/** One learnt trigger of a command. Only the fields of its kind are used; the others
    stay 0 or empty. */
struct ControlSource
{
    enum InputType
    {
        noInput = 0,
        keyInput = 1,
        midiInput = 2,
        airTurnInput = 3 // a Bluetooth page-turner: kept, listed and written back, never produced
    };

    int cmdId = 0;
    int inputType = noInput;
    int midiInputType = midiNoteInput;
    int midiChannel = 0; // 1 to 16; 0 answers on every channel
    int noteNumber = 0;
    int programNumber = 0;
    int ccNumber = 0;             // 0 to 127
    int ccValue = 0;              // the controller's value when it was learnt; matching ignores it
    int modifier = 0;             // juce::ModifierKeys flags
    int keyNumber = 0;            // juce::KeyPress key code
    juce::String textDescription; // the key as juce::KeyPress describes it
    juce::String devaddr;         // page-turner device address
    int button = 0;               // page-turner button

    /** The same trigger for learning purposes: the kind and the fields that identify
        a trigger of that kind agree (a command is never bound twice to it). */
    bool isSameTrigger (const ControlSource& other) const noexcept
    {
        if (inputType != other.inputType)
            return false;
        switch (inputType)
        {
        case keyInput:
            return modifier == other.modifier && keyNumber == other.keyNumber;
        case airTurnInput:
            return button == other.button && devaddr == other.devaddr;
        case midiInput:
            if (midiChannel != other.midiChannel || midiInputType != other.midiInputType)
                return false;
            switch (midiInputType)
            {
            case midiNoteInput:
                return noteNumber == other.noteNumber;
            case midiControlChangeInput:
                return ccNumber == other.ccNumber && ccValue == other.ccValue;
            case midiProgramChangeInput:
                return programNumber == other.programNumber;
            default:
                return true;
            }
        default:
            return true;
        }
    }
};
