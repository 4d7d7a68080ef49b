#pragma once

#include "engine/MetroBarPattern.h"
#include "engine/MetroClickVoices.h"
#include "engine/MetroCountDescriptor.h"
#include "engine/MetroTempoProgram.h"

#include <array>
#include <cstdint>
#include <juce_audio_basics/juce_audio_basics.h>
#include <vector>

namespace KavoAudio
{
class Metronome;

/** The metronome's audio-thread state and its renderer: where the run stands, the
    bar being played and its timing, and the sequence bookkeeping. Owned by
    Metronome, which holds the controls and the published fields it reads and
    writes.

    A run is a chain of bars. A bar is either a count-in bar (its beats are count-in
    units) or a play bar of the live pattern or of a sequence item. Every event of a
    bar - beats, sub-beats, polyrhythm beats, counted units - sits at a rational beat
    position within it; its sample is the exact time of that position under the
    bar's timing pieces, rounded once. A piece is a law (MetroTimeLaw) anchored at an
    exact time; a constant tempo keeps one anchor across any number of bars.

    Except prepare(), everything runs on the audio thread with the owner's sequence
    lock held shared. */
class MetronomeTransport
{
public:
    static constexpr int maxCountDescriptors = 256;
    static constexpr int maxPieces = MetroBarPattern::maxBeats + 2;

    explicit MetronomeTransport (Metronome& owner);

    /** Message thread, before playing: sizes the mix bus. */
    void prepare (double sampleRate, int maxBlockSize);
    void setSeed (std::int64_t seed) { random.setSeed (seed); }

    /** audio thread: no allocation; the caller holds the sequence lock shared */
    void render (const juce::AudioSourceChannelInfo& info) noexcept;

private:
    // A stretch of the bar's timeline under one law, from beat fromBeat on.
    struct Piece
    {
        std::int64_t fromBeat = 0;   // first beat of the bar it covers
        std::int64_t anchorBeat = 0; // beat of the bar at which the law's anchor lies (may be negative)
        long double anchorTime = 0;  // exact sample time of the anchor
        MetroTimeLaw law;
        MetroTempoProgram::Segment segment;
    };

    struct Bar
    {
        bool active = false;
        bool countIn = false;
        int beats = 4;             // beats of the bar (count-in units in a count-in bar)
        int firstBeat = 0;         // first beat that plays (a bar taken over mid-way starts later)
        int endBeat = 4;           // the bar ends before this beat (an at-once change cuts it short)
        bool finishAtEnd = false;  // the run ends where the bar ends
        std::int64_t itemBeat = 0; // beat of the item (or of the live run) at beat 0

        MetroBarPattern main, poly;
        bool polyBeats = false, polySubdivs = false;
        float beatGainA = 1.0f, beatGainB = 0.0f, subGainA = 1.0f, subGainB = 0.0f;
        float clickVolume = 1.0f, voiceVolume = 1.0f;
        std::bitset<MetroBarPattern::maxBeats> randomSilent;
        bool silenced = false;    // every layer rests
        bool clicksMuted = false; // layer A gives way to the counting voice

        // Counting voice (play bars) or count-in descriptors (count-in bars).
        bool speaks = false;
        std::int64_t countNum = 1, countDen = 1; // counted units per beat
        std::array<int, maxCountDescriptors> countList{};
        int countListSize = 0;
        int countInFirstUnit = 0; // count-in unit of beat 0
        int countInBarIndex = 0;
        bool subGrid = false;                // the meter's sub-beats click between count-in units
        std::int64_t subNum = 1, subDen = 1; // sub-grid points per unit

        std::array<Piece, maxPieces> pieces;
        int numPieces = 0;

        // Next event of each layer not yet started, as indices into its grid.
        std::int64_t nextMain = 0, nextPolySub = 0, nextPoly = 0, nextCount = 0, nextSub = 0;
    };

    // What follows a bar cut short by a change made at once.
    enum class CutAction
    {
        none,
        takePattern, // the live pattern changed: the bar goes on under it from the cut
        changeItem,  // the requested item begins at the cut
        endCountIn   // the count-in was called off
    };

    // Block (MetronomeTransport.cpp)
    void startRun() noexcept;
    void stopRun() noexcept;
    void takeRequests (std::int64_t blockStart) noexcept;
    void restartAt (std::int64_t time, double phase, bool continues) noexcept;
    double outsidePhase() const noexcept;
    void adoptTempo() noexcept;
    void advance (std::int64_t from, int numSamples) noexcept;
    // Output gain and pan across one block, from their last values to the targets.
    struct Glide
    {
        float gainFrom, gainTo, panFrom, panTo;
        int blockSamples;
    };
    void writeOutput (const juce::AudioSourceChannelInfo& info, int offset, int numSamples,
                      const Glide& glide) noexcept;
    void publish() noexcept;

    // Timing (MetronomeTransport.cpp)
    long double timeAt (std::int64_t num, std::int64_t den) const noexcept;
    std::int64_t sampleAt (std::int64_t num, std::int64_t den) const noexcept;
    auto sampleAtFn() const noexcept
    {
        return [this] (std::int64_t num, std::int64_t den) { return sampleAt (num, den); };
    }
    long double beatsAtTime (long double time, const Piece** piece = nullptr) const noexcept;
    long double lawFactor (double beatsPerTempoBeat) const noexcept;
    void appendPieces (long double anchorTime, std::int64_t anchorBeat, long double anchorFraction,
                       std::int64_t fromBeat, bool tryContinue, std::int64_t carryShift) noexcept;
    void replanFromNextBeat() noexcept;
    int nextUnplayedBeat() const noexcept;
    void cutBarAtNextBeat (CutAction action) noexcept;

