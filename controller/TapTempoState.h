#pragma once

#include "engine/RunCumulantor1D.h"

#include <array>

/** The statistics of tap tempo: a running mean of the tapped tempo and how far the
    taps stray from the tempo in force, in five classes (steady within 2 BPM, slower
    and faster within 5 BPM, much slower and much faster beyond).

    Taps 2 s or more apart start a new measurement; a tap less than 60 ms after the
    one before is a bounce of the same tap and changes nothing, though the next tap
    is timed from it. The mean is plain over the first `average` taps and then
    forgets old taps with the factor 1 - 1 / average, so it follows a player who
    drifts. Message thread. */
class TapTempoState
{
public:
    /** The range of the master tempo scale, in percent below and above 100 %. */
    static constexpr double minPercent = -90.0;
    static constexpr double maxPercent = 300.0;

    static constexpr double restartGapSeconds = 2.0;
    static constexpr double bounceGapSeconds = 0.06;
    /** Deviations up to this (BPM) are steady; beyond fasterSlowerLimit "much". */
    static constexpr double steadyLimit = 2.0;
    static constexpr double fasterSlowerLimit = 5.0;

    enum Accumulator
    {
        tapTempoMean,
        deviationMean,
        steady,
        slower,
        faster,
        muchSlower,
        muchFaster,
        numAccumulators
    };

    /** What one tap gave. */
    struct Tap
    {
        bool measured = false;  // the tap gave a tempo (it was neither a restart nor a bounce)
        bool update = false;    // the tempo is to be applied and shown with this tap
        double tempo = 0.0;     // the tapped tempo, BPM
        double deviation = 0.0; // tapped tempo minus the tempo in force, BPM
    };

    /** The share of the taps in each class for the display's circle. */
    struct Circle
    {
        float steadyShare = 0.0f;
        float nearShare = 0.0f; // slower and faster
        float farShare = 0.0f;  // much slower and much faster
        float fasterMeanDeviation = 0.0f;
        float slowerMeanDeviation = 0.0f;
        int fasterCount = 0;
        int slowerCount = 0;
    };

    /** One tap at `seconds` against the tempo in force `currentTempo` (BPM):
        `average` taps are averaged (at least 1); with updateEvery every tap updates,
        else every `average`-th. */
    Tap tap (double seconds, double currentTempo, int average, bool updateEvery);

    /** The master tempo scale for a tapped tempo against the tempo in force, kept
        within minPercent .. maxPercent. */
    static double boundedScale (double tappedTempo, double currentTempo) noexcept;

    Circle getCircle() const noexcept;

    std::array<stats::RunCumulantor1D, numAccumulators> accumulators;
    int tapIndex = 0;
    double lastTapTime = 0.0; // seconds
};
