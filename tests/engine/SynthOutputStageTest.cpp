// The synthesiser's output stage lets a reverb whose tail has died sleep while no
// sound comes in, and wakes it, clean, for the next sound.
#include "engine/SynthOutputStage.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;

struct Stage
{
    Stage()
    {
        juce::Reverb::Parameters room;
        room.roomSize = 0.8f;
        room.wetLevel = 0.4f;
        room.dryLevel = 0.5f;
        stage.setReverbParameters (room);
        stage.setReverbEnabled (true);
        stage.prepare (rate, block);
    }

    /** One block, an impulse at its start or silence; returns its peak. */
    float run (bool impulse)
    {
        std::vector<float> left ((size_t)block, 0.0f), right ((size_t)block, 0.0f);
        if (impulse)
            left[0] = right[0] = 0.5f;
        stage.process (left.data(), right.data(), block);
        float peak = 0.0f;
        for (int i = 0; i < block; ++i)
            peak = std::max ({ peak, std::abs (left[(size_t)i]), std::abs (right[(size_t)i]) });
        return peak;
    }

    /** Silent blocks until the reverb sleeps; the seconds that took, or -1 within limitSeconds. */
    double secondsUntilAsleep (double limitSeconds)
    {
        for (int n = 1; n * block <= limitSeconds * rate; ++n)
        {
            const float peak = run (false);
            if (!stage.isReverbWorking())
            {
                EXPECT_EQ (peak, 0.0f) << "the block the reverb fell asleep in";
                return n * block / rate;
            }
        }
        return -1.0;
    }

    KavoAudio::SynthOutputStage stage;
};
} // namespace

TEST (SynthOutputStage, AReverbSleepsOnceItsTailHasDiedAndRingsAgainForTheNextSound)
{
    Stage s;
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE (round);
        s.run (true);
        EXPECT_TRUE (s.stage.isReverbWorking());
        // The tail rings on after the sound (its first echoes come some 25 ms later)...
        float tail = 0.0f;
        for (int i = 0; i < 10; ++i)
            tail = std::max (tail, s.run (false));
        EXPECT_GT (tail, 0.001f);
        // ...and only once it is far below hearing does the reverb stop working.
        const double asleep = s.secondsUntilAsleep (30.0);
        EXPECT_GT (asleep, 0.5);
        // Asleep, silence stays silence.
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ (s.run (false), 0.0f);
        EXPECT_FALSE (s.stage.isReverbWorking());
    }
}

TEST (SynthOutputStage, AFrozenTailNeverSleeps)
{
    Stage s;
    s.run (true);
    for (int i = 0; i < 10; ++i)
        s.run (false);
    // Frozen while it rings, the reverb holds its tail for as long as it stays frozen.
    juce::Reverb::Parameters frozen = s.stage.getReverbParameters();
    frozen.freezeMode = 1.0f;
    s.stage.setReverbParameters (frozen);
    EXPECT_EQ (s.secondsUntilAsleep (5.0), -1.0);
    EXPECT_TRUE (s.stage.isReverbWorking());
    EXPECT_GT (s.run (false), 0.001f);
}
