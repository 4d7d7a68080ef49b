#include "engine/LiveScrollingColumns.h"

#include "engine/AudioTuner.h"
#include "support/AllocationCounter.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using KavoAudio::AudioTuner;
using KavoAudio::LiveScrollingColumns;

namespace
{
constexpr double cdRate = 44100.0;
constexpr float noValue = std::numeric_limits<float>::quiet_NaN();

/** Channels of one block, each filled by its own generator of the sample index. */
struct Block
{
    Block (int channels, int frames, float (*generator) (int channel, int frame), int numOutputs = 2)
        : input ((size_t)channels, std::vector<float> ((size_t)frames))
        , output ((size_t)numOutputs, std::vector<float> ((size_t)frames, 1.0f))
    {
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < frames; ++i)
                input[(size_t)ch][(size_t)i] = generator (ch, i);
        for (auto& c : input)
            inputs.push_back (c.data());
        for (auto& c : output)
            outputs.push_back (c.data());
    }

    void run (LiveScrollingColumns& columns)
    {
        columns.processBlock (inputs.data(), (int)inputs.size(), outputs.data(), (int)outputs.size(),
                              (int)input[0].size());
    }

    bool outputsSilent() const
    {
        for (const auto& c : output)
            for (float v : c)
                if (v != 0.0f)
                    return false;
        return true;
    }

    std::vector<std::vector<float>> input, output;
    std::vector<const float*> inputs;
    std::vector<float*> outputs;
};

LiveScrollingColumns& activeColumns (LiveScrollingColumns& c, float seconds = 10.0f)
{
    c.setTimeSpan (seconds, cdRate);
    c.active = true;
    return c;
}
} // namespace

//==============================================================================
struct SpanCase
{
    float seconds;
    double rate;
    int samplesPerColumn;
    double coveredSeconds;
    bool peakMode;
};

// Columns follow the span at the device rate; from 7 samples a column keeps its
// peak, below that its mean; a low rate that would round to 0 gets 1 sample.
TEST (LiveScrollingColumns, TimeSpansSetColumnLengthModeAndCoveredSpan)
{
    const SpanCase cases[] = {
        { 10.0f, cdRate, 431, 431 * 1024 / cdRate, true }, // the default: 10.008 s covered
        { 0.16f, cdRate, 7, 7 * 1024 / cdRate, true },     // the shortest peak-mode span
        { 0.15f, cdRate, 6, 6 * 1024 / cdRate, false },    // signed means from here down
        { 0.02f, 8000.0, 1, 1024 / 8000.0, false }         // 0.16 samples: clamped to 1, never 0
    };
    for (const auto& c : cases)
    {
        LiveScrollingColumns columns;
        ASSERT_TRUE (columns.setTimeSpan (c.seconds, c.rate));
        EXPECT_EQ (columns.getSamplesPerColumn(), c.samplesPerColumn) << c.seconds << " s at " << c.rate;
        EXPECT_NEAR (columns.getTimeSpan(), c.coveredSeconds, 1e-5) << c.seconds << " s at " << c.rate;
        EXPECT_EQ (columns.isPeakMode(), c.peakMode) << c.seconds << " s at " << c.rate;
    }

    LiveScrollingColumns columns;
    for (auto [seconds, rate] : { std::pair{ 1.0f, 0.0 }, std::pair{ noValue, cdRate }, std::pair{ -1.0f, cdRate } })
        EXPECT_FALSE (columns.setTimeSpan (seconds, rate));
    EXPECT_EQ (columns.getSamplesPerColumn(), 431);
    EXPECT_FLOAT_EQ (columns.getTimeSpan(), 10.0f);
}

// Mean columns keep the sign of the wave; peak columns hold the largest absolute
// value. The first column after a clear takes a single sample.
TEST (LiveScrollingColumns, MeanColumnsAreSignedAndPeakColumnsAbsolute)
{
    struct Case
    {
        float seconds;
        float (*signal) (int, int);
        float expected;
    } const cases[] = {
        { 0.15f, [] (int, int) { return -0.5f; }, -0.5f },
        { 0.15f, [] (int, int i) { return i % 2 == 0 ? 0.75f : -0.25f; }, 0.25f },
        { 10.0f, [] (int, int i) { return i % 3 == 0 ? -0.8f : 0.5f; }, 0.8f },
        { 0.16f, [] (int, int) { return -0.3f; }, 0.3f },
    };
    for (const auto& c : cases)
    {
        LiveScrollingColumns columns;
        activeColumns (columns, c.seconds);
        const int length = columns.getSamplesPerColumn();
        Block block (1, 1 + 12 * length, c.signal);
        block.run (columns);
        EXPECT_EQ (columns.writeIndex.get(), 13) << c.seconds;
        for (int k = 1; k <= 12; ++k)
            EXPECT_NEAR (columns.waveRing[(size_t)k], c.expected, 1e-6) << c.seconds << " s, column " << k;
        EXPECT_EQ (columns.columnCountdown, length);
    }
}