    // Bars and the sequence (MetronomeTransportBars.cpp)
    void beginBar() noexcept;
    void beginPlayBar (double phase, bool continuation) noexcept;
    bool beginCountInBar() noexcept;
    void finishBar() noexcept;
    void finishRun (bool endOfSequence) noexcept;
    void decideSilences (const MetroState* item) noexcept;
    void setUpCounting (const MetroState* item) noexcept;
    void resetCursors() noexcept;
    void publishBarSets() noexcept;
    double tempoAtBarStart() const noexcept;
    long double countInFactor() const noexcept;
    bool usingItems() const noexcept;
    const MetroState* currentItem() const noexcept;
    bool resolveItem() noexcept;
    void enterItem (int index, bool wrapped) noexcept;
    int indexAfter (int index, bool& wrapped) const noexcept;
    void updateNextIndex() noexcept;
    double carriedTempoFor (const MetroState& item) const noexcept;
    void patternForBar (const MetroState* item, MetroBarPattern& main, MetroBarPattern& poly, int& entry) noexcept;

    // Events and sounds (MetronomeTransportEvents.cpp)
    void scheduleEvents (std::int64_t from, std::int64_t to) noexcept;
    void scheduleMain (std::int64_t from, std::int64_t to) noexcept;
    void schedulePolySubs (std::int64_t from, std::int64_t to) noexcept;
    void schedulePolyBeats (std::int64_t from, std::int64_t to) noexcept;
    void scheduleCount (std::int64_t from, std::int64_t to) noexcept;
    void scheduleCountIn (std::int64_t from, std::int64_t to) noexcept;
    void scheduleSubGrid (std::int64_t from, std::int64_t to) noexcept;
    void playClick (int layer, int key, float level, std::int64_t at) noexcept;
    void playVoice (const MetroCountDescriptor& d, int numberToSay, float gain, std::int64_t at) noexcept;
    const SampleSet& setForLayer (int layer) const noexcept;
    void pickRandomSet (int layer) noexcept;
    bool beatSilenced (int beat) const noexcept;
    int accentKey (const MetroBarPattern& pattern, int beat, float& level) const noexcept;

    Metronome& m;
    double rate = 44100.0;
    std::vector<float> bus;
    MetroClickVoices voices;
    juce::Random random;

    // The run
    bool wasRunning = false;
    bool finished = false;
    std::int64_t now = 0;        // samples since the run began: the first sample of the coming chunk
    std::int64_t chunkStart = 0; // the chunk being scheduled, for voice offsets
    std::int64_t limitSample = -1;
    int barsPlayed = 0;             // play bars begun since the run began
    long double nextBarTime = 0;    // exact time at which the next bar's anchor beat falls
    bool nextBarContinues = false;  // the next bar may carry the last piece's anchor on
    bool carryFromSameItem = false; // ... and it lies in the same item, so a ramp may go on
    std::int64_t carryShift = 0;    // beats between the last bar's beat 0 and the next bar's
    Piece carry;                    // the last piece of the bar before
    double restartPhase = 0.0;      // beat of the next bar at which nextBarTime falls
    bool restartContinues = false;  // the next bar takes the last one over, counting no new bar
    CutAction cut = CutAction::none;
    Bar bar;

    // Tempo
    double userTempo = 120.0;
    double appliedScale = 1.0;
    double appliedMultiplier = 1.0;
    MetroTempoProgram program;
    double itemCarriedTempo = 120.0;
    int timedSteps = 0;
    int timedEntry = -1;      // the time-stepped tempo entry being counted
    double timedSince = 0.0;  // run seconds at which it began
    double lastTempo = 120.0; // tempo where the last bar ended, carried into the next item
    double lastBeatScale = 1.0;
    int lastNoteBase = 4;

    // Sequence
    bool itemActive = false;
    bool itemStarted = false; // its first play bar has begun (after any count-in)
    int itemIndex = -1;
    int itemBar = 0;           // bars of the item played to their end
    std::int64_t itemBeat = 0; // item beats at the start of the next bar
    std::int64_t itemBeatsTotal = 0;
    std::int64_t itemStartSample = 0;
    std::int64_t liveBeat = 0; // beats of the live pattern since the run began
    int beatsInItem = 0;

    // Count-in
    bool countInActive = false;
    bool silentAfterCountIn = false;
    std::array<int, maxCountDescriptors> countInDescriptors{};
    int countInSize = 0;
    int countInKindUsed = 0;
    int countInUnitsTotal = 0;
    int countInUnitsPerBar = 0;
    int countInUnitsDone = 0;
    int countInBarsDone = 0;
    MetroBarPattern countInPattern; // the pattern the count-in leads into

    // Sounds
    int randomChoiceA = -1, randomChoiceB = -1;
    float outGain = 1.0f, outPan = 0.5f, lastPublishedPan = 0.5f;
    bool currentBeatRandomSilent = false;
};
} // namespace KavoAudio
