#pragma once

#include "model/DroneSequence.h"

#include <array>
#include <atomic>
#include <functional>
#include <mutex>

namespace KavoAudio
{
class TuningManager;

/** Plays a drone or exercise timeline in step with the metronome. Once per audio
    block the caller hands it the metronome's position at the block's first sample
    and the length of a beat in samples; the sequencer starts and stops voices
    through a VoiceInterface at the sample offsets within the block where the
    timeline's notes begin and end, repeats the timeline (finishing after its
    repeat count unless it is endless), transposes it cycle by cycle (when it has a
    cycle count and a transposition mode) and follows its key changes.

    Positions on the metronome side count beats from the start of the followed
    timeline (bar x beats per bar + beat; negative during a count-in before it).
    A bar-based timeline keeps its note positions in the metronome's bars; any
    other timeline keeps whole beats in the bar field and the fraction of a beat
    in the beat field (generated exercises count their units that way), and its
    cycle is its length in beats.

    Threads: setDroneSequence() and the settings below belong to the message
    thread; processBlock() runs on the audio thread. `lock` guards the sequencer's
    own timeline and everything processBlock() keeps (the active-note table, the
    window, cycle and key state); the audio thread only try-locks it and skips the
    block when it is busy. What other threads read of that state is published
    through atomics with the audio thread as their one writer. */
class DroneSequencer
{
public:
    /** How the sequencer sounds notes; supplied by the owner of the voices. Both
        functions are called on the audio thread and must neither wait nor allocate:
        a voice table they cannot take at once is reported as busy and the sequencer
        asks again in its next block. */
    struct VoiceInterface
    {
        /** What start() returns when it could not look at its voices right now. */
        static constexpr int busy = -2;

        /** Starts a voice at `note` (sounding MIDI pitch, fractional, temperament
            applied), `levelDb` (velocity x 40 - 43) and `velocity` (0..1), `sampleOffset`
            samples into the current block. Returns the voice id (0 or more), `busy`,
            or any other negative value when no voice was started. */
        std::function<int (float note, float levelDb, float velocity, int sampleOffset)> start;

        /** Stops a voice `sampleOffset` samples into the current block. False when the
            voices are busy: the sequencer asks again in its next block. */
        std::function<bool (int voiceId, int sampleOffset)> stop;
    };

    /** The metronome's timing for one block, as the sequencer needs it. */
    struct BlockClock
    {
        int numSamples = 0;
        double samplesPerBeat = 0.0; // at the block's tempo; see samplesPerBeatFor()
        int beatsPerBar = 4;         // of the metronome (its count-in's while a count-in plays)
        int bar = 0;                 // at the block's first sample, counted from the timeline's start
        double beat = 0.0;           // within that bar, 0 .. beatsPerBar
        bool restarted = false;      // the metronome started again from `bar` and `beat`
        int itemIndex = 0;           // the followed sequence item; a change starts its timeline afresh
        bool running = false;        // the metronome plays
        bool usesDrone = false;      // the item plays its drone timeline (or the count-in plays its drone)
        bool droneMuted = false;     // the metronome asks for its drones to be silent
        bool countInRunning = false; // an enabled count-in runs or is about to
        bool countInDrone = false;   // that count-in plays a drone timeline of its own
    };

    static constexpr int maxActiveNotes = 32;

    DroneSequencer();
    ~DroneSequencer();

    /** Copies a timeline in and makes it the one played when processBlock() is given
        none: its notes replace the old ones at once (the voices of the old ones are
        stopped). The copy is made before the lock is taken, so the audio thread waits
        at most for a swap. Message thread. */
    void setDroneSequence (const DroneSequence& sequence);

    /** Plays one block: the timeline is `timeline` (a metronome item's, which the
        caller keeps unchanged during the call) or, when null, the sequencer's own.
        False when the lock was busy and the block was skipped; notes it would have
        started are started late in the next block.
        audio thread: try-lock only, no allocation */
    bool processBlock (const BlockClock& clock, const VoiceInterface& voices, const DroneSequence* timeline = nullptr);

    /** True when a note at this timeline position with this pitch already sounds
        from the active-note table, so a repeated scan or a tied repeat must not
        start it again. Audio thread, or with `lock` held. */
    bool alreadyActiveVoice (const DroneNotePos& position, const DroneNote& note) const;

    /** The voice id in entry `index` of the active-note table; -1 when the entry is
        free or its voice has not started yet. Any thread. */
    int getActiveVoiceId (int index) const noexcept;

    /** Samples per beat for a tempo: the effective tempo, else the set tempo, else
        120 BPM, times the two tempo scales (a scale that is not positive counts as 1). */
    static double samplesPerBeatFor (double sampleRate, double effectiveTempo, double setTempo, double tempoScale,
                                     double sequenceTempoScale) noexcept;

