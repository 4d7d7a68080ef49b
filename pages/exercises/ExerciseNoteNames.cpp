/*
 * Turns keys into pitch classes and written-pitch offsets, and notes into names in the global
 * notation.
 */
#include "pages/exercises/ExerciseNoteNames.h"

#include "model/NotationType.h"
#include "model/TuningManager.h"
#include "state/MVConfig.h"

#include <cmath>

namespace ExerciseNoteNames
{
float pitchClass (float keyNote)
{
    const float k = std::fmod (keyNote, 12.0f);
    // fmod keeps the sign of its input: -3 stays -3 and becomes 9 here.
    return k < 0.0f ? k + 12.0f : k;
}

int writtenPitchOffset (const MVConfig& config)
{
    if (config.notation_type >= 6 && config.notation_type <= 8)
    {
        float k = pitchClass (config.key_note);
        // Picks the shorter way round: 7 becomes -5, while 6 stays 6.
        if (k > 6.0f)
            k -= 12.0f;
        return (int)k; // toward zero
    }
    return config.transpose_note;
}

juce::String withOctave (float note)
{
    return KavoAudio::TuningManager::getNoteName (juce::roundToInt (note), gNotationType);
}

juce::String withoutOctave (int note)
{
    return KavoAudio::TuningManager::getNoteNameOnly (note, true, gNotationType);
}
} // namespace ExerciseNoteNames
