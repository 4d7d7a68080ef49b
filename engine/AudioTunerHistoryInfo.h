#pragma once

namespace KavoAudio
{
/** One detected note start in the pitch detector's history. */
struct AudioTunerHistoryInfo
{
    double note = 0.0;   // mean pitch over the note's onset window, fractional MIDI note
    double timbre = 0.0; // mean timbre over the onset window
    float level = 0.0f;  // smoothed input peak at the end of the onset window, linear full scale
    double time = 0.0;   // the detector's sample position of the note start
};
} // namespace KavoAudio
