#pragma once

#include "engine/AdvancedAudioPlayer.h"

#include <atomic>
#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>
#include <memory>

/** The playback transport: plays the playback file through its owned
    KavoAudio::AdvancedAudioPlayer (time-stretching, pitch shift, loop) as an
    audio source, and tells its listeners by change messages when a file is
    ready or has failed to open, when playback stops and when the end of the
    file is reached.

    Its 200 ms timer (started by whoever opens a file) watches the player:
    it sets the ready, failed and end-of-file flags, and stops and closes the
    playback when the file is deleted while it plays.

    Everything but getNextAudioBlock runs on the message thread. */
class MvxTransportSource : public juce::AudioSource, public juce::ChangeBroadcaster, public juce::Timer
{
public:
    MvxTransportSource();
    ~MvxTransportSource() override;

    /** Hands the transport its player (replacing any earlier one). The player
        renders at the transport's sample rate from then on. */
    void setPlayer (std::unique_ptr<KavoAudio::AdvancedAudioPlayer> newPlayer);
    KavoAudio::AdvancedAudioPlayer* getPlayer() const noexcept { return player.get(); }

    /** Pauses the player and clears the playing flag. */
    void stop();

    /** Stops, closes the player's file and clears the ready, failed and end-of-file flags. */
    void close();

    /** True while a file is loaded, playing and not at its end. */
    bool isPlaying() const;

    /** The loop range in seconds. Setting re-arms the player's loop when a file
        is open and looping is on, jumping into it when the position lies outside. */
    void setLoopRangeSec (double start, double length);
    void getLoopRangeSec (double& start, double& length) const;

    /** The loop range in samples of the file (seconds times the file's rate, truncated). */
    void getLoopRange (juce::int64& start, juce::int64& length) const;

    void setLooping (bool shouldLoop);
    bool isLooping() const noexcept { return looping; }

    void setGain (float newGain) noexcept { gain = newGain; }
    float getGain() const noexcept { return gain.load(); }

    /** A tempo change in per cent: when it differs from the stored one it is
        stored and, with a player, the playback rate becomes 1 + percent / 100
        (the player keeps the rate inside its time-stretching range). */
    void setTempoScale (double percent);

    /** Moves the player (seconds); andStop also stops it. Nothing without a player. */
    void setPosition (double seconds, bool andStop);

    /** The play position in seconds (0 without a player). */
    double getCurrentPosition() const;

    /** The loaded file's length in seconds and in its own samples (0 without a file). */
    double getLengthInSeconds() const;
    juce::int64 getTotalLength() const;

    //==============================================================================
    // State the controller reads and writes (message thread).

    /** The device rate, from prepareToPlay (48 kHz until a device starts). */
    double sampleRate = 48000.0;

    bool ready = false;      // the player's file is open and ready
    bool openFailed = false; // the last file could not be opened
    bool endOfFile = false;  // playback ran to the end of the file
    bool playing = false;    // playback was started and not stopped since

    double tempoScale = 0.0; // per cent, as given to setTempoScale
    double halfSteps = 0.0, fineTune = 0.0;
    int lastPitchShift = 0; // cents

    //==============================================================================
    void prepareToPlay (int samplesPerBlockExpected, double newSampleRate) override;
    void releaseResources() override {}

    /** audio thread: no locks (one try-lock), no allocation */
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;

private:
    void timerCallback() override;
    void applyLoop (bool jumpWhenOutside);

    // Swapping the player happens under this lock; the audio thread only tries it.
    juce::SpinLock playerLock;
    std::unique_ptr<KavoAudio::AdvancedAudioPlayer> player;

    std::atomic<float> gain{ 1.0f };
    float appliedGain = 1.0f;              // audio thread
    juce::AudioBuffer<float> rightScratch; // audio thread: the second channel for a mono output

    bool looping = false;
    double loopStart = 0.0, loopLength = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MvxTransportSource)
};
