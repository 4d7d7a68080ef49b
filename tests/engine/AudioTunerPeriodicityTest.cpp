#include "engine/AudioTunerPeriodicity.h"

#include "TunerTestSignals.h"

#include <cmath>
#include <gtest/gtest.h>

using KavoAudio::AudioTunerPeriodicity;
using tunertest::Signal;
using tunertest::Tone;

// The period look of the lowest notes searches 25 to 94 Hz in 80 ms. A tone
// in that range is found; one above it repeats at multiples of its period too
// and must not pass for a note in the range (a tone of 150 Hz for one of 75,
// a high note for a bass note).
TEST (AudioTunerPeriodicity, FindsPeriodsInItsRangeOnly)
{
    constexpr double rate = 48000.0;
    constexpr int window = 3840;
    struct Case
    {
        double hz;
        bool found;
    };
    for (const auto& c : { Case{ 30.9, true }, Case{ 41.2, true }, Case{ 80.0, true }, Case{ 150.0, false },
                           Case{ 440.0, false }, Case{ 1795.0, false } })
    {
        AudioTunerPeriodicity periodicity;
        periodicity.prepare (window, rate, 2.0 * rate / 1024.0);
        Signal signal (rate);
        signal.addTone ({ c.hz, { 0.2, 0.1, 0.05 } }, 0.1);
        const auto e = periodicity.estimate (signal.get().data() + signal.size() - window);
        ASSERT_EQ (e.found, c.found) << c.hz << " Hz, found " << e.frequency << " Hz";
        if (c.found)
        {
            EXPECT_NEAR (1200.0 * std::log2 (e.frequency / c.hz), 0.0, 5.0) << c.hz << " Hz";
        }
    }
}

// A note that began three periods ago, or only a little over two, is found
// in the samples since its start, which the older samples before it would
// only dilute; and a tone whose second partial outweighs the first tenfold,
// whose half period repeats nearly as well as the period, is found at its
// period once the caller passes that half period over (as it does when the
// half period was refused as a longer period's partials).
TEST (AudioTunerPeriodicity, FindsANewNotesPeriodInTheSamplesSinceItBegan)
{
    constexpr double rate = 48000.0;
    constexpr int window = 3840;
    struct Case
    {
        double hz;
        std::vector<double> partials;
        double periodsHeard; // of the note at the window's end, noise before it
        double shortestHz;   // passed over above this (0: none)
        bool foundInWindow;  // in the whole window
    };
    const Case cases[] = {
        { 60.0, { 0.2, 0.1, 0.05 }, 3.0, 0.0, false },
        { 41.2, { 0.2, 0.1, 0.05 }, 2.3, 0.0, false }, // the lags end just past the period
        { 76.0, { 0.02, 0.2, 0.03, 0.02 }, 4.0, 76.0 * 2.0 / 1.5, false },
    };
    for (const auto& c : cases)
    {
        AudioTunerPeriodicity periodicity;
        periodicity.prepare (window, rate, 2.0 * rate / 1024.0);
        Signal signal (rate);
        const int since = (int)(c.periodsHeard * rate / c.hz);
        signal.addSilence ((double)(window - since) / rate, 0.02);
        signal.addTone ({ c.hz, c.partials }, (double)since / rate, 0.02);
        const float* newest = signal.get().data() + signal.size();
        const double shortest = c.shortestHz > 0.0 ? rate / c.shortestHz : 0.0;
        const auto whole = periodicity.estimate (newest - window, window, shortest);
        EXPECT_EQ (whole.found && whole.clarity >= 0.85, c.foundInWindow) << c.hz << " Hz, clarity " << whole.clarity;
        const auto e = periodicity.estimate (newest - since, since, shortest);
        ASSERT_TRUE (e.found) << c.hz << " Hz";
        EXPECT_GE (e.clarity, 0.9) << c.hz << " Hz";
        // (A few periods in noise give a first reading, which the spectrum soon refines.)
        EXPECT_NEAR (1200.0 * std::log2 (e.frequency / c.hz), 0.0, 10.0) << c.hz << " Hz";
        if (c.shortestHz > 0.0)
        {
            EXPECT_FALSE (periodicity.estimate (newest - since, since).found) << c.hz << " Hz: its half period";
        }
    }
}
