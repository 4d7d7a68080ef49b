#pragma once

#include "engine/SampleSet.h"
#include "engine/SmoothRamp.h"
#include "engine/SynthChannelState.h"

#include <cstdint>

namespace KavoAudio
{
/** The synthesiser's settings as the voices read them for one block. */
struct SynthVoiceParams
{
    double deviceRate = 48000.0;
    double referenceRatio = 1.0;    // reference frequency / 440 Hz
    float bendRange = 2.0f;         // semitones of a full pitch bend
    float vibratoDepth = 0.27f;     // semitones from the centre to the vibrato's peak
    float vibratoRate = 30.0f;      // the rate setting, see SynthVoice::vibratoHz
    float vibratoOnsetDelay = 0.0f; // seconds from the note's start to the vibrato's
};

/** One sounding note: a sample read at the note's pitch through the band-limited
    interpolator, shaped by an attack and release envelope, with glide, automatic
    vibrato and the channel's bend, expression and pan. Audio thread only. */
class SynthVoice
{
public:
    enum class Stage
    {
        idle,
        attack,
        sustain,
        release,
        fade // a quick fade to silence: the voice was stolen or its sample set replaced
    };

    /** The vibrato rate setting times this is the vibrato's frequency in Hz at A4
        (the default setting 30 gives 6 Hz, the top of the range 50 gives 10 Hz). */
    static constexpr float vibratoHzPerRateUnit = 0.2f;
    /** Once its onset delay has passed, the vibrato grows to its full depth over this. */
    static constexpr float vibratoFadeInSeconds = 0.5f;
    /** The shortest attack and release: below about a millisecond the envelope itself clicks. */
    static constexpr float shortestAttackSeconds = 0.001f;
    static constexpr float shortestReleaseSeconds = 0.005f;

    /** The vibrato's frequency in Hz for a rate setting, following the note's pitch
        when rateAuto is set (a quarter of the pitch ratio: an octave up is 19 % faster). */
    static float vibratoHz (float rate, int note, bool rateAuto) noexcept;

    // audio thread: no locks, no allocation (every member below)
    void start (const LoadedSample& sample, const SampleSetData* set, int channel, int note, float velocityGain,
                float attackSeconds, bool vibrato, bool vibratoRateAuto, std::uint64_t order,
                const SynthChannelState& channelState, const SynthVoiceParams& params) noexcept;
    /** Moves the sounding voice to another note without restarting its sample: the
        pitch glides there over glideSeconds (jumps for 0) and the level returns to
        full at the attack rate. */
    void glideTo (int note, float velocityGain, float glideSeconds, float attackSeconds, std::uint64_t order,
                  const SynthVoiceParams& params) noexcept;
    void release (float releaseSeconds, double deviceRate) noexcept;
    void fadeOut (float seconds, double deviceRate) noexcept;
    void stop() noexcept { stage = Stage::idle; }

    /** Adds the voice's next samples into left and right. */
    void render (float* left, float* right, int numSamples, const SynthChannelState& channelState,
                 const SynthVoiceParams& params) noexcept;

    void setVibrato (bool on, bool rateAuto) noexcept;
    void setVibratoRateAuto (bool rateAuto) noexcept { vibratoRateAuto = rateAuto; }

    bool isActive() const noexcept { return stage != Stage::idle; }
    bool isFading() const noexcept { return stage == Stage::fade; }
    bool isReleasing() const noexcept { return stage == Stage::release || stage == Stage::fade; }
    bool loops() const noexcept { return looping; }
    Stage getStage() const noexcept { return stage; }
    int getChannel() const noexcept { return channel; }
    int getNote() const noexcept { return note; }
    float getLevel() const noexcept { return level; }
    float getVibratoAmount() const noexcept { return vibratoAmount; }
    std::uint64_t getOrder() const noexcept { return order; }
    const SampleSetData* getSampleSet() const noexcept { return set; }
    /** The pitch it sounds without bend and vibrato, fractional MIDI note. */
    double getPitch() const noexcept { return note + glideOffset; }

    // What holds the note after its key went up; the voice engine keeps these.
    bool keyDown = false;
    bool heldBySustain = false; // the note-off came while the sustain pedal was down
    bool ringing = false;       // the note-off came under the hold pedal: a decaying sound plays out

private:
    static constexpr int controlInterval = 32; // samples between pitch, vibrato and gain updates

    void updateControl (int numSamples, const SynthChannelState& channelState, const SynthVoiceParams& params) noexcept;
    /** steady: held at full level with settled gains, away from a sample's end. */
    template <int numChannels, bool steady>
    void renderSamples (float* left, float* right, int numSamples) noexcept;
    void readWindow (int channelIndex, std::int64_t index, float* window) const noexcept;
    void advanceEnvelope() noexcept;

    Stage stage = Stage::idle;
    const LoadedSample* sample = nullptr;
    const SampleSetData* set = nullptr;
    int channel = 1, note = 60;
    std::uint64_t order = 0;

    // Reading the sample, in frames of the sample.
    double position = 0.0, step = 1.0;
    const float* kernel = nullptr;
    bool looping = false, wrapped = false; // wrapped: the loop has been played through once
    std::int64_t loopStart = 0, loopEnd = 0, numFrames = 0;
    std::int64_t fastFirst = 0, fastEnd = 0; // indices whose window needs neither wrap nor zero fill

    // Glide: semitones from the note, moving to 0.
    double glideOffset = 0.0, glidePerSample = 0.0;
    std::int64_t glideSamplesLeft = 0;

    // Envelope. Attack and fades follow a SmoothRamp. The release is an exponential
    // bent to end exactly at zero, level = releaseFrom * (x - releaseFloor) / (1 - releaseFloor),
    // whose rate grows from nothing over its first quarter, so it leaves the held
    // level without a corner.
    float level = 0.0f;
    SmoothRamp ramp;
    float releaseFrom = 0.0f, releaseX = 1.0f;
    float releaseMultiplier = 1.0f, releaseGrowth = 1.0f, releaseFinalMultiplier = 1.0f;
    int releaseWarmup = 0;

    // Velocity, expression and pan, smoothed so controller changes never click.
    float velocityGain = 1.0f;
    float gainLeft = 0.0f, gainRight = 0.0f, targetLeft = 0.0f, targetRight = 0.0f;
    float gainStepLimit = 1.0f;

    bool vibratoOn = false, vibratoRateAuto = true;
    float vibratoAmount = 0.0f; // 0..1 of the depth
    double vibratoPhase = 0.0;  // radians
    std::int64_t samplesSinceStart = 0;
};
} // namespace KavoAudio
