/*
 * Turns raw MIDI bytes into calls on a fixed pool of voices and adds those voices into the output.
 * The setters only check and store atomics; beginBlock() copies most of them into params, which
 * the later calls of the block hand to the voices, so it has to run before the block's events and
 * render(). Attack and release times are instead read at the event that needs them. A note-on
 * either glides a voice picked by takeOverFor() or starts one from freeVoice(), while a note-off
 * passes the pedal flags before the voice is released.
 */
#include "engine/SynthVoiceEngine.h"

#include <cmath>

namespace KavoAudio
{
namespace
{
// Limits that keep the voices' arithmetic meaningful; a value outside them is refused.
constexpr float longestBendRange = 96.0f;    // semitones
constexpr float longestEnvelope = 60.0f;     // seconds
constexpr float deepestVibrato = 12.0f;      // semitones
constexpr float longestVibratoDelay = 60.0f; // seconds
constexpr float fastestVibratoRate = 1000.0f;

// Both ends of the range count as inside. NaN, an infinity or a value outside leaves the earlier
// setting in place, and the caller is not told: a bend range of 96 is stored, 97 is dropped.
void storeWithin (std::atomic<float>& setting, float value, float high) noexcept
{
    if (std::isfinite (value) && value >= 0.0f && value <= high)
        setting.store (value);
}
} // namespace

void SynthVoiceEngine::setMidiBendRange (float semitones)
{
    storeWithin (bendRange, semitones, longestBendRange);
}

void SynthVoiceEngine::setReferenceFrequency (double hz)
{
    // Zero would make the ratio in beginBlock() 0 and leave the voices without a usable pitch. For
    // scale, 442 Hz gives 442 / 440, about 1.0045.
    if (std::isfinite (hz) && hz > 0.0)
        referenceFrequency.store (hz);
}

void SynthVoiceEngine::setAttackTime (float seconds)
{
    storeWithin (attackTime, seconds, longestEnvelope);
}

void SynthVoiceEngine::setReleaseTime (float seconds)
{
    storeWithin (releaseTime, seconds, longestEnvelope);
}

void SynthVoiceEngine::setAutoVibratoOnsetDelay (float seconds)
{
    storeWithin (vibratoOnsetDelay, seconds, longestVibratoDelay);
}

void SynthVoiceEngine::setAutoVibratoDepth (float semitones)
{
    storeWithin (vibratoDepth, semitones, deepestVibrato);
}

void SynthVoiceEngine::setAutoVibratoRate (float rate)
{
    storeWithin (vibratoRate, rate, fastestVibratoRate);
}

void SynthVoiceEngine::setAutoVibratoEnabled (bool on)
{
    vibratoEnabled.store (on);
}

// The sample set and the stored settings survive this call. The device rate is set only here, and
// every release and fade is given it, so this has to come before the first event.
void SynthVoiceEngine::prepare (double sampleRate) noexcept
{
    for (auto& v : voices)
        v.stop();
    channels.fill (SynthChannelState());
    params.deviceRate = sampleRate;
    activeVoiceCount.store (0);
}

void SynthVoiceEngine::beginBlock() noexcept
{
    params.bendRange = bendRange.load (std::memory_order_relaxed);
    params.referenceRatio = referenceFrequency.load (std::memory_order_relaxed) / 440.0;
    params.vibratoDepth = vibratoDepth.load (std::memory_order_relaxed);
    params.vibratoRate = vibratoRate.load (std::memory_order_relaxed);
    params.vibratoOnsetDelay = vibratoOnsetDelay.load (std::memory_order_relaxed);

    const bool enabled = vibratoEnabled.load (std::memory_order_relaxed);
    const bool rateAuto = vibratoRateAuto.load (std::memory_order_relaxed);
    // setVibrato() carries both flags, so the second branch is needed only when the rate flag
    // changed alone. With neither changed, the voices are not touched.
    if (enabled != voicesVibrato)
    {
        for (auto& v : voices)
            v.setVibrato (enabled, rateAuto);
    }
    else if (rateAuto != voicesRateAuto)
    {
        for (auto& v : voices)
            v.setVibratoRateAuto (rateAuto);
    }
    // noteOn() starts new voices with these two flags, which keeps them in step with the voices
    // already sounding.
    voicesVibrato = enabled;
    voicesRateAuto = rateAuto;
}

void SynthVoiceEngine::setSampleSet (const SampleSetData* set) noexcept
{
    // Null is accepted: the voices that hold a set fade out, and noteOn() ignores new notes until
    // another set arrives.
    sampleSet = set;
    for (auto& v : voices)
        if (v.isActive() && v.getSampleSet() != set)
            v.fadeOut (switchFadeSeconds, params.deviceRate);
}

// A fading voice still counts, so this stays true until its fade has ended. Only voices are asked,
// not sampleSet: the current set gives false while nothing plays it.
bool SynthVoiceEngine::isUsing (const SampleSetData* set) const noexcept
{
    for (auto& v : voices)
        if (v.isActive() && v.getSampleSet() == set)
            return true;
    return false;
}

void SynthVoiceEngine::handleMidiEvent (const std::uint8_t* data, int numBytes) noexcept
{
    // An event must begin with its status byte; one that starts with a data byte is dropped.
    if (numBytes < 1 || data[0] < 0x80 || data[0] >= 0xf0)
        return;
    // The high half of the status byte is the message and the low half the channel, counted from 1
    // here: 0x93 is a note-on for channel 4.
    const int kind = data[0] & 0xf0;
    const int channel = (data[0] & 0x0f) + 1;
    const int first = numBytes > 1 ? data[1] & 0x7f : 0;
    const int second = numBytes > 2 ? data[2] & 0x7f : 0;

    switch (kind)
    {
    case 0x90:
        if (numBytes >= 3)
            noteOn (channel, first, second);
        break;
    case 0x80:
        if (numBytes >= 3)
            noteOff (channel, first);
        break;
    case 0xb0:
        if (numBytes >= 3)
            controller (channel, first, second);
        break;
    case 0xe0:
        // Two 7-bit halves, the low one first, make 0..16383; the bytes 0 and 64 give 8192, the
        // centre.
        if (numBytes >= 3)
            channels[(size_t)channel - 1].bendValue = first | (second << 7);
        break;
    default:
        break;
    }
}

void SynthVoiceEngine::noteOn (int channel, int note, int velocity) noexcept
{
    // MIDI lets a note-on with velocity 0 stand for a note-off.
    if (velocity == 0)
    {
        noteOff (channel, note);
        return;
    }
    if (sampleSet == nullptr)
        return;

    const auto& state = channels[(size_t)channel - 1];
    const float v = (float)velocity / 127.0f;
    const float velocityGain = v * v; // a square law: velocity 64 sounds about 12 dB down
    const float attack = attackTime.load (std::memory_order_relaxed);

    // This comes before the sample lookup because a voice taken over keeps playing the sample it
    // has. It also gets a fresh order number, so it counts as the newest voice from here on.
    if (auto* voice = takeOverFor (channel, state))
    {
        voice->glideTo (note, velocityGain, state.glideSeconds, attack, nextOrder++, params);
        return;
    }

    const float release = releaseTime.load (std::memory_order_relaxed);
    // Voices kept by the sustain or hold pedal are released here too, so repeating a note under a
    // pedal does not pile up copies of it. This happens even if no sample is then found for the
    // new note.
    for (auto& voice : voices)
        if (voice.isActive() && !voice.isReleasing() && voice.getChannel() == channel && voice.getNote() == note)
            voice.release (release, params.deviceRate);

    const auto* sample = sampleSet->findSample (note, velocity);
    if (sample == nullptr)
        return;
    freeVoice().start (*sample, sampleSet, channel, note, velocityGain, attack, voicesVibrato, voicesRateAuto,
                       nextOrder++, state, params);
}

SynthVoice* SynthVoiceEngine::takeOverFor (int channel, const SynthChannelState& state) noexcept
{
    if (!state.legato && state.glideSeconds <= 0.0f)
        return nullptr;
    SynthVoice* latest = nullptr;
    for (auto& voice : voices)
    {
        // A voice in its normal release can still be taken over, but not one that is fading or
        // plays another set. With glide alone, a voice whose key is still down is passed over;
        // legato lifts that limit.
        if (!voice.isActive() || voice.isFading() || voice.getChannel() != channel ||
            voice.getSampleSet() != sampleSet || (voice.keyDown && !state.legato))
            continue;
        if (latest == nullptr || voice.getOrder() > latest->getOrder())
            latest = &voice;
    }
    return latest;
}

void SynthVoiceEngine::noteOff (int channel, int note) noexcept
{
    const auto& state = channels[(size_t)channel - 1];
    for (auto& voice : voices)
    {
        // The stage is checked as well as keyDown because stop() changes only the stage, so an
        // idle voice may still carry an old keyDown.
        if (!voice.isActive() || !voice.keyDown || voice.getChannel() != channel || voice.getNote() != note)
            continue;
        voice.keyDown = false;
        if (state.sustain)
            voice.heldBySustain = true;
        else
            letGo (voice, state);
    }
}

// Reached once neither the key nor the sustain pedal holds the voice, from noteOff() directly or
// from controller() when the pedal comes up.
void SynthVoiceEngine::letGo (SynthVoice& voice, const SynthChannelState& state) noexcept
{
    // A looping sound under the hold pedal would never end: only decaying ones ring on.
    if (state.holdRelease && !voice.loops())
        voice.ringing = true;
    else
        voice.release (releaseTime.load (std::memory_order_relaxed), params.deviceRate);
}

void SynthVoiceEngine::controller (int channel, int number, int value) noexcept
{
    auto& state = channels[(size_t)channel - 1];
    // The pedals act on the change from down to up, so the states from before the update are kept
    // for comparison; a repeated pedal value releases nothing.
    const bool sustainBefore = state.sustain, holdBefore = state.holdRelease;
    if (!state.setController (number, value))
        return;

    // Going through letGo() lets the hold pedal take over: if it is still down, a decaying voice
    // moves from held to ringing instead of being released.
    if (sustainBefore && !state.sustain)
        for (auto& voice : voices)
            if (voice.isActive() && voice.getChannel() == channel && voice.heldBySustain)
            {
                voice.heldBySustain = false;
                letGo (voice, state);
            }

    if (holdBefore && !state.holdRelease)
        for (auto& voice : voices)
            if (voice.isActive() && voice.getChannel() == channel && voice.ringing)
            {
                voice.ringing = false;
                voice.release (releaseTime.load (std::memory_order_relaxed), params.deviceRate);
            }
}

// Frees a slot in two steps: first keep the voices that are not fading below numVoices, then look
// for a slot to hand out. The caller must start the returned voice at once, since nothing marks it
// as taken.
SynthVoice& SynthVoiceEngine::freeVoice() noexcept
{
    int sounding = 0;
    SynthVoice* released = nullptr;    // the quietest voice already in its release
    SynthVoice* letGoOldest = nullptr; // the oldest whose key is up (sustain or hold keeps it)
    SynthVoice* oldest = nullptr;
    for (auto& voice : voices)
    {
        if (!voice.isActive() || voice.isFading())
            continue;
        ++sounding;
        if (voice.getStage() == SynthVoice::Stage::release)
        {
            if (released == nullptr || voice.getLevel() < released->getLevel())
                released = &voice;
        }
        else if (!voice.keyDown)
        {
            if (letGoOldest == nullptr || voice.getOrder() < letGoOldest->getOrder())
                letGoOldest = &voice;
        }
        if (oldest == nullptr || voice.getOrder() < oldest->getOrder())
            oldest = &voice;
    }

    // The limit counts only voices that are not fading. At 64 one is sent to fade, leaving 63 and
    // so at least 17 of the 80 slots idle or fading. The victim is never null here, because any
    // counted voice sets oldest.
    if (sounding >= numVoices)
    {
        auto* victim = released != nullptr ? released : letGoOldest != nullptr ? letGoOldest : oldest;
        victim->fadeOut (stealFadeSeconds, params.deviceRate);
    }

    SynthVoice* quietestFading = nullptr;
    for (auto& voice : voices)
    {
        if (!voice.isActive())
            return voice;
        if (voice.isFading() && (quietestFading == nullptr || voice.getLevel() < quietestFading->getLevel()))
            quietestFading = &voice;
    }
    // Every reserve voice is still fading (a burst of steals within a few
    // milliseconds): the quietest of them gives way at once.
    return quietestFading != nullptr ? *quietestFading : voices.front();
}

void SynthVoiceEngine::render (float* left, float* right, int numSamples) noexcept
{
    int active = 0;
    for (auto& voice : voices)
    {
        if (!voice.isActive())
            continue;
        voice.render (left, right, numSamples, channels[(size_t)voice.getChannel() - 1], params);
        // Asked again because a voice can reach the end of its sound while rendering; one that did
        // is left out of the count.
        if (voice.isActive())
            ++active;
    }
    activeVoiceCount.store (active, std::memory_order_relaxed);
}
} // namespace KavoAudio
