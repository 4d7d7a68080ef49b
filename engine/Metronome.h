#pragma once

#include "engine/MetroState.h"
#include "engine/SampleSet.h"
#include "engine/SampleSetInfo.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <juce_audio_basics/juce_audio_basics.h>
#include <memory>
#include <shared_mutex>
#include <string>
#include <vector>

namespace KavoAudio
{
class MetronomeTransport;

/** The metronome sound source: plays a live click pattern, or a sequence of
    MetroState items, sample-accurately, and publishes where it is.

    Time. A beat lasts 60 / (tempo x beat scale x master tempo scale x tempo
    multiplier, x the tempo ratio of a live pattern) seconds. samplesPerBeat
    publishes it exactly; 60 x rate / (effectiveTempo x tempoScale x
    sequenceTempoScale) gives it too once a requested scale has been taken up.
    Every click starts on the sample its beat falls on: at a fixed tempo T and rate
    R click n of a run starts at round(n x 60 x R / T) whatever the block sizes,
    because positions are computed from an exact anchor, never summed. A gradual
    tempo change follows the integral of its tempo curve.

    Threads. The fields below marked "control" are written by the message thread
    (the controller and the pages) and read by the audio thread at its next block;
    those marked "published" are written only by the audio thread and read anywhere
    without a lock, a reader seeing values at most one block old. The sequence items,
    the live pattern and the count lists sit behind `sequenceLock`: writers take it
    exclusively and only to swap in prepared values; the audio thread holds it shared
    for each block, the one lock it may wait on. Sample sets are swapped without a
    lock (SampleSet).

    Layers. Layer A is the metronome's own beat and its subdivisions (voice slot 0),
    layer B the polyrhythm voice (slot 1): its beats spread evenly over A's bar, and
    its subdivisions within A's beats. A mix m in 0..1 plays A at min(1, 2 (1 - m))
    and B at min(1, 2 m) of their level.

    Sounds. A click set holds the accented click on key 0, the plain beat on key 1
    and the subdivision on key 2; a counting voice the number n on key n (accented
    from velocity 100); a word set word i on key i. */
class Metronome : public juce::AudioSource
{
public:
    static constexpr int numSampleSetSlots = 48;
    static constexpr int mainSlot = 0, polySlot = 1, firstRandomSlot = 2;
    static constexpr int maxRandomSampleSets = numSampleSetSlots - firstRandomSlot;
    /** Level of an accent on a beat other than the downbeat, unless a single accent
        sound is asked for: a medium accent that still sets the group apart. */
    static constexpr float secondaryAccentLevel = 0.7f;

    Metronome();
    ~Metronome() override;

    //==============================================================================
    // juce::AudioSource
    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    /** Writes every channel of the region: clicks and counts, gain and pan applied.
        audio thread: takes only the shared sequence lock, no allocation */
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;

    //==============================================================================
    // Sounds (message thread)

    /** The format manager every set is read through (not owned). */
    void setAudioFormatManager (juce::AudioFormatManager* manager);
    /** Loads a click set into slot 0 (main), 1 (polyrhythm) or 2-47 (random pool);
        other slots are ignored. False when the set could not be read; the slot then
        keeps what it had. */
    bool loadSampleSet (const SampleSetInfo& info, int slot);
    bool loadCountSampleSet (const SampleSetInfo& info);
    bool loadWordSampleSet (const SampleSetInfo& info);
    /** How many random slots (from slot 2 on) the random sound draws from, 0-46. */
    void setRandomSampleSetSize (int count);
    int getRandomSampleSetSize() const noexcept { return randomSampleSetSize.load(); }

    /** Names of what is loaded; empty for an empty or unknown slot. */
    std::string getSampleSetName (int slot) const;
    std::string getCountSampleSetName() const { return countSet.getName(); }
    std::string getWordSampleSetName() const { return wordSet.getName(); }

    /** The sets themselves, for callers that publish data directly (null for a slot
        out of range). */
    SampleSet* getSampleSet (int slot) noexcept;
    SampleSet& getCountSampleSet() noexcept { return countSet; }
    SampleSet& getWordSampleSet() noexcept { return wordSet; }

    //==============================================================================
    // Sequence items (message thread; they take the sequence lock)

    /** Replaces items first .. first + size - 1, growing the list when needed. */
    void setSequenceItems (int first, const std::vector<MetroState>& items);
    /** Resizes the list to n items (new ones are default items). */
    void setSequenceLength (int n);
    /** Copies item `index`; false when there is none. */
    bool getSequenceItem (int index, MetroState& out) const;
    /** The total beat count of item `index` without copying the item (its drone
        sequence may hold thousands of notes); 0 when there is none. */
    int getSequenceItemBeatCount (int index) const;

