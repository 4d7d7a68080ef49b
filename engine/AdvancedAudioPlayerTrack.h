#pragma once

// The open file of an AdvancedAudioPlayer with its stretcher and render state;
// shared by the player's two sources (control and rendering) only.

#include "engine/AdvancedAudioPlayer.h"
#include "engine/DecodedAudio.h"

#include <cmath>
#include <juce_audio_basics/juce_audio_basics.h>
#include <rubberband/RubberBandStretcher.h>

namespace KavoAudio
{
/** The most frames handed to the stretcher at once (and the scratch size). */
constexpr int playerMaxFeedFrames = 8192;

inline double pitchScaleForCents (int cents) noexcept
{
    return std::pow (2.0, cents / 1200.0);
}

/** A read position in play order, with the crossfade that follows a jump. */
struct AdvancedAudioPlayer::PlayCursor
{
    juce::int64 position = 0;
    juce::int64 jumpFrom = 0; // where the audio faded out after the jump goes on
    int jumpDone = 0, jumpLength = 0;

    void jumpTo (juce::int64 target, int fadeFrames) noexcept
    {
        jumpFrom = position;
        jumpDone = 0;
        jumpLength = fadeFrames;
        position = target;
    }

    void moveTo (juce::int64 target) noexcept
    {
        position = target;
        jumpLength = 0;
    }
};

/** The loop in frames as it applies to a read position: armed while the
    position lies before the loop's end. */
struct AdvancedAudioPlayer::LoopFrames
{
    bool armed = false;
    juce::int64 start = 0, end = 0;
};

struct AdvancedAudioPlayer::Track
{
    Track (std::unique_ptr<DecodedAudio> decoded, double minRate, double maxRate);

    enum class Stretch
    {
        off,     // bypassed: the file is copied
        priming, // being brought up to the position where its output takes over
        on       // its output is heard
    };

    std::unique_ptr<DecodedAudio> audio;
    const int channels;
    const double rate;
    const juce::int64 length;
    const int fadeFrames;
    std::unique_ptr<RubberBand::RubberBandStretcher> stretcher;
    juce::AudioBuffer<float> feed, scratch, tail;

    // Render state, touched only by whoever holds trackLock (the audio thread while it plays).
    PlayCursor direct; // what plays next while the stretcher is bypassed
    PlayCursor input;  // what the stretcher reads next
    Stretch stretch = Stretch::off;
    bool stretcherClean = true, inputEnded = false, producedLast = false;

    // Priming: the stretcher takes over at primeTarget. It is fed the audio
    // before that point (the pre-roll) and its start delay is dropped, spread
    // over the blocks in which direct playback is still heading there.
    bool primingBehindDirect = false;
    juce::int64 primeTarget = 0, preRollLength = 0, preRollFed = 0;
    int discardFrames = 0;

    double heardPosition = 0.0; // file frame now leaving the stretcher
    double appliedRate = 1.0;
    int appliedCents = 0;
    int tailDone = 0, tailLength = 0; // crossfade from the tail buffer after a switch

private:
    void warmUp (double minRate, double maxRate);
};
} // namespace KavoAudio