// The setting's channel is clamped to the channels the block carries.
TEST (LiveScrollingColumns, AnalysesTheChosenChannelClampedToTheBlock)
{
    struct Case
    {
        int channels, setting, expectedChannel;
    } const cases[] = { { 1, 3, 0 }, { 2, 1, 1 }, { 2, 5, 1 }, { 3, -2, 0 } };
    for (const auto& c : cases)
    {
        LiveScrollingColumns columns;
        activeColumns (columns, 0.15f).inputChannel = c.setting;
        Block block (c.channels, 60, [] (int ch, int) { return -0.1f * (float)(ch + 1); });
        block.run (columns);
        EXPECT_NEAR (columns.waveRing[3], -0.1f * (float)(c.expectedChannel + 1), 1e-6)
            << c.channels << " channels, setting " << c.setting;
    }
}

// Outputs are silenced in every block; a block pushes only while the columns are
// active and not frozen.
TEST (LiveScrollingColumns, ClearsOutputsAndPushesOnlyWhileActiveAndRunning)
{
    struct Case
    {
        bool active, frozen, pushes;
    } const cases[] = { { true, false, true }, { false, false, false }, { true, true, false }, { false, true, false } };
    for (const auto& c : cases)
    {
        LiveScrollingColumns columns;
        columns.setTimeSpan (0.15f, cdRate);
        columns.active = c.active;
        columns.frozen = c.frozen;
        Block block (1, 256, [] (int, int) { return 0.5f; });
        block.run (columns);
        EXPECT_EQ (columns.writeIndex.get() != 0, c.pushes) << c.active << c.frozen;
        EXPECT_TRUE (block.outputsSilent()) << c.active << c.frozen;
    }

    // No input channel: nothing pushed, outputs still silenced.
    LiveScrollingColumns columns;
    activeColumns (columns);
    std::vector<float> out (64, 1.0f);
    float* outs[] = { out.data(), nullptr };
    columns.processBlock (nullptr, 0, outs, 2, 64);
    EXPECT_EQ (columns.writeIndex.get(), 0);
    EXPECT_EQ (out[10], 0.0f);
}

TEST (LiveScrollingColumns, ClearResetsRingsIndexAndColumnState)
{
    AudioTuner tuner (AudioTuner::AnalysisThread::caller);
    tuner.partialCount = 4;
    tuner.latestNote = 64.0;
    tuner.timbre = 2.0f;
    LiveScrollingColumns columns;
    activeColumns (columns, 0.15f).detector = &tuner;
    Block block (1, 100, [] (int, int) { return 0.4f; });
    block.run (columns);
    ASSERT_GT (columns.writeIndex.get(), 10);

    columns.clear();
    EXPECT_EQ (columns.writeIndex.get(), 0);
    EXPECT_EQ (columns.columnCountdown, 0);
    EXPECT_EQ (columns.columnAccumulator, 0.0f);
    for (int k : { 0, 5, 1023 })
    {
        EXPECT_EQ (columns.waveRing[(size_t)k], 0.0f);
        EXPECT_EQ (columns.pitchRing[(size_t)k], 0.0f);
        EXPECT_EQ (columns.timbreRing[(size_t)k], -1.0f);
    }
}

//==============================================================================
struct DetectorCase
{
    const char* name;
    std::int64_t partials;
    double fastWeight, fastVariance;
    int family;
    double latest, normalMean, fastMean, slowMean;
    float expected;
    float smoothed; // the family's note without the settling test
};