    /** The lock over the items, the live pattern and the count lists. Audio-thread
        callers hold it shared only around reads of getItemsLocked(). */
    std::shared_mutex& getSequenceLock() const noexcept { return sequenceLock; }
    /** The items; only while holding getSequenceLock(). */
    const std::vector<MetroState>& getItemsLocked() const noexcept { return items; }

    //==============================================================================
    // Count-in and counting lists (message thread; they take the sequence lock)

    /** The count-in, one descriptor per counted beat (MetroCountDescriptor), with the
        user's masks applied. */
    void setCountInDescriptorList (const std::vector<int>& descriptors);
    /** The same count-in with every beat clicking and voiced; the count-in display
        reads its numbers from it. */
    void setRawCountInDescriptorList (const std::vector<int>& descriptors);
    /** The counting voice while playing, one descriptor per counted unit of a bar. */
    void setCountList (const std::vector<int>& descriptors);
    /** Descriptor `index` of the raw count-in (the item's while a sequence plays);
        0 when out of range. */
    int getCountInDisplayDescriptor (int index) const;
    /** A copy of the count-in given to setCountInDescriptorList. */
    std::vector<int> getCountInDescriptorList() const;

    //==============================================================================
    // Live pattern, played when no sequence runs (message thread; sequence lock)

    /** Stopped: the pattern takes effect at once. Running: it becomes pending and is
        taken up at the next bar, or at the next beat with applyChangesAtOnce. */
    void setLivePattern (const MeterMapItem& main, const MeterMapItem& poly);
    /** The pattern of the bars now playing (copy). */
    MeterMapItem getLiveMeter() const;
    MeterMapItem getLivePolyMeter() const;

    //==============================================================================
    // Published state read by the message thread (copies built from published masks)

    /** Beats at which a beat group starts in the bar now playing (the accents). */
    std::vector<int> getCurrentGroupStarts() const;
    /** Beats of layer 0 (A) or 1 (B) that do not sound in the bar now playing. */
    std::vector<int> getCurrentSilentBeats (int layer) const;

    /** Tests only: makes the random silencing and random sounds repeatable. Call
        while stopped. */
    void setRandomSeed (std::int64_t seed);

    //==============================================================================
    // Control: transport
    std::atomic<bool> enabled{ false };            // switched on by the utility source at a block boundary
    std::atomic<bool> applyChangesAtOnce{ true };  // else tempo, meter and item changes wait for the next bar
    std::atomic<double> tempo{ 120.0 };            // requested tempo, BPM
    std::atomic<bool> tempoChanged{ false };       // tempo or sequenceTempoScale changed; cleared when adopted
    std::atomic<double> tempoMultiplier{ 1.0 };    // applied at once on top of every other scale
    std::atomic<double> sequenceTempoScale{ 1.0 }; // master tempo scale, requested with tempoChanged; the audio
                                                   // thread sets it to each sequence item's ratio as the item begins
    std::atomic<double> tempoRatio{ 1.0 };         // the live pattern's own tempo scale
    std::atomic<double> externalBeatPhase{ 0.0 };  // beats of an outside timeline at which a phase reset begins

    // Control: live polyrhythm switches and mixes (the live pattern's, see setLivePattern)
    std::atomic<bool> usePolyBeat{ false };
    std::atomic<bool> usePolySubdiv{ false };
    std::atomic<float> polyBeatMix{ 0.5f };
    std::atomic<float> polySubdivMix{ 0.5f };

    // Control: sound
    std::atomic<bool> subdivUsesBeatSound{ false };
    std::atomic<bool> singleAccentSound{ false }; // every accent sounds like the downbeat
    std::atomic<bool> accentsAllowed{ true };
    std::atomic<bool> polyRandomSound{ false };     // layer B draws its set from the random pool
    std::atomic<bool> mainRandomSound{ false };     // layer A likewise
    std::atomic<bool> randomSoundEveryBar{ false }; // a new set every bar, else every beat
    std::atomic<bool> randomSoundInOrder{ false };  // the pool in order, else at random
    std::atomic<float> gain{ 1.0f };                // linear; changes glide over one block
    std::atomic<float> pan{ 0.5f };                 // 0 left .. 1 right, as applied; set with targetPan to jump
    std::atomic<float> targetPan{ 0.5f };           // changes glide over one block
    std::atomic<bool> bodyBeat{ false };            // kept for a pulse wearable; no effect on the sound

