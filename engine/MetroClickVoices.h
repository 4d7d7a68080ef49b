#pragma once

#include "engine/SampleSet.h"

#include <array>
#include <optional>

namespace KavoAudio
{
/** The sounding clicks and spoken counts of the metronome: a fixed pool of voices,
    each playing one sample once from its first frame, resampled to the device rate
    with linear interpolation and mixed into a mono bus.

    A voice pins its sample set while it sounds (SampleSet::Reader), so a set that is
    replaced under it is freed only once the voice has finished. When every voice is
    busy the one that has played longest makes room.

    audio thread: no locks, no allocation (every member but the constructor) */
class MetroClickVoices
{
public:
    static constexpr int maxVoices = 64;

    MetroClickVoices() = default;

    /** Starts `note` at `velocity` of `set` at frame `offset` of the coming render
        call, at `gain`; false when the set holds no such sample. */
    bool start (const SampleSet& set, int note, int velocity, float gain, int offset, double deviceRate) noexcept;

    /** Adds every sounding voice into `bus` (numSamples frames) and moves them on. */
    void render (float* bus, int numSamples) noexcept;

    /** Silences every voice at once. */
    void stopAll() noexcept;

    int getNumActive() const noexcept { return numActive; }

private:
    struct Voice
    {
        std::optional<SampleSet::Reader> pin;
        const LoadedSample* sample = nullptr;
        double position = 0.0;  // frames into the sample
        double increment = 1.0; // sample frames per device frame
        float gain = 0.0f;
        int delay = 0; // device frames before the voice begins in the next render
    };

    Voice* freeVoice() noexcept;

    std::array<Voice, maxVoices> voices;
    int numActive = 0;

    JUCE_DECLARE_NON_COPYABLE (MetroClickVoices)
};
} // namespace KavoAudio
