/*
 * Feeds a synthetic signal block by block from one thread into a single shared tuner, while a
 * second thread reads its published values and a third changes its settings. The feeding thread
 * sets the pace: it raises a shared flag after its last block, which ends both other loops. Only
 * after all three are joined are the results checked.
 */
#include "TunerTestSignals.h"
#include "engine/AudioTuner.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using KavoAudio::AudioTuner;

// The detector as the program runs it: an audio thread delivers blocks, the
// ButlerThread analyses them, and message-thread readers poll every published
// value and change settings meanwhile, all without locks. Run under
// ThreadSanitizer this finds any access that is not safe across the threads.
TEST (AudioTunerConcurrency, ReadersPollWhileTheButlerThreadAnalyses)
{
    AudioTuner tuner; // with its ButlerThread
    tuner.prepareToAnalyse (48000.0);
    tunertest::Signal signal (48000.0);
    // Tones of 220, 440 and 660 Hz with gaps between them make 1.65 s, or 79200 samples: 165 whole
    // blocks of 480.
    for (int i = 0; i < 3; ++i)
    {
        signal.addTone ({ 220.0 * (i + 1), { 0.2, 0.1, 0.05 } }, 0.4);
        signal.addSilence (0.15);
    }

    std::atomic<bool> done{ false };
    std::thread audio (
        [&]
        {
            // Blocks of 480 at about twice real time.
            const auto& s = signal.get();
            for (size_t at = 0; at + 480 <= s.size(); at += 480)
            {
                const float* in[] = { s.data() + at };
                float out[480];
                float* outs[] = { out };
                tuner.audioDeviceIOCallbackWithContext (in, 1, outs, 1, 480, {});
                std::this_thread::sleep_for (std::chrono::microseconds (5000));
            }
            // Both polling loops run until this is set, so without it their joins would never
            // return.
            done = true;
        });

    // Needs no atomic: only the reader thread adds to it, and the main thread reads it after
    // joining that thread.
    double sink = 0.0;
    std::atomic<int> polls{ 0 };
    auto reader = [&]
    {
        std::vector<std::pair<int, double>> harmonics;
        std::vector<KavoAudio::AudioTunerHistoryInfo> history;
        while (!done)
        {
            harmonics.clear();
            tuner.getCurrentHarmonics (harmonics);
            history.clear();
            tuner.readHistory (history);
            // A NaN or infinity read in any pass stays in the running sum, so one check at the end
            // covers every pass.
            double s = tuner.normalTrack.mean + tuner.fastTrack.variance + tuner.slowTrack.weight + tuner.latestNote +
                       tuner.onsetPitch + tuner.timbre + tuner.peakLevel + (double)tuner.partialCount +
                       (double)tuner.noteSamples + (double)tuner.passageSamples + tuner.passageInTuneRatio +
                       tuner.harmonicMaxPower[1] + tuner.spectrum[100] + tuner.keptBins + tuner.getSampleRate();
            for (const auto& h : harmonics)
                s += h.second;
            sink += s;
            ++polls;
        }
    };
    std::thread readerThread (reader);
    std::thread messageThread (
        [&]
        {
            std::vector<KavoAudio::AudioTunerHistoryInfo> taken;
            for (int i = 0; !done; ++i)
            {
                tuner.referenceFrequency = 440.0 + (i % 3);
                tuner.inTuneLowerBound = 0.05f;
                tuner.setHistoryRecording (i % 7 != 0);
                // Moves the history's read position while the reader thread may be inside
                // readHistory.
                if (i % 50 == 0)
                    tuner.consumeHistory (taken);
                if (i % 200 == 0)
                    tuner.closeStatsGroup = true;
                std::this_thread::sleep_for (std::chrono::microseconds (500));
            }
        });
    audio.join();
    readerThread.join();
    messageThread.join();

    EXPECT_GT (polls.load(), 0);
    EXPECT_GT (tuner.getAnalysisStepCount(), 20);
    EXPECT_TRUE (std::isfinite (sink));
}