    // Control: silencing of the live pattern (items carry their own)
    std::atomic<int> barSilenceMode{ 0 }; // 0 off, 1 fixed counts, 2 counts drawn between the minima and maxima
    std::atomic<int> barSilenceAudibleBars{ 1 };
    std::atomic<int> barSilenceSilentBars{ 1 };
    std::atomic<int> barSilenceAudibleBarsMin{ 1 };
    std::atomic<int> barSilenceSilentBarsMin{ 1 };
    std::atomic<int> barSilenceAudibleCounter{ -1 }; // bars still audible in this round; -1 starts a round
    std::atomic<int> barSilenceSilentCounter{ -1 };
    std::atomic<bool> randomBeatSilence{ false };
    std::atomic<float> randomBeatSilenceRatio{ 0.5f };
    std::atomic<bool> neverSilenceDownbeat{ false };

    // Control: count-in
    std::atomic<int> countInKind{ 0 }; // 0 bars, 1 beats, 2 eighths
    std::atomic<int> countInBeats{ 4 };
    std::atomic<int> countInBars{ 1 };
    std::atomic<int> countInEighths{ 8 };
    std::atomic<bool> countInEnabled{ false };
    std::atomic<bool> countInEachPreset{ false };
    std::atomic<bool> countInEachBar{ false };
    std::atomic<bool> countInRangeStart{ false };
    std::atomic<bool> countInOnly{ false };    // only the count-in sounds; the run goes on silently
    std::atomic<bool> countInPending{ false }; // a count-in is due; cleared to call one off
    std::atomic<float> countInVoiceGain{ 1.0f };
    std::atomic<bool> subEighthClicks{ false }; // the meter's subdivisions click during the count-in
    std::atomic<bool> voiceAccents{ true };     // accented numbers are spoken accented
    std::atomic<bool> barCountVoices{ false };  // the downbeat of count-in bar n says n

    // Control: the counting voice while playing
    std::atomic<bool> voiceCount{ false };
    std::atomic<bool> presetVoiceCount{ true }; // items with their own voice count speak it even without voiceCount
    std::atomic<bool> clicksWithCount{ true };  // else layer A's clicks give way to the voice
    std::atomic<float> countGain{ 1.0f };
    std::atomic<int> countPosition{ 0 }; // counted unit of the bar being spoken

    // Control: group options
    std::atomic<bool> loopSequence{ true };
    std::atomic<bool> eighthEqualsEighth{ true }; // an item without a tempo keeps the eighth note's speed

    // Control: sequence
    std::atomic<bool> sequenceMode{ false };  // play the items instead of the live pattern
    std::atomic<bool> holdItem{ false };      // the item never ends: its last bar goes on
    std::atomic<bool> assistantItem{ false }; // the item playing is the tempo assistant's
    std::atomic<int> requestedSequenceIndex{ 0 };
    std::atomic<int> startSequenceIndex{ 0 };
    std::atomic<int> rangeStart{ -1 };           // -1 unset
    std::atomic<int> rangeEnd{ -1 };             // -1 unset (with a start: open to the last item)
    std::atomic<double> overallTimeLimit{ 0.0 }; // seconds of play, 0 none
    std::atomic<int> overallBarLimit{ 0 };       // bars of play, 0 none

    // Control: play-position reset, taken up at the next block
    std::atomic<int> resetCountInPosition{ 0 };
    std::atomic<int> resetBar{ 0 };                  // bars already played
    std::atomic<double> resetBeat{ 0.0 };            // beat within the bar
    std::atomic<bool> resetPositionRequest{ false }; // restart at resetBar / resetBeat
    std::atomic<bool> resetPhaseRequest{ false };    // realign the bar with the outside timeline

    // Control: Ableton Link
    std::atomic<double> linkOutputTime{ 0.0 };   // host seconds at the output of this block; 0 follows its own clock
    std::atomic<double> linkBarStartTime{ 0.0 }; // host seconds at the output when the session's bar began

    // Control: tap-tempo display, kept for the pages
    std::atomic<int> tapDeviation{ 0 };
    std::atomic<float> tapRelativeDeviation{ 0.0f };
    std::atomic<bool> tapDisplay{ false };
    std::atomic<bool> tapCircle{ false };
    std::atomic<float> tapSteadyShare{ 0.0f };
    std::atomic<float> tapNearShare{ 0.0f };
    std::atomic<float> tapFarShare{ 0.0f };
    std::atomic<float> tapFasterMeanDeviation{ 0.0f };
    std::atomic<float> tapSlowerMeanDeviation{ 0.0f };
    std::atomic<int> tapFasterCount{ 0 };
    std::atomic<int> tapSlowerCount{ 0 };

