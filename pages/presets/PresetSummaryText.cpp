/*
 * Turns a preset's tempo map and its drone into short display strings. The tempo summary walks the
 * map in order and appends a piece per entry until two steps are counted. The drone texts look up
 * the key at the drone's start, subtract the transposition from the notes they name and share one
 * spelling helper. Nothing is kept between calls.
 */
#include "pages/presets/PresetSummaryText.h"

#include "model/TuningManager.h"

#include <cmath>

namespace
{
constexpr int relativeTempoStyle = 2, fixedTempoStyle = 1;
constexpr int maxSteps = 2;
/** Pitch classes of the black keys. */
constexpr bool isBlackKey (int pitchClass)
{
    return pitchClass == 1 || pitchClass == 3 || pitchClass == 6 || pitchClass == 8 || pitchClass == 10;
}
} // namespace

int PresetSummaryText::roundHalfEven (double value)
{
    // Converting a NaN, an infinity or a value beyond int's range to int is undefined, so the
    // first two become 0 and the rest is clamped before the cast. 2.5 gives 2 and 3.5 gives 4.
    if (!std::isfinite (value))
        return 0;
    const double r = std::nearbyint (value); // the default rounding mode: halves to even
    return (int)juce::jlimit ((double)std::numeric_limits<int>::min(), (double)std::numeric_limits<int>::max(), r);
}

juce::String PresetSummaryText::tempoSummary (const MetronomePreset& preset, bool restorePresetTempo)
{
    juce::String text;
    if (!restorePresetTempo || !preset.usetempo)
        return text;

    const auto& map = preset.tempoMap;
    int counted = 0;
    // The limit is on counted steps, not on entries: an entry without a usable tempo uses up no
    // step, so a later one can still be shown.
    for (size_t i = 0; i < map.size() && counted < maxSteps; ++i)
    {
        const auto& entry = map[i];
        bool counts = false;
        // Tested before the transition, so a relative entry shows its signed change even when it
        // also has a transition.
        if (entry.tempo_style == relativeTempoStyle)
        {
            text << juce::String::formatted ("%+d", roundHalfEven (entry.tempo_adj));
            counts = true;
        }
        else if (entry.transition != 0)
        {
            // Only the map's first entry shows where its transition starts: from 80 to 120 it
            // writes 80>120, and without a starting tempo >120.
            if (i == 0)
            {
                if (entry.starting_tempo > 0.0)
                    text << roundHalfEven (entry.starting_tempo);
                text << ">";
            }
            if (entry.tempo > 0.0)
            {
                text << roundHalfEven (entry.tempo);
                counts = true;
            }
        }
        else if (entry.tempo_style == fixedTempoStyle)
        {
            if (entry.tempo > 0.0)
            {
                text << roundHalfEven (entry.tempo);
                counts = true;
            }
        }
        else
            counts = true;

        // An entry that matched none of the cases above writes no number but still takes a step
        // and its separator.
        if (counts)
        {
            ++counted;
            // The separator depends on the map's size, not on the step limit: three fixed tempos
            // 80, 100 and 120 give 80>100>, where the last mark shows that more follows.
            if (i + 1 < map.size())
                text << ">";
        }
    }
    return text;
}

namespace
{
/** The written pitch's name; a black key takes the accidentals of the key in
    effect at the drone's start, or flats without a key when asked. */
juce::String spell (int pitch, bool hasKey, const KavoAudio::KeyChange& key, NotationType notation,
                    bool flatsWithoutKey)
{
    auto accidentals = kAccidentalsOwn;
    // White keys and negative pitches keep the notation's own spelling. Without a key, the flats
    // rely on sharp being false in the KeyChange the caller passes.
    if (pitch >= 0 && isBlackKey (pitch % 12) && (hasKey || flatsWithoutKey))
        accidentals = key.sharp ? kAccidentalsSharps : kAccidentalsFlats;
    return KavoAudio::TuningManager::getNoteNameOnly (pitch, true, notation, accidentals);
}
} // namespace

juce::String PresetSummaryText::droneText (const KavoAudio::DroneSequence& sequence, int transposeNote,
                                           NotationType notation, bool flatsWithoutKey)
{
    if (sequence.notes.empty())
        return {};

    KavoAudio::KeyChange key;
    const bool hasKey = sequence.getKeyStateAt ({ 0, 0.0 }, 4, key);
    // begin() is dereferenced here, so the check for an empty drone must come first. A stored note
    // of 60 with a transposeNote of 2 is written as 58.
    const int pitch = juce::roundToInt (sequence.notes.begin()->second.note) - transposeNote;
    auto text = spell (pitch, hasKey, key, notation, flatsWithoutKey);
    if (sequence.notes.size() >= 2)
        text << "+";
    return text;
}

juce::String PresetSummaryText::droneLine (const KavoAudio::DroneSequence& sequence, int transposeNote,
                                           NotationType notation)
{
    KavoAudio::KeyChange key;
    const bool hasKey = sequence.getKeyStateAt ({ 0, 0.0 }, 4, key);
    juce::StringArray names;
    // Without notes the array stays empty and the joined text is empty too, so no check is needed
    // before the loop.
    for (const auto& entry : sequence.notes)
        names.add (spell (juce::roundToInt (entry.second.note) - transposeNote, hasKey, key, notation, false));
    return names.joinIntoString (" ");
}