    /** The beat within the bar from the metronome's bar phase, which falls from 1 to 0
        over a bar. */
    static double beatFromBarPhase (double barPhase, int beatsPerBar) noexcept;

    //==============================================================================
    // Written by the message thread, read by the audio thread.

    std::atomic<const TuningManager*> tuningManager{ nullptr }; // not owned; null: no temperament
    std::atomic<bool> useCustomTemperament{ false };            // also set and cleared by key changes
    std::atomic<bool> droneForSequence{ false };                // an exercise or drone run is on
    std::atomic<bool> sequenceActive{ false };                  // the metronome plays with the sequence drone
    std::atomic<bool> stopMetronomeAtEnd{ true };               // the run stops the metronome when finished

    //==============================================================================
    // Published by the audio thread.

    std::atomic<bool> finished{ false };        // the timeline has played its repeat count
    std::atomic<int> currentKey{ 0 };           // pitch class 0..11, transposition included
    std::atomic<bool> currentKeySharp{ false }; // spelt with sharps
    std::atomic<bool> currentKeyMinor{ false };
    std::atomic<int> publishedBar{ 0 };           // bar within the cycle (0 for timelines in beats)
    std::atomic<double> publishedPosition{ 0.0 }; // beat within the bar, or within the cycle for timelines in beats
    std::atomic<double> publishedLength{ 0.0 };   // cycle length in beats
    std::atomic<int> totalBars{ 1 };              // cycle length in the metronome's bars
    std::atomic<int> cycleIndex{ 0 };             // the cycle being played

    /** Guards the sequencer's own timeline and the playing state. processBlock()
        try-locks it; never call processBlock() while holding it. */
    std::mutex lock;

private:
    enum class VoiceState
    {
        free,
        sounding,
        startPending, // start() was busy: asked again next block
        stopPending   // stop() was busy: asked again next block
    };

    /** What the sequencer remembers of a note it has started. */
    struct NoteData
    {
        DroneNotePos position; // start within the timeline
        DroneNote note;        // as the timeline holds it
        bool fixedPitch = false;
        double startBeats = 0.0; // on the metronome side
        double endBeats = 0.0;
        float pitch = 0.0f; // sounding pitch before temperament: note + transposition
        float startVelocity = 1.0f;
        float velocity = 1.0f;
        float levelDb = 0.0f;
    };

    struct ActiveNote
    {
        std::atomic<int> voiceId{ -1 }; // published; -1 unless sounding or stopping
        VoiceState state = VoiceState::free;
        NoteData data;
    };

    struct Geometry;
    struct Window;

    Geometry measure (const DroneSequence& timeline, int beatsPerBar) const;
    void restart (const DroneSequence& timeline);
    void playSegment (const DroneSequence& timeline, const Geometry& g, const Window& w, double from, double to,
                      const VoiceInterface& voices);
    void setTransposeCycle (int cycle, const DroneSequence& timeline, const Geometry& g, const Window& w, double at,
                            const VoiceInterface& voices);
    void followKey (const DroneSequence& timeline, const DroneNotePos& position, double cycleBase, bool inclusive);
    void startNote (const DroneSequence& timeline, const Geometry& g, const Window& w, const DroneNotePos& position,
                    const DroneNote& note, double startBeats, const VoiceInterface& voices);
    static bool isSameNote (const ActiveNote& entry, const DroneNotePos& position, float note) noexcept;
    ActiveNote* findSounding (const DroneNotePos& position, float note, double atBeats) noexcept;
    ActiveNote* findFreeEntry() noexcept;
    void startVoice (ActiveNote& entry, int sampleOffset, const VoiceInterface& voices);
    void stopVoice (ActiveNote& entry, int sampleOffset, const VoiceInterface& voices);
    void stopEnded (double before, const Window& w, const VoiceInterface& voices);
    void stopAll (int sampleOffset, const VoiceInterface& voices);
    void retryPending (bool sounding, const Window& w, const VoiceInterface& voices);
    void followVelocityShapes (const DroneSequence& timeline, const Geometry& g, const Window& w);
    void publish (const Geometry& g, const Window& w);
    float temperedPitch (float pitch) const noexcept;

    DroneSequence ownSequence; // under `lock`
    bool ownSequenceChanged = false;

    std::array<ActiveNote, maxActiveNotes> activeNotes;

    // Playing state: the audio thread's, under `lock`.
    const DroneSequence* lastTimeline = nullptr;
    int lastItemIndex = 0;
    bool windowKnown = false;
    double lastWindowEnd = 0.0; // beats
    int transposeCycle = 0;
    float transposition = 0.0f; // semitones
    bool keyApplied = false;    // currentKey reflects the key change below and the transposition
    bool keyCrossed = false;    // a key change (or none) has been passed since the restart
    bool appliedKeyExists = false;
    DroneNotePos appliedKeyPosition;
    double appliedKeyCycleBase = 0.0;
};
} // namespace KavoAudio
