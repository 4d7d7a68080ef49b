#pragma once

#include "engine/AudioTunerHistory.h"
#include "engine/AudioTunerHistorySource.h"
#include "engine/AudioTunerRing.h"
#include "engine/PitchStatsInfo.h"
#include "engine/PitchTrack.h"
#include "engine/PublishedValue.h"
#include "engine/WakeSignal.h"

#include <array>
#include <cstdint>
#include <juce_audio_devices/juce_audio_devices.h>
#include <memory>
#include <utility>
#include <vector>

namespace KavoAudio
{
class TuningManager;
class AudioTunerAnalysis;

/** The pitch detector.

    As an audio device callback it copies one input channel into a ring of
    16384 samples and wakes the analysis thread (no lock), nothing else on the audio
    thread. That thread ("ButlerThread") sleeps until woken, takes the ring in blocks of 512 samples and, every
    frame / overlap samples, analyses the latest frame: the fundamental of the
    harmonic series that best explains its partials (as a fractional MIDI note
    at the reference pitch), the partials, the spectrum, and from them the
    running tracks, note starts, in-tune counters and passages. A short frame
    at each step follows a pitch that moves (vibrato, slides); just after an
    onset (also over the last note's tail), and where a sounding note stops
    repeating, it also takes short early looks, so that a note's first pitch
    comes within a few tens of milliseconds; a note starts only when two looks
    agree (two frames of different lengths at once count as two). A look that
    may show only the upper partials of a low note is believed only once the
    samples show it is no lower note. Mains hum is learnt and left out.

    Threads. The fields under "Settings" are written by the controller on the
    message thread and read by the analysis thread; the fields under
    "Published" are written by the analysis thread only. Every field is a
    PublishedValue (a relaxed atomic with plain-field syntax), so any thread may
    read any of them at any time without a lock: a reader may see values of two
    neighbouring analysis steps, never a torn one. Where two readers' names
    differ for one value, the second name is a reference to the same field. */
class AudioTuner : public juce::AudioIODeviceCallback, public AudioTunerHistorySource
{
public:
    /** Who runs the analysis: the detector's own "ButlerThread" (the program),
        or whoever calls analysePending() (offline tools and tests). */
    enum class AnalysisThread
    {
        butler,
        caller
    };

    explicit AudioTuner (AnalysisThread thread = AnalysisThread::butler);
    ~AudioTuner() override;

    /** Told of every analysis step, on the analysis thread: return quickly. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** framePosition: sample position of the end of the frame analysed. */
        virtual void analysisStepFinished (AudioTuner&, double framePosition) {}
    };

    /** One listener at most; null removes it. Set it before the analysis runs,
        or make sure it outlives the detector. */
    void setListener (Listener* newListener) { listener = newListener; }

    //==============================================================================
    // Settings (message thread writes, analysis thread reads)

    // Analysis frame, samples: the power of two at or above it is used, 256 to 8192.
    PublishedValue<int> requestedFrame{ 8192 };
    // Cleared by the controller; the detector sets up the requested frame at its
    // next analysis step and then sets it again.
    PublishedValue<bool> analysisInitialised{ false };
    PublishedValue<int> overlap{ 4 };      // frames per hop divisor (hop = frame / overlap, overlap at least 1)
    PublishedValue<int> inputChannel{ 0 }; // zero-based; clamped on each block to the channels delivered
    // Receives each finished passage, on the analysis thread.
    PublishedValue<PitchStatsHandler*> statsHandler{ nullptr };
    PublishedValue<double> referenceFrequency{ 440.0 }; // Hz of A4 (MIDI note 69)
    PublishedValue<float> upperFrequency{ 8000.0f };    // Hz: top of the analysis and of the spectrum
    PublishedValue<float>& spectrumTop = upperFrequency;
    // Spectrum bins kept (rounded down to a multiple of 4, at most 4096); 0 keeps
    // all up to upperFrequency.
    PublishedValue<int> spectrumBins{ 0 };
    std::array<PublishedValue<int>, 2> tuningParameters{}; // stored for the settings; the analysis adapts by itself
    PublishedValue<int> instrumentFamily{ 0 };             // 0 wind, 1 strings, 2 voice (recorded with each passage)
    PublishedValue<int> responseMode{ 1 }; // family code: the track for statistics, 0 slow, 1 normal, 2 fast
    PublishedValue<int>& familyCode = responseMode;
    PublishedValue<float> voiceDamping{ 0.96f };            // forgetting factor of slowTrack
    PublishedValue<float> stringsDamping{ 0.7f };           // forgetting factor of fastTrack
    PublishedValue<float> windDamping{ 0.8f };              // forgetting factor of normalTrack
    std::array<PublishedValue<float>, 4> skillParameters{}; // stored for the settings; the analysis adapts by itself
    PublishedValue<float> inTuneLowerBound{ 0.055f };       // semitones: within it a note is in tune
    PublishedValue<float> inTuneUpperBound{ 0.30f };        // semitones: within it a note is near, beyond it far
    PublishedValue<bool> useCustomTemperament{ false };
    PublishedValue<float> temperamentKey{ 0.0f }; // pitch class 0 to below 12
    PublishedValue<const TuningManager*> tuningManager{ nullptr };
    PublishedValue<float> statsResetTime{ 1.5f };  // seconds of silence that close a passage
    PublishedValue<bool> closeStatsGroup{ false }; // request: close the passage at the next analysis step
    PublishedValue<bool> historyRecording{ true }; // note starts go into the history only while set

