/*
 * Notes queued with add wait in one vector until a reader copies them out, with or without
 * emptying it, while the recording and note-start controls only leave a flag and a count to check.
 */
#pragma once

#include "engine/AudioTunerHistorySource.h"

#include <vector>

namespace plottest
{
/** A history ring the test writes itself, remembering the controls it was given. */
struct FakeHistory : KavoAudio::AudioTunerHistorySource
{
    static constexpr double rate = 44100.0;

    int consumeHistory (std::vector<KavoAudio::AudioTunerHistoryInfo>& out) override
    {
        const int n = readHistory (out);
        window.clear();
        return n;
    }
    // Appends to out without clearing it, and returns the number added, not out's size.
    int readHistory (std::vector<KavoAudio::AudioTunerHistoryInfo>& out) const override
    {
        out.insert (out.end(), window.begin(), window.end());
        return (int)window.size();
    }
    double getSampleRate() const override { return rate; }
    void setHistoryRecording (bool shouldRecord) override { recording = shouldRecord; }
    void clearNoteStart() override { ++noteStartClears; }
    void clearHistory() override { window.clear(); }

    void add (double note, double timbre = 2.0, float level = 0.5f)
    {
        // Never reset by clearing, so times keep rising: 20000, 40000, and so on.
        time += 20000.0;
        window.push_back ({ note, timbre, level, time });
    }

    std::vector<KavoAudio::AudioTunerHistoryInfo> window;
    // Only stored: add still queues notes while this is false.
    bool recording = true;
    int noteStartClears = 0;
    double time = 0.0;
};
} // namespace plottest
