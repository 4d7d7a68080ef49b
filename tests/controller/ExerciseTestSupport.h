#pragma once

#include "controller/ExerciseSequenceBuilder.h"

#include <cmath>
#include <sstream>
#include <string>

namespace mvtest
{
/** A number as short text: whole numbers bare, others to three decimals. */
inline std::string shortNumber (double value)
{
    if (std::abs (value - std::round (value)) < 1.0e-6)
        return std::to_string ((long long)std::round (value));
    std::ostringstream text;
    text.precision (3);
    text << std::fixed << value;
    auto s = text.str();
    while (s.back() == '0')
        s.pop_back();
    return s;
}

/** The timed notes of a timeline in order, as "pitch" ("r" for a rest) with
    ":length" when it is not one unit, and "@position" (in units) where a note does
    not start where the one before it ended. */
inline std::string timedNotes (const KavoAudio::DroneSequence& sequence)
{
    std::string text;
    double expectedStart = 0.0;
    for (auto& [pos, n] : sequence.notes)
    {
        if (n.fermata)
            continue;
        const double startUnits = pos.posBar + pos.posBeat;
        if (!text.empty())
            text += " ";
        if (std::abs (startUnits - expectedStart) > 1.0e-6)
            text += "@" + shortNumber (startUnits);
        text += n.isRest() ? "r" : shortNumber (n.note);
        if (std::abs (n.lenBeat - 1.0) > 1.0e-6)
            text += ":" + shortNumber (n.lenBeat);
        expectedStart = startUnits + n.lenBeat;
    }
    return text;
}

/** The held notes as "pitch@position:length" ("forever" for the timeline's endless
    hold) with "~velocity". */
inline std::string heldNotes (const KavoAudio::DroneSequence& sequence)
{
    std::string text;
    for (auto& [pos, n] : sequence.notes)
    {
        if (!n.fermata)
            continue;
        if (!text.empty())
            text += " ";
        text += shortNumber (n.note) + "@" + shortNumber (pos.posBar + pos.posBeat) + ":";
        text += n.lenBeat >= KavoAudio::DroneSequence::heldNoteBeats ? "forever" : shortNumber (n.lenBeat);
        text += "~" + shortNumber (n.velocity);
    }
    return text;
}

/** Key changes as "key@position", with "#" for sharps and "m" for minor. */
inline std::string keyChanges (const KavoAudio::DroneSequence& sequence)
{
    std::string text;
    for (auto& [pos, k] : sequence.keyChanges)
    {
        if (!text.empty())
            text += " ";
        text += std::to_string (k.key) + "@" + shortNumber (pos.posBar + pos.posBeat);
        if (k.sharp)
            text += "#";
        if (k.minor)
            text += "m";
    }
    return text;
}

/** A scale of ascending cents (from 0 to its octave) with the mirrored descent. */
inline KavoAudio::ScaleInfo makeScale (const juce::String& name, std::vector<float> cents)
{
    KavoAudio::ScaleInfo scale;
    scale.name = name;
    scale.intervals = std::move (cents);
    scale.computeSymmetricDescending();
    scale.use_count = (int)scale.intervals.size() - 1;
    scale.use_desc_count = (int)scale.descIntervals.size() - 1;
    return scale;
}
} // namespace mvtest
