#include "engine/LiveScrollingColumns.h"

#include "engine/AudioTuner.h"

#include <algorithm>
#include <cmath>

namespace KavoAudio
{
namespace
{
// Beyond this a column would outlast any span the plots offer (35 s at 192 kHz
// is about 6600 samples); it only keeps a corrupt setting from overflowing.
constexpr float maxSamplesPerColumn = 1 << 20;

// The fast tracker's bounds of a settled reading: a note has lasted more than
// one frame and its frames agree within about 4.5 semitones.
constexpr double settledMinWeight = 1.0;
constexpr double settledMaxVariance = 20.0;

constexpr double maxNote = 1.0e6;

// Far outside any MIDI note a value can only be corrupt; it is kept from the
// narrowing to float, and from rounding to int while painting.
float plausibleNote (double note) noexcept
{
    return std::isfinite (note) && std::abs (note) < maxNote ? (float)note : 0.0f;
}

const PitchTrack& trackOfFamily (const AudioTuner& tuner, int family) noexcept
{
    switch (family)
    {
    case 1:
        return tuner.fastTrack;
    case 2:
        return tuner.slowTrack;
    default:
        return tuner.normalTrack;
    }
}
} // namespace

LiveScrollingColumns::LiveScrollingColumns()
{
    clear();
}

bool LiveScrollingColumns::setTimeSpan (float seconds, double sampleRate)
{
    if (!(std::isfinite (seconds) && seconds > 0.0f && std::isfinite (sampleRate) && sampleRate > 0.0))
        return false;

    // The product in single precision, as the stored spans were always computed.
    const float exact = seconds * (float)sampleRate / (float)numColumns;
    // At least one sample: at low device rates the shortest spans round to 0.
    const int length = (int)std::lround (std::clamp (exact, 1.0f, maxSamplesPerColumn));
    samplesPerColumn = length;
    timeSpan = (float)((double)length * numColumns / sampleRate);
    return true;
}

void LiveScrollingColumns::clear() noexcept
{
    for (auto& v : waveRing)
        v = 0.0f;
    for (auto& v : pitchRing)
        v = 0.0f;
    for (auto& v : timbreRing)
        v = -1.0f;
    columnAccumulator = 0.0f;
    columnCountdown = 0;
    writeIndex = 0;
    updates = updates + 1;
}

void LiveScrollingColumns::processBlock (const float* const* inputChannelData, int numInputChannels,
                                         float* const* outputChannelData, int numOutputChannels,
                                         int numSamples) noexcept
{
    if (active.get() && !frozen.get() && numInputChannels > 0 && inputChannelData != nullptr && numSamples > 0)
    {
        const int channel = std::clamp (inputChannel.get(), 0, numInputChannels - 1);
        if (const float* source = inputChannelData[channel])
        {
            // One length for the whole block, so the mode cannot change inside it.
            const int length = samplesPerColumn;
            if (length >= peakModeMinimum)
                for (int i = 0; i < numSamples; ++i)
                    push (std::abs (source[i]), length);
            else
                for (int i = 0; i < numSamples; ++i)
                    push (source[i], length);
        }
    }

    if (outputChannelData != nullptr && numSamples > 0)
        for (int ch = 0; ch < numOutputChannels; ++ch)
            if (float* out = outputChannelData[ch])
                std::fill (out, out + numSamples, 0.0f);
}

void LiveScrollingColumns::pushSample (float sample) noexcept
{
    push (sample, samplesPerColumn);
}

void LiveScrollingColumns::push (float sample, int columnLength) noexcept
{
    if (columnLength < peakModeMinimum)
        columnAccumulator += sample;
    else
        columnAccumulator = std::max (columnAccumulator, sample);

    if (--columnCountdown > 0)
        return;
    completeColumn (columnLength);
}

void LiveScrollingColumns::completeColumn (int columnLength) noexcept
{
    const int index = std::clamp (writeIndex.get(), 0, numColumns - 1);
    float value = columnLength < peakModeMinimum ? columnAccumulator / (float)columnLength : columnAccumulator;
    // A device that delivers NaN or infinity must not reach the painting.
    if (!std::isfinite (value))
        value = 0.0f;
    waveRing[(size_t)index] = value;

    if (const AudioTuner* tuner = detector)
    {
        pitchRing[(size_t)index] = samplePitch (*tuner, family);
        timbreRing[(size_t)index] = sampleTimbre (*tuner);
    }
    else
    {
        pitchRing[(size_t)index] = 0.0f;
        timbreRing[(size_t)index] = -1.0f;
    }

    writeIndex = (index + 1) % numColumns;
    columnCountdown = columnLength;
    columnAccumulator = 0.0f;
    updates = updates + 1;
}

//==============================================================================
bool LiveScrollingColumns::isValid (const AudioTuner& tuner) noexcept
{
    return tuner.partialCount.get() != 0;
}

bool LiveScrollingColumns::isSettled (const AudioTuner& tuner) noexcept
{
    return isValid (tuner) && tuner.fastTrack.weight.get() > settledMinWeight &&
           tuner.fastTrack.variance.get() < settledMaxVariance;
}

float LiveScrollingColumns::samplePitch (const AudioTuner& tuner, int family) noexcept
{
    if (isSettled (tuner))
        return familyNote (tuner, family);
    return isValid (tuner) ? plausibleNote (tuner.latestNote) : 0.0f;
}

float LiveScrollingColumns::familyNote (const AudioTuner& tuner, int family) noexcept
{
    return plausibleNote (trackOfFamily (tuner, family).mean);
}

float LiveScrollingColumns::sampleTimbre (const AudioTuner& tuner) noexcept
{
    const float timbre = tuner.timbre;
    return std::isfinite (timbre) ? timbre : -1.0f;
}
} // namespace KavoAudio
