#include "engine/DroneSequencer.h"

#include "model/TuningManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace KavoAudio
{
// The published fields are read by other threads while the audio thread writes them.
static_assert (std::atomic<double>::is_always_lock_free);
static_assert (std::atomic<int>::is_always_lock_free);
static_assert (std::atomic<const TuningManager*>::is_always_lock_free);

namespace
{
// Consecutive blocks whose positions differ by at most this many samples are one
// continuous run: the metronome's phase and our rounding to whole samples may
// disagree by a sample, and treating that as a jump would start or lose notes.
constexpr double continuityToleranceSamples = 2.0;

// A gap up to this long (about a third of a second at 48 kHz) is a block or two
// skipped while the message thread held the lock: the notes it held are started
// late at the start of the next block instead of being lost. Longer gaps are seeks.
constexpr double maxCatchUpSamples = 16384.0;

// A timeline far shorter than a block would otherwise make one block walk through
// very many cycles; the rest of such a block is left silent.
constexpr int maxSegmentsPerBlock = 64;

// Two pitches closer than this are the same note (fractional MIDI notes).
constexpr float samePitchTolerance = 1.0e-4f;

// Positions this close below a cycle boundary count as on it, so that sums of
// thirds and sixths land in the cycle they were meant for.
constexpr double boundaryTolerance = 1.0e-9;

// A note's level in dB from its velocity: 0..1 spans 40 dB, 3 dB below full scale.
float levelForVelocity (float velocity) noexcept
{
    return velocity * 40.0f - 40.0f - 3.0f;
}

int pitchClass (int key) noexcept
{
    const int r = key % 12;
    return r < 0 ? r + 12 : r;
}

double wholeCycles (double beats, double cycleBeats) noexcept
{
    return std::floor (beats / cycleBeats + boundaryTolerance);
}

double boundaryAfter (double beats, double cycleBeats) noexcept
{
    return (wholeCycles (beats, cycleBeats) + 1.0) * cycleBeats;
}

int toInt (double value) noexcept
{
    return (int)std::clamp (value, (double)std::numeric_limits<int>::min(), (double)std::numeric_limits<int>::max());
}

double noteLengthBeats (const DroneNote& n, int beatsPerBar) noexcept
{
    const double beats = std::isfinite (n.lenBeat) ? std::max (0.0, n.lenBeat) : 0.0;
    return beats + (double)std::max (0, n.lenBar) * beatsPerBar;
}
} // namespace

/** How one timeline lays out over the metronome's beats for the current meter. */
struct DroneSequencer::Geometry
{
    int beatsPerBar = 4;
    int positionBeatsPerBar = 4; // how the timeline's positions count: its bars, or whole beats
    bool barBased = true;
    int totalBars = 1;
    double cycleBeats = 4.0;     // one pass of the timeline
    double lookupBeats = 4.0;    // the span whose positions are looked up (one bar when repeating within it)
    double transposeBeats = 4.0; // one transposition step
    bool transposing = false;
};

/** The beats one block covers, and how they map onto its samples. */
struct DroneSequencer::Window
{
    double blockStart = 0.0; // beat at the block's first sample
    double start = 0.0;      // first beat played: the block start, or earlier when catching up
    double end = 0.0;        // first beat of the next block
    double samplesPerBeat = 1.0;
    int numSamples = 0;

    /** The sample within the block for a beat; beats before the block map to its start. */
    int offsetAt (double beats) const noexcept
    {
        const double samples = std::round ((beats - blockStart) * samplesPerBeat);
        return (int)std::clamp (samples, 0.0, (double)(numSamples - 1));
    }
};

DroneSequencer::DroneSequencer() = default;
DroneSequencer::~DroneSequencer() = default;

void DroneSequencer::setDroneSequence (const DroneSequence& sequence)
{
    DroneSequence copy (sequence);
    {
        std::lock_guard<std::mutex> guard (lock);
        std::swap (ownSequence, copy);
        ownSequenceChanged = true;
    }
    // `copy` now holds the old timeline and is freed here, outside the lock.
}

double DroneSequencer::samplesPerBeatFor (double sampleRate, double effectiveTempo, double setTempo, double tempoScale,
                                          double sequenceTempoScale) noexcept
{
    const double tempo = effectiveTempo > 0.0 ? effectiveTempo : (setTempo > 0.0 ? setTempo : 120.0);
    const double scale = (tempoScale > 0.0 ? tempoScale : 1.0) * (sequenceTempoScale > 0.0 ? sequenceTempoScale : 1.0);
    return sampleRate * 60.0 / (tempo * scale);
}

double DroneSequencer::beatFromBarPhase (double barPhase, int beatsPerBar) noexcept
{
    return (1.0 - barPhase) * std::max (1, beatsPerBar);
}

int DroneSequencer::getActiveVoiceId (int index) const noexcept
{
    if (index < 0 || index >= maxActiveNotes)
        return -1;
    return activeNotes[(size_t)index].voiceId.load();
}

bool DroneSequencer::isSameNote (const ActiveNote& e, const DroneNotePos& position, float note) noexcept
{
    return (e.state == VoiceState::sounding || e.state == VoiceState::startPending) && e.data.position == position &&
           std::abs (e.data.note.note - note) < samePitchTolerance;
}

bool DroneSequencer::alreadyActiveVoice (const DroneNotePos& position, const DroneNote& note) const
{
    return std::any_of (activeNotes.begin(), activeNotes.end(),
                        [&] (const ActiveNote& e) { return isSameNote (e, position, note.note); });
}

//==============================================================================
bool DroneSequencer::processBlock (const BlockClock& clock, const VoiceInterface& voices, const DroneSequence* timeline)
{
    std::unique_lock<std::mutex> guard (lock, std::try_to_lock);
    if (!guard.owns_lock())
        return false;

    const double samplesPerBeat = clock.samplesPerBeat;
    if (clock.numSamples <= 0 || !(samplesPerBeat > 0.0) || !std::isfinite (samplesPerBeat) ||
        !std::isfinite (clock.beat))
        return true;

    const DroneSequence& tl = timeline != nullptr ? *timeline : ownSequence;
    const int beatsPerBar = std::max (1, clock.beatsPerBar);

    Window w;
    w.samplesPerBeat = samplesPerBeat;
    w.numSamples = clock.numSamples;
    w.blockStart = (double)clock.bar * beatsPerBar + std::round (clock.beat * samplesPerBeat) / samplesPerBeat;
    w.start = w.blockStart;
    w.end = w.blockStart + clock.numSamples / samplesPerBeat;

    for (auto& e : activeNotes)
        if (e.state == VoiceState::stopPending)
            stopVoice (e, 0, voices);

    const bool otherTimeline = &tl != lastTimeline || clock.itemIndex != lastItemIndex;
    const bool ownChanged = timeline == nullptr && ownSequenceChanged;
    if (clock.restarted || otherTimeline || ownChanged)
    {
        stopAll (0, voices);
        restart (tl);
        if (clock.restarted)
        {
            windowKnown = false;
        }
        else if (otherTimeline)
        {
            // A new item or timeline begins at its start: notes right at its beginning
            // are played even when the first block seen is already a little past it.
            windowKnown = true;
            lastWindowEnd = 0.0;
        }
    }
    if (timeline == nullptr)
        ownSequenceChanged = false;

    if (windowKnown)
    {
        const double gap = w.start - lastWindowEnd;
        if (std::abs (gap) <= continuityToleranceSamples / samplesPerBeat)
        {
            w.start = lastWindowEnd;
        }
        else if (gap < 0.0)
        {
            // Jumped back: what sounds belongs to a later place.
            stopAll (0, voices);
            keyApplied = false;
        }
        else if (gap <= maxCatchUpSamples / samplesPerBeat)
        {
            w.start = lastWindowEnd;
        }
    }
    w.end = std::max (w.end, w.start);
    windowKnown = true;
    lastWindowEnd = w.end;
    lastTimeline = &tl;
    lastItemIndex = clock.itemIndex;

    const Geometry g = measure (tl, beatsPerBar);
    const bool countInHolds = clock.countInRunning && !clock.countInDrone;
    bool sounding = sequenceActive.load() && droneForSequence.load() && clock.running && clock.usesDrone &&
                    !clock.droneMuted && !countInHolds && !tl.notes.empty() && !finished.load();
    if (!sounding)
        stopAll (0, voices);
    retryPending (sounding, w, voices);

    double from = w.start;
    for (int segment = 0; from < w.end && segment < maxSegmentsPerBlock; ++segment)
    {
        double to = std::min ({ w.end, boundaryAfter (from, g.lookupBeats), boundaryAfter (from, g.cycleBeats) });
        if (g.transposing)
            to = std::min (to, boundaryAfter (from, g.transposeBeats));
        if (!(to > from))
            break;

        const double pass = wholeCycles (from, g.cycleBeats);
        if (!finished.load() && !tl.endless && tl.repeatCount > 0 && pass >= tl.repeatCount)
        {
            finished = true;
            stopAll (w.offsetAt (from), voices);
            sounding = false;
        }
        if (sounding)
        {
            const int cycle = g.transposing ? toInt (wholeCycles (from, g.transposeBeats)) : 0;
            if (cycle != transposeCycle)
                setTransposeCycle (cycle, tl, g, w, from, voices);
            playSegment (tl, g, w, from, to, voices);
        }
        from = to;
    }

    if (sounding)
        followVelocityShapes (tl, g, w);
    publish (g, w);
    return true;
}

DroneSequencer::Geometry DroneSequencer::measure (const DroneSequence& tl, int beatsPerBar) const
{
    Geometry g;
    g.beatsPerBar = beatsPerBar;
    g.barBased = tl.barBased;
    g.positionBeatsPerBar = tl.barBased ? beatsPerBar : 1;

    int bars = 0;
    const double length = tl.lengthBeats > 0.0 && std::isfinite (tl.lengthBeats)
                              ? tl.lengthBeats
                              : tl.getTotalBeatCount (g.positionBeatsPerBar, bars);
    g.totalBars = std::max (1, toInt (std::ceil (length / beatsPerBar - boundaryTolerance)));
    g.cycleBeats = !tl.barBased && tl.lengthBeats > 0.0 ? length : (double)g.totalBars * beatsPerBar;
    g.lookupBeats = tl.repeatWithinBar ? std::min ((double)beatsPerBar, g.cycleBeats) : g.cycleBeats;
    g.transposing = tl.cycleCount > 0 && tl.transposeMode != 0;
    g.transposeBeats = tl.transposeEveryBar ? (double)beatsPerBar : g.cycleBeats;
    return g;
}

void DroneSequencer::restart (const DroneSequence& tl)
{
    transposeCycle = 0;
    transposition = 0.0f;
    keyApplied = false;
    keyCrossed = false;
    finished = false;
    cycleIndex = 0;

    if (tl.keyChanges.empty())
    {
        currentKey = pitchClass (tl.root_key);
        currentKeySharp = false;
        currentKeyMinor = false;
    }
    else
    {
        const auto& first = tl.keyChanges.begin()->second;
        currentKey = pitchClass (first.key);
        currentKeySharp = first.sharp;
        currentKeyMinor = first.minor;
    }
}

void DroneSequencer::playSegment (const DroneSequence& tl, const Geometry& g, const Window& w, double from, double to,
                                  const VoiceInterface& voices)
{
    stopEnded (from, w, voices);

    const double base = wholeCycles (from, g.lookupBeats) * g.lookupBeats;
    const auto first = DroneSequence::normalise ({ 0, from - base }, g.positionBeatsPerBar);
    const auto last = DroneSequence::normalise ({ 0, to - base }, g.positionBeatsPerBar);

    followKey (tl, first, base, true);
    for (auto it = tl.notes.lower_bound (first), end = tl.notes.lower_bound (last); it != end; ++it)
    {
        followKey (tl, it->first, base, true);
        const double startBeats = base + DroneSequence::toBeats (it->first, g.positionBeatsPerBar);
        startNote (tl, g, w, it->first, it->second, startBeats, voices);
    }
    followKey (tl, last, base, false);

    stopEnded (to, w, voices);
}

void DroneSequencer::setTransposeCycle (int cycle, const DroneSequence& tl, const Geometry& g, const Window& w,
                                        double at, const VoiceInterface& voices)
{
    transposeCycle = cycle;
    const float next = g.transposing ? tl.computeTransposeForCycleIndex (cycle) : 0.0f;
    const float delta = next - transposition;
    transposition = next;
    keyApplied = false;
    if (std::abs (delta) < samePitchTolerance)
        return;

    // Notes that go on sounding into the new cycle move with it. The set is taken
    // first so that a note restarted into a later entry is not moved twice.
    uint32_t moving = 0;
    for (size_t i = 0; i < activeNotes.size(); ++i)
    {
        auto& e = activeNotes[i];
        if (e.data.fixedPitch)
            continue;
        if (e.state == VoiceState::startPending)
            e.data.pitch += delta;
        else if (e.state == VoiceState::sounding && e.data.endBeats > at)
            moving |= 1u << i;
    }

    const int offset = w.offsetAt (at);
    for (size_t i = 0; i < activeNotes.size(); ++i)
    {
        if ((moving & (1u << i)) == 0)
            continue;
        auto& e = activeNotes[i];
        NoteData data = e.data;
        data.pitch += delta;
        stopVoice (e, offset, voices);
        ActiveNote* target = e.state == VoiceState::free ? &e : findFreeEntry();
        if (target == nullptr)
            continue;
        target->data = data;
        startVoice (*target, offset, voices);
    }
}

void DroneSequencer::followKey (const DroneSequence& tl, const DroneNotePos& position, double cycleBase, bool inclusive)
{
    auto it = inclusive ? tl.keyChanges.upper_bound (position) : tl.keyChanges.lower_bound (position);
    const bool exists = it != tl.keyChanges.begin();
    DroneNotePos keyPosition;
    KeyChange change;
    if (exists)
    {
        --it;
        keyPosition = it->first;
        change = it->second;
    }

    const bool crossed = !keyCrossed || exists != appliedKeyExists ||
                         (exists && (keyPosition != appliedKeyPosition || cycleBase != appliedKeyCycleBase));
    if (keyApplied && !crossed)
        return;

    const float shift = tl.fixedKey ? 0.0f : transposition;
    currentKey = pitchClass ((int)std::lround ((exists ? change.key : tl.root_key) + shift));
    currentKeySharp = exists && change.sharp;
    currentKeyMinor = exists && change.minor;
    if (crossed && exists)
    {
        if (change.temp_over == 1)
            useCustomTemperament = false;
        else if (change.temp_over == 2)
            useCustomTemperament = true;
    }

    keyApplied = true;
    keyCrossed = true;
    appliedKeyExists = exists;
    appliedKeyPosition = keyPosition;
    appliedKeyCycleBase = cycleBase;
}

void DroneSequencer::startNote (const DroneSequence& tl, const Geometry& g, const Window& w,
                                const DroneNotePos& position, const DroneNote& note, double startBeats,
                                const VoiceInterface& voices)
{
    if (note.isRest() || note.muted || !std::isfinite (note.note))
        return;
    const double length = noteLengthBeats (note, g.beatsPerBar);
    const double endBeats = startBeats + length;
    // Nothing to sound, or caught up after it had already ended.
    if (!(length > 0.0) || endBeats <= w.blockStart)
        return;

    // Found again as the timeline repeats (a held note through its cycles) or by a
    // second scan of the same place: it sounds already, so it only lasts longer.
    if (auto* e = findSounding (position, note.note, startBeats))
    {
        e->data.endBeats = std::max (e->data.endBeats, endBeats);
        return;
    }

    // A voice started without an entry could never be stopped: with a full table
    // the note is left out.
    ActiveNote* e = findFreeEntry();
    if (e == nullptr)
        return;

    DynamicsChange dynamics;
    float dynamicsValue = -1.0f;
    tl.getDynamicsDerivedStateAt (position, g.positionBeatsPerBar, dynamics, dynamicsValue);

    NoteData& d = e->data;
    d.position = position;
    d.note = note;
    d.fixedPitch = note.fermata && tl.fixedPitchHeldNotes;
    d.startBeats = startBeats;
    d.endBeats = endBeats;
    d.pitch = note.note + (d.fixedPitch ? 0.0f : transposition);
    d.startVelocity = note.velocity >= 0.0f ? note.velocity : (dynamicsValue >= 0.0f ? dynamicsValue : 1.0f);
    d.velocity = d.startVelocity;
    d.levelDb = levelForVelocity (d.velocity);
    startVoice (*e, w.offsetAt (startBeats), voices);
}

DroneSequencer::ActiveNote* DroneSequencer::findSounding (const DroneNotePos& position, float note,
                                                          double atBeats) noexcept
{
    for (auto& e : activeNotes)
        if (isSameNote (e, position, note) && e.data.endBeats > atBeats)
            return &e;
    return nullptr;
}

DroneSequencer::ActiveNote* DroneSequencer::findFreeEntry() noexcept
{
    for (auto& e : activeNotes)
        if (e.state == VoiceState::free)
            return &e;
    return nullptr;
}

void DroneSequencer::startVoice (ActiveNote& e, int sampleOffset, const VoiceInterface& voices)
{
    const int id =
        voices.start ? voices.start (temperedPitch (e.data.pitch), e.data.levelDb, e.data.velocity, sampleOffset) : -1;
    if (id >= 0)
    {
        e.state = VoiceState::sounding;
        e.voiceId = id;
    }
    else
    {
        e.state = id == VoiceInterface::busy ? VoiceState::startPending : VoiceState::free;
        e.voiceId = -1;
    }
}

void DroneSequencer::stopVoice (ActiveNote& e, int sampleOffset, const VoiceInterface& voices)
{
    if (e.state == VoiceState::sounding || e.state == VoiceState::stopPending)
    {
        if (voices.stop && !voices.stop (e.voiceId.load(), sampleOffset))
        {
            e.state = VoiceState::stopPending;
            return;
        }
    }
    e.state = VoiceState::free;
    e.voiceId = -1;
}

void DroneSequencer::stopEnded (double before, const Window& w, const VoiceInterface& voices)
{
    for (auto& e : activeNotes)
        if ((e.state == VoiceState::sounding || e.state == VoiceState::startPending) && e.data.endBeats < before)
            stopVoice (e, w.offsetAt (e.data.endBeats), voices);
}

void DroneSequencer::stopAll (int sampleOffset, const VoiceInterface& voices)
{
    for (auto& e : activeNotes)
        if (e.state == VoiceState::sounding || e.state == VoiceState::startPending)
            stopVoice (e, sampleOffset, voices);
}

void DroneSequencer::retryPending (bool sounding, const Window& w, const VoiceInterface& voices)
{
    for (auto& e : activeNotes)
    {
        if (e.state != VoiceState::startPending)
            continue;
        if (sounding && e.data.endBeats > w.blockStart)
            startVoice (e, 0, voices);
        else
            e.state = VoiceState::free;
    }
}

void DroneSequencer::followVelocityShapes (const DroneSequence& tl, const Geometry& g, const Window& w)
{
    constexpr float shapeTolerance = 1.0e-5f;
    constexpr float levelTolerance = 1.0e-7f;

    const double base = wholeCycles (w.end, g.lookupBeats) * g.lookupBeats;
    DynamicsChange dynamics;
    float dynamicsValue = -1.0f;
    tl.getDynamicsDerivedStateAt (DroneSequence::normalise ({ 0, w.end - base }, g.positionBeatsPerBar),
                                  g.positionBeatsPerBar, dynamics, dynamicsValue);

    for (auto& e : activeNotes)
    {
        if (e.state != VoiceState::sounding)
            continue;
        auto& d = e.data;
        const double span = d.endBeats - d.startBeats;
        const float r = span > 0.0 ? (float)std::clamp ((w.end - d.startBeats) / span, 0.0, 1.0) : 1.0f;
        const float mid = d.note.midVelocity;
        const float last = d.note.endVelocity;

        if (r < 0.5f && mid >= 0.0f && std::abs (mid - d.startVelocity) > shapeTolerance)
            d.velocity = d.startVelocity + (mid - d.startVelocity) * r * 2.0f;
        else if (r >= 0.5f && mid >= 0.0f && last >= 0.0f && std::abs (last - mid) > shapeTolerance)
            d.velocity = mid + (last - mid) * (r - 0.5f) * 2.0f;
        else if (d.note.velocity < 0.0f && dynamicsValue >= 0.0f)
            d.velocity = dynamicsValue;

        const float level = levelForVelocity (d.velocity);
        if (std::abs (level - d.levelDb) > levelTolerance)
            d.levelDb = level;
    }
}

void DroneSequencer::publish (const Geometry& g, const Window& w)
{
    const double pass = wholeCycles (w.blockStart, g.cycleBeats);
    const double inCycle = std::max (0.0, w.blockStart - pass * g.cycleBeats);
    if (g.barBased)
    {
        const int bar = std::clamp (toInt (std::floor (inCycle / g.beatsPerBar)), 0, g.totalBars - 1);
        publishedBar = bar;
        publishedPosition = std::max (0.0, inCycle - (double)bar * g.beatsPerBar);
    }
    else
    {
        publishedBar = 0;
        publishedPosition = inCycle;
    }
    publishedLength = g.cycleBeats;
    totalBars = g.totalBars;
    cycleIndex = std::max (0, toInt (pass)); // a count-in before the timeline counts as its first cycle
}

float DroneSequencer::temperedPitch (float pitch) const noexcept
{
    const auto* tuning = tuningManager.load();
    if (tuning == nullptr || !useCustomTemperament.load())
        return pitch;
    return tuning->applyTemperament (pitch, (float)currentKey.load());
}
} // namespace KavoAudio