// Each column records what the detector publishes when the column completes:
// the family's smoothed note when settled, the latest note when only valid,
// else no pitch; values that are not finite count as no pitch. familyNote gives
// the family's smoothed note in every state.
TEST (LiveScrollingColumns, ColumnsSampleTheDetectorByStateAndFamily)
{
    const double inf = std::numeric_limits<double>::infinity();
    const DetectorCase cases[] = {
        { "settled wind", 3, 2.0, 1.0, 0, 63.4, 60.1, 61.2, 62.3, 60.1f, 60.1f },
        { "settled strings", 3, 2.0, 1.0, 1, 63.4, 60.1, 61.2, 62.3, 61.2f, 61.2f },
        { "settled voice", 3, 2.0, 1.0, 2, 63.4, 60.1, 61.2, 62.3, 62.3f, 62.3f },
        { "unknown family as wind", 3, 2.0, 1.0, 9, 63.4, 60.1, 61.2, 62.3, 60.1f, 60.1f },
        { "weight not above 1", 3, 1.0, 1.0, 0, 63.4, 60.1, 61.2, 62.3, 63.4f, 60.1f },
        { "variance not below 20", 3, 2.0, 20.0, 1, 63.4, 60.1, 61.2, 62.3, 63.4f, 61.2f },
        { "no partials", 0, 2.0, 1.0, 0, 63.4, 60.1, 61.2, 62.3, 0.0f, 60.1f },
        { "latest note NaN", 2, 0.5, 1.0, 0, std::nan (""), 60.1, 61.2, 62.3, 0.0f, 60.1f },
        { "smoothed note infinite", 2, 3.0, 1.0, 0, 63.4, inf, 61.2, 62.3, 0.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        AudioTuner tuner (AudioTuner::AnalysisThread::caller);
        tuner.partialCount = c.partials;
        tuner.fastTrack.set (c.fastWeight, c.fastMean, c.fastVariance);
        tuner.normalTrack.set (2.0, c.normalMean, 1.0);
        tuner.slowTrack.set (2.0, c.slowMean, 1.0);
        tuner.latestNote = c.latest;
        tuner.timbre = 1.5f;

        LiveScrollingColumns columns;
        activeColumns (columns, 0.15f);
        columns.detector = &tuner;
        columns.family = c.family;
        Block block (1, 40, [] (int, int) { return 0.1f; });
        block.run (columns);
        EXPECT_NEAR (columns.pitchRing[2], c.expected, 1e-5) << c.name;
        EXPECT_NEAR (LiveScrollingColumns::samplePitch (tuner, c.family), c.expected, 1e-5) << c.name;
        EXPECT_NEAR (LiveScrollingColumns::familyNote (tuner, c.family), c.smoothed, 1e-5) << c.name;
        EXPECT_EQ (columns.timbreRing[2], 1.5f) << c.name;
    }

    // A timbre that is not finite is no timbre; without a detector nothing is sampled.
    AudioTuner tuner (AudioTuner::AnalysisThread::caller);
    tuner.timbre = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ (LiveScrollingColumns::sampleTimbre (tuner), -1.0f);
    LiveScrollingColumns columns;
    activeColumns (columns, 0.15f);
    Block block (1, 40, [] (int, int) { return 0.1f; });
    block.run (columns);
    EXPECT_EQ (columns.pitchRing[2], 0.0f);
    EXPECT_EQ (columns.timbreRing[2], -1.0f);
}

// A wild device sample never reaches the rings as NaN or infinity.
TEST (LiveScrollingColumns, NonFiniteInputStoresSilence)
{
    for (float seconds : { 0.15f, 10.0f })
    {
        LiveScrollingColumns columns;
        activeColumns (columns, seconds);
        Block block (1, 2000, [] (int, int i) { return i == 7 ? std::numeric_limits<float>::infinity() : 0.2f; });
        block.run (columns);
        for (int k = 0; k < columns.writeIndex.get(); ++k)
            EXPECT_TRUE (std::isfinite (columns.waveRing[(size_t)k].get())) << seconds << " s, column " << k;
    }
}

// The device thread's side makes no heap call, with the detector sampled once per column.
TEST (LiveScrollingColumns, ABurstOfBlocksMakesNoHeapCall)
{
    if (!mvtest::ScopedAllocationCounter::isAvailable())
        GTEST_SKIP() << "the allocator cannot be watched in this build";

    AudioTuner tuner (AudioTuner::AnalysisThread::caller);
    tuner.partialCount = 3;
    tuner.fastTrack.set (2.0, 60.0, 1.0);
    for (float seconds : { 0.15f, 1.0f, 10.0f })
    {
        LiveScrollingColumns columns;
        activeColumns (columns, seconds).detector = &tuner;
        Block block (2, 256, [] (int, int i) { return std::sin ((float)i * 0.1f); });
        const mvtest::ScopedAllocationCounter counter;
        for (int i = 0; i < 2000; ++i)
            block.run (columns);
        EXPECT_EQ (counter.heapCalls(), 0) << seconds << " s";
    }
}
