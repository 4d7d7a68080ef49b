#include "engine/AudioTuner.h"
#include "engine/LiveScrollingColumns.h"

#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using KavoAudio::AudioTuner;
using KavoAudio::LiveScrollingColumns;

// The plot as the program runs it: the device thread pushes blocks and samples
// the detector, the detector's analysis thread publishes new values, and the
// message thread paints from the rings while it changes the span and the
// switches, all without locks. Under ThreadSanitizer this finds any access that
// is not safe across the threads.
TEST (LiveScrollingColumnsConcurrency, DeviceThreadWritesWhileTheMessageThreadReads)
{
    AudioTuner tuner (AudioTuner::AnalysisThread::caller);
    LiveScrollingColumns columns;
    columns.setTimeSpan (0.5f, 48000.0);
    columns.detector = &tuner;
    columns.active = true;

    std::atomic<bool> done{ false };
    std::thread device (
        [&]
        {
            std::vector<float> in (256), out (256);
            const float* ins[] = { in.data() };
            float* outs[] = { out.data() };
            for (int b = 0; b < 3000; ++b)
            {
                for (int i = 0; i < 256; ++i)
                    in[(size_t)i] = 0.5f * std::sin ((float)(b * 256 + i) * 0.05f);
                columns.processBlock (ins, 1, outs, 1, 256);
            }
            done = true;
        });

    std::thread analysis (
        [&]
        {
            for (int i = 0; !done; ++i)
            {
                tuner.partialCount = i % 5;
                tuner.fastTrack.set (1.0 + (i % 3), 60.0 + 0.01 * (i % 50), 2.0);
                tuner.normalTrack.set (2.0, 60.2, 1.0);
                tuner.latestNote = 61.0;
                tuner.timbre = (float)(i % 7);
                std::this_thread::yield();
            }
        });

    double sink = 0.0;
    for (int i = 0; !done; ++i)
    {
        const int newest =
            (columns.writeIndex.get() + LiveScrollingColumns::numColumns - 1) % LiveScrollingColumns::numColumns;
        for (int k = 0; k < LiveScrollingColumns::numColumns; k += 7)
            sink += columns.waveRing[(size_t)k] + columns.pitchRing[(size_t)k] + columns.timbreRing[(size_t)k];
        sink += columns.pitchRing[(size_t)newest] + LiveScrollingColumns::samplePitch (tuner, 0);
        sink += columns.getSamplesPerColumn() + (columns.isPeakMode() ? 1 : 0);
        columns.setTimeSpan (i % 2 == 0 ? 0.1f : 2.0f, 48000.0);
        columns.family = i % 3;
        columns.frozen = i % 11 == 0;
        columns.inputChannel = i % 2;
    }
    device.join();
    analysis.join();
    EXPECT_TRUE (std::isfinite (sink));
    EXPECT_GE (columns.writeIndex.get(), 0);
    EXPECT_LT (columns.writeIndex.get(), LiveScrollingColumns::numColumns);
}
