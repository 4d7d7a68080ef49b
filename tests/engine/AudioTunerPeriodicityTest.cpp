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
