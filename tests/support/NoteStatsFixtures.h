#pragma once

#include "engine/PitchStatsInfo.h"

namespace mvtest
{
/** A per-note aggregate of one note with its duration (seconds) and its in-tune,
    near and far shares. */
inline KavoAudio::NoteStatsInfo noteStats (int note, float duration, float inTune = 0.5f, float outTune = 0.3f,
                                           float farOut = 0.2f)
{
    KavoAudio::NoteStatsInfo n;
    n.note = note;
    n.duration = duration;
    n.inTuneRatio = inTune;
    n.outTuneRatio = outTune;
    n.farOutTuneRatio = farOut;
    n.count = 1;
    return n;
}
} // namespace mvtest
