#pragma once

#include "engine/SynthChannelState.h"
#include "engine/SynthVoice.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace KavoAudio
{
/** The synthesiser's voices and its 16 MIDI channels: turns channel messages into
    sounding voices and mixes them.

    Messages understood: note-on and note-off; pitch bend (over setMidiBendRange
    semitones); controllers 5 (glide time), 10 (pan), 11 (expression), 64 (sustain),
    68 (legato) and 69 (hold: a decaying sound rings out past its note-off).

    With a glide time set, a note on a channel whose last note was just let go takes
    over that voice and slides from its pitch; with legato on it also takes over a
    held note. Otherwise every note gets a voice of its own, and a note repeated on
    its channel releases the earlier one.

    When more than numVoices would sound, the one least missed (the quietest of those
    already releasing, else the oldest) fades out within a few milliseconds while
    the new note starts on one of the reserve voices.

    The settings are written on the message thread (any thread but the audio
    thread) and taken over by the audio thread at the start of each block. */
class SynthVoiceEngine
{
public:
    static constexpr int numVoices = 64;
    static constexpr int reserveVoices = 16;
    /** Fade of a stolen voice and of the voices of a replaced sample set. */
    static constexpr float stealFadeSeconds = 0.005f;
    static constexpr float switchFadeSeconds = 0.01f;

    SynthVoiceEngine() = default;

    void setMidiBendRange (float semitones);
    float getMidiBendRange() const noexcept { return bendRange.load(); }
    /** The frequency of A4; every voice is tuned by it. */
    void setReferenceFrequency (double hz);
    double getReferenceFrequency() const noexcept { return referenceFrequency.load(); }
    /** Envelope times of the notes that start from now on (release: of the notes let go from now on). */
    void setAttackTime (float seconds);
    void setReleaseTime (float seconds);
    float getAttackTime() const noexcept { return attackTime.load(); }
    float getReleaseTime() const noexcept { return releaseTime.load(); }

    void setAutoVibratoOnsetDelay (float seconds);
    /** Semitones from the centre to the vibrato's peak. */
    void setAutoVibratoDepth (float semitones);
    /** The rate setting, 0..50; see SynthVoice::vibratoHz. */
    void setAutoVibratoRate (float rate);
    void setAutoVibratoRateAuto (bool on) { vibratoRateAuto.store (on); }
    /** Switches every voice's vibrato; a voice switched off loses its vibrato at once.
        Nothing happens when the flag already has this value. */
    void setAutoVibratoEnabled (bool on);
    float getAutoVibratoOnsetDelay() const noexcept { return vibratoOnsetDelay.load(); }
    float getAutoVibratoDepth() const noexcept { return vibratoDepth.load(); }
    float getAutoVibratoRate() const noexcept { return vibratoRate.load(); }
    bool isAutoVibratoRateAuto() const noexcept { return vibratoRateAuto.load(); }
    bool isAutoVibratoEnabled() const noexcept { return vibratoEnabled.load(); }

    /** Silences every voice and resets the channels; before the audio thread starts. */
    void prepare (double sampleRate) noexcept;

    // audio thread: no locks, no allocation (every member below)
    /** Takes over the settings for the coming block. */
    void beginBlock() noexcept;
    /** New notes play this set from now on; voices of any other set fade out. */
    void setSampleSet (const SampleSetData* set) noexcept;
    /** True while a voice still reads the set. */
    bool isUsing (const SampleSetData* set) const noexcept;
    /** One MIDI event (raw bytes); system messages are ignored. */
    void handleMidiEvent (const std::uint8_t* data, int numBytes) noexcept;
    /** Adds the next numSamples of every voice into left and right. */
    void render (float* left, float* right, int numSamples) noexcept;

    /** Voices sounding at the end of the last block (fading ones included); any thread. */
    int getActiveVoiceCount() const noexcept { return activeVoiceCount.load (std::memory_order_relaxed); }
    /** The voices, for inspection by the tests. */
    const SynthVoice& getVoice (int index) const noexcept { return voices[(size_t)index]; }
    static constexpr int totalVoices = numVoices + reserveVoices;

private:
    void noteOn (int channel, int note, int velocity) noexcept;
    void noteOff (int channel, int note) noexcept;
    void controller (int channel, int number, int value) noexcept;
    void letGo (SynthVoice& voice, const SynthChannelState& state) noexcept;
    SynthVoice* takeOverFor (int channel, const SynthChannelState& state) noexcept;
    SynthVoice& freeVoice() noexcept;

    std::atomic<float> bendRange{ 2.0f };
    std::atomic<double> referenceFrequency{ 440.0 };
    std::atomic<float> attackTime{ 0.005f }, releaseTime{ 0.25f };
    std::atomic<float> vibratoOnsetDelay{ 0.0f }, vibratoDepth{ 0.27f }, vibratoRate{ 30.0f };
    std::atomic<bool> vibratoRateAuto{ true }, vibratoEnabled{ false };
    std::atomic<int> activeVoiceCount{ 0 };

    // Audio thread only.
    std::array<SynthVoice, totalVoices> voices;
    std::array<SynthChannelState, 16> channels;
    SynthVoiceParams params;
    const SampleSetData* sampleSet = nullptr;
    bool voicesVibrato = false, voicesRateAuto = true; // what the voices were last told
    std::uint64_t nextOrder = 1;
};
} // namespace KavoAudio
