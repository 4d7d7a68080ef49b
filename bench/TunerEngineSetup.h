#pragma once

#include "engine/AudioTuner.h"

#include <algorithm>

/** Sets a pitch detector up as the engine start does for the main detector:
    frame 8192 with overlap 4 (4096 with overlap 8 at 8 kHz and below), analysis
    up to 10 kHz, and the spectrum bins that reach 10 kHz. */
inline void configureLikeTheEngine (KavoAudio::AudioTuner& tuner, double sampleRate)
{
    const bool lowRate = sampleRate <= 8000.0;
    const int frame = lowRate ? 4096 : 8192;
    tuner.requestedFrame = frame;
    tuner.overlap = lowRate ? 8 : 4;
    tuner.analysisInitialised = false;
    tuner.referenceFrequency = 440.0;
    tuner.upperFrequency = 10000.0f;
    tuner.spectrumBins = std::min (frame / 2, ((int)(10000.0 / (sampleRate / frame))) / 4 * 4);
    tuner.prepareToAnalyse (sampleRate);
}
