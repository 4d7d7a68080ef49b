#pragma once

#include "model/MetronomePreset.h"
#include "model/NotationType.h"

#include <juce_core/juce_core.h>

/** The short texts that summarise a metronome preset on the preset strip and in
    the group editor's rows. Pure functions. */
struct PresetSummaryText
{
    /** The tempo map in at most two steps: "120", "80>120>+10", "-5"; empty
        unless the preset's tempo applies (restorePresetTempo and usetempo).
        Numbers are rounded to the nearest integer, halves to even. */
    static juce::String tempoSummary (const MetronomePreset&, bool restorePresetTempo);

    /** The name of the drone's first note (in position order), spelt for the
        written pitch (note - transposeNote), followed by "+" when there are more
        notes; empty without notes. Black keys take sharps or flats from the key in
        effect at the drone's start; with flatsWithoutKey a drone without a key
        change spells them flat, else in the notation's own way. */
    static juce::String droneText (const KavoAudio::DroneSequence&, int transposeNote, NotationType,
                                   bool flatsWithoutKey);

    /** Every note of the drone (in position order), spelt for the written pitch,
        separated by blanks; black keys from the key at the drone's start, else in
        the notation's own way. */
    static juce::String droneLine (const KavoAudio::DroneSequence&, int transposeNote, NotationType);

    /** Whole beats and bars; halves go to the even neighbour. */
    static int roundHalfEven (double value);
};
