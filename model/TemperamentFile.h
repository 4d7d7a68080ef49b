#pragma once

#include "model/PitchTemperament.h"

#include <optional>
#include <vector>

namespace KavoAudio
{
/** The JSON layout in which user temperaments are stored (".temperaments.json") and
    exchanged (".mvxemp"): an object whose one member "temperaments" is an array of
    objects with "name", "shortname" and "intervals" (twelve offsets in semitones
    from equal temperament, pitch classes 0..11 above the key). */
struct TemperamentFile
{
    using List = std::vector<std::unique_ptr<PitchTemperament>>;

    /** The temperaments of a text, in file order, each with the carried integer -1.
        Nothing when the text is not valid JSON, its root is not an object or it has
        no "temperaments" array. Elements that are not objects are skipped; a missing
        name or short name is empty; offsets beyond the twelfth are ignored and
        missing, non-numeric or non-finite ones are 0. */
    static std::optional<List> read (const juce::String& jsonText);

    /** The text of a file holding the given temperaments in order: UTF-8, two
        spaces of indent per level, CR LF line ends, offsets widened from single
        precision with at most 15 decimal places. */
    static juce::String write (const std::vector<const PitchTemperament*>& temperaments);
};
} // namespace KavoAudio
