#pragma once

#include "engine/SampleSetInfo.h"

#include <atomic>
#include <juce_audio_formats/juce_audio_formats.h>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace KavoAudio
{
/** One loaded sample: its audio and the zone it answers. Immutable once built.

    A voice sounding MIDI note n (fractional) at device rate R steps through the
    audio by 2^((n - zone.getRootPitch()) / 12) * sampleRate / R frames per output
    frame; the zone's fine tune is part of its root pitch, so every zone sounds its
    nominal note exactly. A looping zone repeats frames [loopStart, loopEnd) while
    the note is held; the others play to their end. */
struct LoadedSample
{
    /** Frames of silence kept after the end of every channel so an interpolating
        voice may read a few frames past the last one without a bounds check. */
    static constexpr int guardFrames = 8;

    SampleZoneInfo zone;
    juce::AudioBuffer<float> audio; // numFrames + guardFrames frames, 1 or 2 channels
    int numFrames = 0;
    double sampleRate = 0.0;

    int getNumChannels() const noexcept { return audio.getNumChannels(); }
    const float* getChannel (int channel) const noexcept { return audio.getReadPointer (channel); }
    bool answers (int note, int velocity) const noexcept
    {
        return note >= zone.lowKey && note <= zone.highKey && velocity >= zone.lowVelocity &&
               velocity <= zone.highVelocity;
    }
};

/** The audio of a whole set, immutable once loaded; shared between the loader,
    the owners and the audio thread. */
class SampleSetData
{
public:
    std::string name;
    std::string category;
    std::vector<LoadedSample> samples;

    /** The first sample whose zone holds the note and velocity; null when none does.
        audio thread: no locks, no allocation */
    const LoadedSample* findSample (int note, int velocity) const noexcept;

    bool isEmpty() const noexcept { return samples.empty(); }
    /** A sustaining instrument: its first sample loops. */
    bool firstSampleLoops() const noexcept { return !samples.empty() && samples.front().zone.looping; }
};

/** A loaded sample set that an audio thread can read while the message thread
    swaps in another.

    Loading reads every file of a descriptor through an audio format manager into a
    new SampleSetData; setData() publishes it. The audio thread reads through a
    SampleSet::Reader, which pins the data for the block without a lock: a replaced
    set is freed on the message thread once no reader can still hold it (at the next
    setData() or releaseRetired()), never on the audio thread. */
class SampleSet
{
public:
    explicit SampleSet (juce::AudioFormatManager* formatManager = nullptr);
    /** The owner must have stopped the audio thread's readers before. */
    ~SampleSet();

    void setAudioFormatManager (juce::AudioFormatManager* manager) noexcept { formats = manager; }

    /** Loads the descriptor's samples and makes them the current data. With
        onlyIfDifferent, a set of the same name and descriptor already loaded is kept.
        On failure the current data stays and errorText (when given) says why.
        Any thread except the audio thread. */
    bool load (const SampleSetInfo& info, bool onlyIfDifferent = false, std::string* errorText = nullptr);

    /** Reads a descriptor's samples; null on any failure (missing or unreadable file,
        a file outside the folder, loop points beyond the audio, a truncated file).
        Any thread except the audio thread. */
    static std::shared_ptr<const SampleSetData> loadData (const SampleSetInfo& info, juce::AudioFormatManager& formats,
                                                          std::string* errorText = nullptr);

    /** Registers WAV, AIFF, FLAC and the other basic formats, then ESF with the key. */
    static void registerFormats (juce::AudioFormatManager& formats, const std::string& esfKey);

    /** Publishes new data (null empties the set). Message or loader thread. */
    void setData (std::shared_ptr<const SampleSetData> data);
    std::shared_ptr<const SampleSetData> getData() const;
    /** The descriptor of the last successful load(). */
    SampleSetInfo getInfo() const;
    std::string getName() const;
    bool isEmpty() const;
    bool firstSampleLoops() const;

    /** Frees replaced data no reader holds any more; call now and then (a timer)
        when sets change often. Message thread. */
    void releaseRetired();

    /** Pins the current data for one audio block.
        audio thread: no locks, no allocation */
    class Reader
    {
    public:
        explicit Reader (const SampleSet& set) noexcept;
        ~Reader();
        const SampleSetData* get() const noexcept { return data; }
        const SampleSetData* operator->() const noexcept { return data; }
        explicit operator bool() const noexcept { return data != nullptr; }

    private:
        const SampleSet& owner;
        const SampleSetData* data;
        JUCE_DECLARE_NON_COPYABLE (Reader)
    };

private:
    juce::AudioFormatManager* formats;

    // Writers (load, setData, releaseRetired) serialise on writeLock; the audio
    // thread never takes it and sees only the two atomics.
    mutable std::mutex writeLock;
    std::shared_ptr<const SampleSetData> current;
    std::vector<std::shared_ptr<const SampleSetData>> retired;
    SampleSetInfo info;

    std::atomic<const SampleSetData*> live{ nullptr };
    mutable std::atomic<int> activeReaders{ 0 };

    void releaseRetiredLocked();

    JUCE_DECLARE_NON_COPYABLE (SampleSet)
};
} // namespace KavoAudio
