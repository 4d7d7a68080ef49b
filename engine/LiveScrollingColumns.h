#pragma once

#include "engine/PublishedValue.h"

#include <array>
#include <cstdint>

namespace KavoAudio
{
class AudioTuner;

/** The audio side of a live scrolling plot: one input channel reduced to a ring
    of columns, each column also holding the pitch detector's note and timbre as
    they stood when the column was completed.

    A column covers samplesPerColumn samples. Below peakModeMinimum samples a
    column holds the mean of its signed samples (so a very short span still shows
    the wave's shape); from it on, the peak of their absolute values.

    Threads. The device thread is the only writer of the rings, the write index
    and the column accumulators (processBlock, pushSample, and clear from the
    device's start and stop notices, which the device never runs at the same
    time as a block). The message thread sets the fields under "Read by the
    device thread" and reads the rings while painting. Every shared field is a
    PublishedValue, so neither side ever locks; a reader may see a column
    half-written (its wave value new, its pitch old), never a torn value. */
class LiveScrollingColumns
{
public:
    static constexpr int numColumns = 1024;
    static constexpr int peakModeMinimum = 7; // samples per column from which columns keep their peak

    LiveScrollingColumns();

    //==============================================================================
    // Message thread

    /** Sets the column length for a span of the whole ring at a sample rate:
        round(seconds x rate / numColumns) samples, formed in single precision, at
        least 1, and the span those columns cover. False, changing nothing, when
        the rate or the span is not a positive finite number. */
    bool setTimeSpan (float seconds, double sampleRate);

    int getSamplesPerColumn() const noexcept { return samplesPerColumn; }
    /** Seconds covered by the whole ring. */
    float getTimeSpan() const noexcept { return timeSpan; }
    bool isPeakMode() const noexcept { return samplesPerColumn.get() >= peakModeMinimum; }

    //==============================================================================
    // Read by the device thread, set on the message thread
    PublishedValue<const AudioTuner*> detector{ nullptr }; // sampled once per column; null: no pitch
    PublishedValue<int> inputChannel{ 0 };                 // clamped to the channels of each block
    PublishedValue<int> family{ 0 };                       // tracker choice: 0 wind, 1 strings, 2 voice
    PublishedValue<bool> active{ false };
    PublishedValue<bool> frozen{ false };

    //==============================================================================
    // The rings; column writeIndex - 1 (modulo numColumns) is the newest complete one.
    std::array<PublishedValue<float>, numColumns> waveRing{};
    std::array<PublishedValue<float>, numColumns> pitchRing{};  // fractional MIDI note, 0 = no pitch
    std::array<PublishedValue<float>, numColumns> timbreRing{}; // -1 = no timbre
    PublishedValue<int> writeIndex{ 0 };
    /** Bumped with every completed column and every clear: a painter that last saw
        the same count has nothing new to show. */
    PublishedValue<std::uint32_t> updates{ 0 };

    /** Samples still to take before the current column is complete, and its
        running sum (mean mode) or peak (peak mode). Device side only. */
    int columnCountdown = 0;
    float columnAccumulator = 0.0f;

    /** Wave and pitch columns to 0, timbre columns to -1, accumulator, write
        index and countdown to 0. Device start and stop notices, or while no
        device runs. */
    void clear() noexcept;

    //==============================================================================
    /** One block: unless frozen or inactive, every sample of the chosen channel
        goes to pushSample (its absolute value in peak mode); every output channel
        is cleared, since a plot never sounds.
        audio thread: no locks, no allocation */
    void processBlock (const float* const* inputChannelData, int numInputChannels, float* const* outputChannelData,
                       int numOutputChannels, int numSamples) noexcept;

    /** Adds one sample to the current column; completes it, sampling the
        detector, once it holds samplesPerColumn samples (the first column after
        a clear takes one).
        audio thread: no locks, no allocation */
    void pushSample (float sample) noexcept;

    //==============================================================================
    /** What a column records of a detector (any thread, lock-free reads). The
        detector is valid while it reports partials, settled while its fast
        tracker also has weight above 1 and variance below 20. Settled gives the
        family's smoothed note (strings: the fast tracker, voice: the slow one,
        otherwise the normal one), valid only the latest note, neither 0. A value
        that is not finite counts as no pitch. */
    static float samplePitch (const AudioTuner& tuner, int family) noexcept;

    /** The family's smoothed note without the settling test (the note a plot
        of the current tone's partials is built on); 0 when it is not finite. */
    static float familyNote (const AudioTuner& tuner, int family) noexcept;
    static bool isValid (const AudioTuner& tuner) noexcept;
    static bool isSettled (const AudioTuner& tuner) noexcept;

    /** The detector's timbre, -1 when it is not finite. */
    static float sampleTimbre (const AudioTuner& tuner) noexcept;

private:
    void completeColumn (int columnLength) noexcept;
    void push (float sample, int columnLength) noexcept;

    PublishedValue<int> samplesPerColumn{ 431 }; // 10 s at 44.1 kHz
    float timeSpan = 10.0f;                      // message thread only
};
} // namespace KavoAudio