    //==============================================================================
    // Published (analysis thread writes)

    PublishedValue<int> currentFrame{ 0 }; // analysis frame in use, samples
    PublishedValue<int> analysisSize{ 0 }; // FFT size in use; spectrum bin k lies at k * sampleRate / analysisSize Hz
    PublishedValue<double> sampleRate{ 48000.0 };
    PublishedValue<bool> valid{ false };      // the last frame had a pitch
    PublishedValue<double> latestNote{ 0.0 }; // fractional MIDI note of the last frame with a pitch
    PublishedValue<double>& detectedPitch = latestNote;
    PublishedValue<float> peakLevel{ 0.0f }; // smoothed absolute input peak, linear full scale
    PublishedValue<float>& inputLevel = peakLevel;
    PublishedValue<float> levelThresholdDb{ -70.0f }; // dBFS: frames whose peak stays below have no pitch

    // Tracks over the frames of the current note; see PitchTrack.
    PitchTrack normalTrack; // windDamping
    PitchTrack fastTrack;   // stringsDamping
    PitchTrack slowTrack;   // voiceDamping
    PublishedValue<double>& currentPitch = normalTrack.mean;
    PublishedValue<double>& slowPitch = slowTrack.mean;
    PublishedValue<double>& pitchValidity = fastTrack.weight; // a note is present above 1.0 ...
    PublishedValue<double>& pitchSpread = fastTrack.variance; // ... with this below 20.0
    // The stability pairs are (slowTrack.weight, slowTrack.variance) while
    // responseMode is 0 (the slow mode), else (normalTrack.weight, normalTrack.variance).

    PublishedValue<double> onsetPitch{ 0.0 };  // mean pitch over the note-start window
    PublishedValue<double> onsetTimbre{ 0.0 }; // mean timbre over that window
    PublishedValue<double>& onsetSpread = onsetTimbre;
    // Amplitude-weighted mean harmonic number of the partials of the last frame
    // minus 1; -1 without a pitch.
    PublishedValue<float> timbre{ -1.0f };
    PublishedValue<std::int64_t> partialCount{ 0 }; // (harmonic, frequency) pairs of the last frame; 0 without a pitch
    PublishedValue<bool> noteActive{ false };       // a note is in progress
    PublishedValue<bool> stable{ false }; // the stability track has weight above 1 and variance below 3.5 with a pitch

    // Sample counters (each analysis step counts frame / overlap samples).
    PublishedValue<std::int64_t> noteSamples{ 0 };       // length of the current note
    PublishedValue<std::int64_t> stableSamples{ 0 };     // ... while stable
    PublishedValue<std::int64_t> gridSamples{ 0 };       // of the current nearest note
    PublishedValue<std::int64_t> inTuneNoteSamples{ 0 }; // of the current nearest note inside the in-tune range
    PublishedValue<std::int64_t> steadyToneSamples{ 0 }; // of the current note with a steady tone colour
    PublishedValue<std::int64_t> passageSamples{ 0 };    // with a pitch since the live statistics were last reset
    PublishedValue<std::int64_t>& heldSamples = noteSamples;
    // The current note's samples in tune, near (sharp, flat) and far (sharp, flat).
    PublishedValue<std::int64_t> inTuneSamples{ 0 }, sharpSamples{ 0 }, flatSamples{ 0 }, farSharpSamples{ 0 },
        farFlatSamples{ 0 };
    std::array<PublishedValue<float>, 3> noteRatios{};  // the current note's in-tune, near and far shares, 0..1
    std::array<PublishedValue<float>, 3> statsRatios{}; // the passage's in-tune, near and far shares, 0..1
    PublishedValue<float>& passageInTuneRatio = statsRatios[0];
    PublishedValue<float>& passageNearRatio = statsRatios[1];
    PublishedValue<float>& passageFarRatio = statsRatios[2];

