#include "engine/AudioTunerHistory.h"

#include "engine/AudioTunerRing.h"

#include <gtest/gtest.h>
#include <vector>

using KavoAudio::AudioTunerHistory;
using KavoAudio::AudioTunerRing;

// A full ring drops its oldest records; readers see the newest 2048, oldest
// first, and consuming moves the read position past what was read.
TEST (AudioTunerHistory, KeepsTheNewestRecordsWhenFull)
{
    AudioTunerHistory history;
    for (int i = 0; i < AudioTunerHistory::capacity + 5; ++i)
        history.append ({ 60.0 + i * 0.001, 1.0, 0.5f, (double)i });

    std::vector<KavoAudio::AudioTunerHistoryInfo> records;
    ASSERT_EQ (history.read (records), AudioTunerHistory::capacity);
    EXPECT_DOUBLE_EQ (records.front().time, 5.0);
    EXPECT_DOUBLE_EQ (records.back().time, AudioTunerHistory::capacity + 4.0);
    EXPECT_EQ (history.getReadPosition(), 5u);

    records.clear();
    EXPECT_EQ (history.consume (records), AudioTunerHistory::capacity);
    history.append ({ 70.0, 2.0, 0.25f, 9999.0 });
    records.clear();
    ASSERT_EQ (history.read (records), 1);
    EXPECT_DOUBLE_EQ (records[0].note, 70.0);
    EXPECT_FLOAT_EQ (records[0].level, 0.25f);
    history.clear();
    EXPECT_EQ (history.read (records), 0);
}

// The sample ring refuses stretches it does not hold: not yet written, or
// already written over.
TEST (AudioTunerRing, ReadsOnlyWhatItStillHolds)
{
    AudioTunerRing ring;
    std::vector<float> block (1000);
    for (int b = 0; b < 20; ++b)
    {
        for (int i = 0; i < 1000; ++i)
            block[(size_t)i] = (float)(b * 1000 + i);
        ring.write (block.data(), 1000);
    }
    std::vector<float> out (AudioTunerRing::size);
    ASSERT_TRUE (ring.read (20000, out.data(), 512));
    EXPECT_EQ (out[0], 19488.0f);
    EXPECT_EQ (out[511], 19999.0f);
    EXPECT_TRUE (ring.read (20000, out.data(), AudioTunerRing::size));
    EXPECT_FALSE (ring.read (20001, out.data(), 10));                       // not written yet
    EXPECT_FALSE (ring.read (20000, out.data(), AudioTunerRing::size + 1)); // longer than the ring
    EXPECT_FALSE (ring.read (3000, out.data(), 100));                       // written over

    std::vector<float> huge (AudioTunerRing::size * 2, 1.0f); // more than fits: the newest samples stay
    huge.back() = 7.0f;
    ring.write (huge.data(), (int)huge.size());
    ASSERT_TRUE (ring.read (20000 + huge.size(), out.data(), 1));
    EXPECT_EQ (out[0], 7.0f);
}
