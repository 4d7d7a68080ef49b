#pragma once

#include "engine/PublishedValue.h"

namespace KavoAudio
{
/** A running pitch estimate of the pitch detector, as its readers see it.

    The weight is 1 at the first frame of a note; every further frame multiplies
    it by the track's forgetting factor and adds 1. The mean is the weighted mean
    pitch and the variance its weighted spread over the frames of the current
    note, older frames forgotten by the same factor and each frame also weighted
    by its own precision. Written by the analysis thread, read anywhere without
    a lock. */
struct PitchTrack
{
    PublishedValue<double> weight{ 0.0 };   // accumulated frame weight
    PublishedValue<double> mean{ 0.0 };     // fractional MIDI note (A4 = 69 at the reference pitch)
    PublishedValue<double> variance{ 0.0 }; // semitones squared

    void set (double newWeight, double newMean, double newVariance) noexcept
    {
        weight = newWeight;
        mean = newMean;
        variance = newVariance;
    }
};
} // namespace KavoAudio
