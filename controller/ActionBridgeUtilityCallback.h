#pragma once

#include "engine/DroneSequencer.h"

#include <atomic>
#include <cstdint>
#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>
#include <vector>

class ActionBridge;
namespace KavoAudio
{
class Metronome;
}

/** The controller's utility audio source, played by its own player on the audio
    device thread. The device runs it before the output chain that holds the
    metronome, so in every block it

    - adds, when asked, a noise far below hearing that keeps wireless outputs from
      dropping their link while the program is silent;
    - switches the metronome on when the controller asked for a start, so that the
      metronome sounds from this very block on;
    - steps the drone sequencer against the metronome's position at the start of
      the block (the metronome publishes it at the end of the block before), on
      the item's drone timeline in a preset sequence and on the sequencer's own one
      otherwise, and stops the metronome once a drone run outside a preset
      sequence has played its repeats.

    Nothing here waits: the metronome's item lock and the sequencer's lock are only
    tried, and a block in which either is busy skips the drone step (the sequencer
    catches up in the next block); the voice functions answer "busy" rather than
    wait for the voice table. The end-of-run stop reaches the message thread through
    an asynchronous update, which allocates nothing. */
class ActionBridgeUtilityCallback : public juce::AudioSource
{
public:
    static constexpr int noiseLength = 32768; // a power of two, so the position wraps by a mask
    static constexpr float defaultNoiseGain = 0.0003f;

    /** Fills the noise table. The metronome and the sequencer (either may be null)
        must outlive this object. Message thread. */
    ActionBridgeUtilityCallback (ActionBridge& controller, KavoAudio::Metronome* metronome,
                                 KavoAudio::DroneSequencer* droneSequencer);
    ~ActionBridgeUtilityCallback() override;

    /** Remembers the device's rate for the blocks before the metronome has published its own. */
    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override {}

    /** Writes every channel of the region: silence, or the keep-alive noise on the
        first two channels.
        audio thread: try-locks only, no allocation */
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;

    /** Asks the audio thread to switch the metronome on at its next block; the
        request waits for the device when none runs. Message thread. */
    void requestStart() noexcept { startRequest.exchange (true); }

    /** Withdraws a start that the audio thread has not taken yet and switches the
        metronome off, so a start followed at once by a stop can never leave the
        metronome playing. Message thread. */
    void stopMetronome() noexcept;

    std::atomic<bool> startRequest{ false };
    std::atomic<bool> keepAlive{ false };
    std::atomic<float> noiseGain{ defaultNoiseGain }; // linear amplitude of the noise's full range

    /** How the drone sequencer sounds its notes. Set before the device starts. */
    KavoAudio::DroneSequencer::VoiceInterface voiceInterface;

private:
    void addNoise (const juce::AudioSourceChannelInfo& info) noexcept;
    void takeStartRequest() noexcept;
    void stepDrones (int numSamples) noexcept;

    /** Brings the end-of-run stop onto the message thread. */
    class EndOfRunStop : public juce::AsyncUpdater
    {
    public:
        explicit EndOfRunStop (ActionBridgeUtilityCallback& owner)
            : owner (owner)
        {
        }
        ~EndOfRunStop() override { cancelPendingUpdate(); }
        void handleAsyncUpdate() override;

    private:
        ActionBridgeUtilityCallback& owner;
    };

    /** The drone run has ended and the metronome should stop: a drone run of the
        sequencer's own timeline is on, it has finished and the metronome plays
        outside a preset sequence. Any thread. */
    bool runEnded() const noexcept;

    ActionBridge& controller;
    KavoAudio::Metronome* metronome;
    KavoAudio::DroneSequencer* droneSequencer;

    std::vector<float> noise; // uniform in [-0.5, 0.5)
    std::uint64_t noisePosition = 0;
    static constexpr std::uint64_t noiseMask = noiseLength - 1;

    std::atomic<double> preparedRate{ 0.0 };
    // Audio thread only.
    bool wasEnabled = false;     // the metronome was on in the block before
    bool restartPending = false; // the metronome started and the sequencer has not been told
    // Counts the stops, so a start the audio thread takes while a stop runs is undone.
    std::atomic<std::uint32_t> stopCount{ 0 };

    EndOfRunStop endOfRunStop{ *this };

    JUCE_DECLARE_NON_COPYABLE (ActionBridgeUtilityCallback)
};
