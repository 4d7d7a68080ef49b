#pragma once

/** How the sound page plays its tones; stored as the integer `tone_play_type`. */
enum class TonePlayType : int
{
    pitchWheel = 0,
    stringTuner = 1,
    keyboard = 2,
    pitchGrid = 3
};
