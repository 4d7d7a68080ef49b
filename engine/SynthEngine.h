#pragma once

#include "engine/SampleSet.h"
#include "engine/SynthEngineListener.h"
#include "engine/SynthLoaderThread.h"
#include "engine/SynthOutputStage.h"
#include "engine/SynthSampleSetHandoff.h"
#include "engine/SynthVoiceEngine.h"

#include <atomic>
#include <juce_audio_devices/juce_audio_devices.h>
#include <memory>
#include <string>

namespace KavoAudio
{
class SampleSetManager;

/** The tone generator's sampler synthesiser: plays the loaded instrument's sample
    set polyphonically from the MIDI messages placed in its collector, each at its
    sample position within the block, through an output gain and a reverb.

    The controller talks to it through midiCollector (notes, controllers, pitch
    bend; see SynthVoiceEngine for what they do) and the setters below. The setters
    run on the message thread (any thread but the audio thread); the audio thread
    takes their values over at its next block.

    Instruments load in the background (loadInstrument); the listeners learn of the
    result on the message thread. The audio thread never waits for a load: the new
    set is handed over without a lock it would have to wait for, the voices of the
    old one fade out within a few milliseconds, and new notes play the new one. */
class SynthEngine : public juce::AudioSource
{
public:
    SynthEngine();
    /** The audio thread must have stopped calling; a running load is finished first. */
    ~SynthEngine() override;

    //==============================================================================
    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    /** Renders the messages the collector holds for this block.
        audio thread: no locks but the collector's own, no allocation */
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& bufferToFill) override;
    /** Renders numSamples into the buffer from startSample; each event of midi
        sounds at its sample position counted from startSample (events at or after
        numSamples take effect at the end of the block). Two channels get the stereo
        mix, one channel its mono sum, further channels silence. Used by
        getNextAudioBlock and by offline rendering.
        audio thread: no locks (try-locks), no allocation */
    void renderNextBlock (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi, int startSample,
                          int numSamples);

    /** The controller's messages, time-stamped in seconds of
        juce::Time::getMillisecondCounterHiRes(); the collector places them in the
        audio block their time falls into. */
    juce::MidiMessageCollector midiCollector;

    //==============================================================================
    /** Listeners are told on the message thread; adding one twice adds it once. */
    void addListener (SynthEngineListener* listener);
    void removeListener (SynthEngineListener* listener);

    /** The catalogue in which loadInstrument looks sets up, and the format manager
        that reads their files; both are not owned and must outlive the synthesiser.
        Each is set under getLock(). */
    void setSampleSetManager (const SampleSetManager* manager);
    void setAudioFormatManager (juce::AudioFormatManager* manager);
    /** Guards the catalogue and format manager pointers. Never taken on the audio thread. */
    juce::CriticalSection& getLock() noexcept { return lock; }

    /** Loads the named set of the catalogue and makes it the instrument; then
        instrumentLoaded(success) reaches the listeners on the message thread. In
        the background (a newer request replaces one still waiting, so only the
        latest is reported) or, with inBackground false, on the calling thread. With
        onlyIfDifferent, a set of the same descriptor already loaded is kept and
        reported as loaded. An unknown name or an unreadable set keeps the current
        instrument and reports false. */
    void loadInstrument (const std::string& sampleSetName, bool inBackground = true, bool onlyIfDifferent = false);
    /** The loaded instrument's sample set: what it holds and whether its first sample loops. */
    const SampleSet& getSampleSet() const noexcept { return loadedSet; }

    //==============================================================================
    /** The output gain (linear) moves to a new target over a few tens of milliseconds. */
    void setTargetGain (float gain) { output.setTargetGain (gain); }
    float getTargetGain() const noexcept { return output.getTargetGain(); }
    /** The gain applied now: the target once the ramp has arrived. */
    float getGain() const noexcept { return output.getGain(); }

    void setReverbParameters (const juce::Reverb::Parameters& parameters) { output.setReverbParameters (parameters); }
    juce::Reverb::Parameters getReverbParameters() const { return output.getReverbParameters(); }
    void setReverbEnabled (bool on) { output.setReverbEnabled (on); }
    bool isReverbEnabled() const noexcept { return output.isReverbEnabled(); }

    //==============================================================================
    /** The patch's envelope, seconds. */
    void setAttackTime (float seconds) { voiceEngine.setAttackTime (seconds); }
    void setReleaseTime (float seconds) { voiceEngine.setReleaseTime (seconds); }
    float getAttackTime() const noexcept { return voiceEngine.getAttackTime(); }
    float getReleaseTime() const noexcept { return voiceEngine.getReleaseTime(); }

    /** Semitones of a full pitch bend. */
    void setMidiBendRange (float semitones) { voiceEngine.setMidiBendRange (semitones); }
    float getMidiBendRange() const noexcept { return voiceEngine.getMidiBendRange(); }

    /** The frequency of A4 in Hz, for every voice. */
    void setReferenceFrequency (double hz) { voiceEngine.setReferenceFrequency (hz); }
    double getReferenceFrequency() const noexcept { return voiceEngine.getReferenceFrequency(); }

    /** Automatic vibrato: each note's vibrato starts after the onset delay (seconds)
        and grows to its depth (semitones to the peak) at its rate (the setting
        0..50, 30 being 6 Hz at A4), faster for higher notes with rateAuto. */
    void setAutoVibratoOnsetDelay (float seconds) { voiceEngine.setAutoVibratoOnsetDelay (seconds); }
    void setAutoVibratoDepth (float semitones) { voiceEngine.setAutoVibratoDepth (semitones); }
    void setAutoVibratoRate (float rate) { voiceEngine.setAutoVibratoRate (rate); }
    void setAutoVibratoRateAuto (bool on) { voiceEngine.setAutoVibratoRateAuto (on); }
    void setAutoVibratoEnabled (bool on) { voiceEngine.setAutoVibratoEnabled (on); }
    bool isAutoVibratoEnabled() const noexcept { return voiceEngine.isAutoVibratoEnabled(); }

    SynthVoiceEngine& getVoiceEngine() noexcept { return voiceEngine; }
    const SynthVoiceEngine& getVoiceEngine() const noexcept { return voiceEngine; }

private:
    struct ListenerHub
    {
        juce::ListenerList<SynthEngineListener> listeners;
    };

    void runLoad (const SynthLoaderThread::Request& request, bool inBackground);
    void notifyLoaded (bool success);
    void writeOutput (juce::AudioBuffer<float>& buffer, int startSample, int numSamples) const noexcept;

    juce::CriticalSection lock; // guards the two pointers below
    const SampleSetManager* sampleSetManager = nullptr;
    juce::AudioFormatManager* formatManager = nullptr;

    SampleSet loadedSet;
    SynthSampleSetHandoff handoff;
    SynthVoiceEngine voiceEngine;
    SynthOutputStage output;

    // Audio thread only after prepareToPlay.
    juce::AudioBuffer<float> mix;
    juce::MidiBuffer incomingMidi;
    std::atomic<bool> prepared{ false };

    // Outlives the synthesiser in notices already posted to the message thread.
    std::shared_ptr<ListenerHub> hub = std::make_shared<ListenerHub>();
    // Stopped by the destructor, while everything its jobs touch still exists.
    std::unique_ptr<SynthLoaderThread> loader;

    JUCE_DECLARE_NON_COPYABLE (SynthEngine)
};
} // namespace KavoAudio
