#pragma once

#include "model/TuningManager.h"

namespace KavoAudio
{
/** Reads the string-tuning catalogue "StringTunings.json": an object with the
    arrays "groups" (group names), "categories" (default category per group),
    "instruments" (default instrument patch per group) and "tunings" (per group an
    array of tuning objects with "name", "category", "instrument" and the
    whitespace-separated lists "notes", "sizes", "segments" and "segment_names"). */
struct StringTuningReader
{
    /** Replaces the string-tuning lists of `target` with those of the text. False,
        with the lists unchanged, when the text is not a JSON object. */
    static bool read (const juce::String& jsonText, TuningManager& target);

    /** The MIDI note of a note token such as "E2", "F#3" or "B♭3" (C4 = 60): the
        letters before the first digit name the pitch class (without regard to case,
        "C#"-style or "D♭"-style), the digits up to the last one the octave. 0 for a
        token without digits, an unknown name or a note outside MIDI's 0..127. */
    static float noteForToken (const juce::String& token);
};
} // namespace KavoAudio