    // Harmonics 1 to 16 since the current note began, in spectrum power units.
    static constexpr int numHarmonicStats = 16;
    std::array<PublishedValue<float>, numHarmonicStats> harmonicOnsetLevel{}; // mean over the note-start window
    std::array<PublishedValue<float>, numHarmonicStats> harmonicMinPower{};   // 1e9 at a note start
    std::array<PublishedValue<float>, numHarmonicStats> harmonicMaxPower{};   // 0 at a note start

    // Power spectrum of the last frame: bin k at k * sampleRate / analysisSize Hz.
    static constexpr int maxSpectrumBins = 4096;
    std::array<PublishedValue<float>, maxSpectrumBins> spectrum{};
    PublishedValue<int> keptBins{ 0 }; // bins of spectrum in use, a multiple of 4

    //==============================================================================
    /** Appends the (harmonic number, frequency in Hz) pairs of the last frame:
        the fundamental first, then the harmonics 2 to 16 found above the noise,
        at most partialCount of them. Returns the number appended (0 without a
        pitch). Any thread. */
    int getCurrentHarmonics (std::vector<std::pair<int, double>>& out) const;

    double getSampleRate() const override { return sampleRate; }

    /** Seconds the current note has lasted. */
    double getCurrentNoteDuration() const { return (double)noteSamples.get() / sampleRate.get(); }

    /** Analysis steps taken since the detector was made. */
    std::int64_t getAnalysisStepCount() const { return stepCount; }

    //==============================================================================
    // History of note starts (message thread)
    int consumeHistory (std::vector<AudioTunerHistoryInfo>& out) override { return history.consume (out); }
    int readHistory (std::vector<AudioTunerHistoryInfo>& out) const override { return history.read (out); }
    void setHistoryRecording (bool shouldRecord) override { historyRecording = shouldRecord; }
    void clearNoteStart() override { noteStartClearRequested = true; }
    void clearHistory() override { history.clear(); }
    std::uint64_t getHistoryReadPosition() const { return history.getReadPosition(); }
    std::uint64_t getHistoryWritePosition() const { return history.getWritePosition(); }

    //==============================================================================
    // audio thread: no locks, no allocation
    void audioDeviceIOCallbackWithContext (const float* const* inputChannelData, int numInputChannels,
                                           float* const* outputChannelData, int numOutputChannels, int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) override;

    void audioDeviceAboutToStart (juce::AudioIODevice* device) override;
    /** The device stopped: at its next look the analysis ends the sounding note,
        hands a passage in progress to the statistics handler and reports no
        pitch, so that no stale note stays on show. */
    void audioDeviceStopped() override;

    /** Starts the analysis afresh at a sample rate: what audioDeviceAboutToStart
        does with the device's rate. Call before the first block. */
    void prepareToAnalyse (double newSampleRate);

    /** With AnalysisThread::caller: analyses every complete block the callback
        has delivered, on the calling thread. Returns the analysis steps taken.
        With the ButlerThread running it does nothing and returns 0. */
    int analysePending();

private:
    friend class AudioTunerAnalysis;
    class ButlerThread;

    int runAnalysis();

    AudioTunerRing ring;
    WakeSignal work; // wakes the ButlerThread: a block came, or the device started or stopped
    AudioTunerHistory history;
    PublishedValue<double> preparedSampleRate{ 48000.0 };
    PublishedValue<std::uint32_t> preparedGeneration{ 0 }; // bumped by each prepareToAnalyse
    PublishedValue<std::uint32_t> stopGeneration{ 0 };     // bumped by each audioDeviceStopped
    PublishedValue<bool> noteStartClearRequested{ false };
    PublishedValue<std::int64_t> stepCount{ 0 };
    PublishedValue<Listener*> listener{ nullptr };
    std::array<PublishedValue<double>, numHarmonicStats> harmonicFrequencies{}; // Hz of the last frame's pairs
    std::array<PublishedValue<int>, numHarmonicStats> harmonicNumbers{};

    std::unique_ptr<AudioTunerAnalysis> analysis; // used by the analysis thread only
    std::unique_ptr<ButlerThread> butler;

    JUCE_DECLARE_NON_COPYABLE (AudioTuner)
};
} // namespace KavoAudio