    // Control and published: both the controller and the audio thread write these
    std::atomic<int> currentSequenceIndex{ 0 };       // the item playing
    std::atomic<int> nextSequenceIndex{ 0 };          // the item that follows it
    std::atomic<bool> sequenceChangePending{ false }; // requestedSequenceIndex is to be played next
    std::atomic<bool> countingIn{ false };            // a count-in plays; clearing it calls the count-in off

    // Published: transport
    std::atomic<bool> running{ false };
    std::atomic<double> sampleRate{ 0.0 };
    std::atomic<double> currentTempo{ 120.0 }; // applied tempo, BPM, following the tempo map
    std::atomic<double> effectiveTempo{ 0.0 }; // clicks a minute before the scales: currentTempo x beatScale
    std::atomic<double> tempoScale{ 1.0 };     // the scales applied besides the master one: multiplier x live ratio
    std::atomic<double> appliedSequenceTempoScale{ 1.0 }; // the master tempo scale being played
    std::atomic<double> samplesPerBeat{ 0.0 };            // length of the beat now playing
    std::atomic<double> barPhase{ 1.0 };                  // falls from 1 to 0 across each bar
    std::atomic<int> beatsPerBar{ 4 };                    // of the bar now playing (the count-in's while it plays)
    std::atomic<double> beatScale{ 1.0 };
    std::atomic<int> subdivisions{ 1 };
    std::atomic<int> pendingBeatsPerBar{ 4 }; // of a live pattern waiting for the next bar
    std::atomic<double> pendingBeatScale{ 1.0 };
    std::atomic<bool> patternChangePending{ false };
    std::atomic<int> polyBeatsPerBar{ 0 };
    std::atomic<bool> polyActive{ false };

    // Published: count-in
    std::atomic<int> countInPosition{ 0 }; // count-in beat now playing, from 1; 0 before
    std::atomic<int> countInBeatsPerBar{ 0 };
    std::atomic<int> countInPolyBeatsPerBar{ 0 }; // the polyrhythm rests during a count-in

    // Published: silencing
    std::atomic<bool> barSilenced{ false };
    std::atomic<bool> beatRandomlySilenced{ false };

    // Published: sequence
    std::atomic<int> sequenceLength{ 0 };
    std::atomic<double> itemElapsedSeconds{ 0.0 };
    std::atomic<double> runElapsedSeconds{ 0.0 };
    std::atomic<int> barNumber{ 0 };         // bar of the item (the run outside a sequence), from 1; 0 in a count-in
    std::atomic<double> itemStartBar{ 0.0 }; // the item's first bar within the sequence
    std::atomic<int> beatsPlayedInItem{ 0 }; // from 1 at the item's first beat
    std::atomic<int> meterEntryIndex{ 0 };
    std::atomic<int> tempoEntryIndex{ -1 };
    std::atomic<double> rampStartTempo{ 0.0 }; // the tempo change in force; both 0 before it begins
    std::atomic<double> rampEndTempo{ 0.0 };
    std::atomic<double> rampProgress{ 0.0 };  // 1 at its end
    std::atomic<bool> runFinished{ false };   // a limit ended the run; it stays silent until stopped
    std::atomic<bool> endOfSequence{ false }; // the sequence was played through
    std::atomic<bool> droneMuted{ false };    // drones should rest: the run has ended

private:
    friend class MetronomeTransport;

    mutable std::shared_mutex sequenceLock;
    // Guarded by sequenceLock.
    std::vector<MetroState> items;
    std::vector<int> countInList, rawCountInList, countList;
    // Two live patterns: liveSlot names the one playing (stopped: the one to start
    // with); a change made while running goes into the other, and the audio thread
    // flips liveSlot when it takes the change up. Only the audio thread flips it,
    // and only while holding the lock shared, so writers see it steady.
    std::array<MeterMapItem, 2> liveMeters, livePolyMeters;
    std::atomic<int> liveSlot{ 0 };

    std::array<SampleSet, numSampleSetSlots> sampleSets;
    SampleSet countSet, wordSet;
    juce::AudioFormatManager* formats = nullptr;
    std::atomic<int> randomSampleSetSize{ 0 };

    // Published per bar: 256 beats as four 64-bit words.
    std::array<std::atomic<std::uint64_t>, 4> groupStartBits{};
    std::array<std::atomic<std::uint64_t>, 4> silentBitsA{};
    std::array<std::atomic<std::uint64_t>, 4> silentBitsB{};

    std::unique_ptr<MetronomeTransport> transport;

    JUCE_DECLARE_NON_COPYABLE (Metronome)
};
} // namespace KavoAudio
