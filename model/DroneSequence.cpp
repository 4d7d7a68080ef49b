/*
 * Keeps a timeline's notes, key changes and dynamics in maps ordered by position, and answers what
 * is in force at a position, how long the timeline is and how far a cycle is transposed.
 * Insertions and lookups first pass the position through normalise(), so equal places get equal
 * keys; this holds only while callers give the same beats per bar each time. Held notes depend on
 * each other: inserting one may shorten those before it.
 */
#include "model/DroneSequence.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace KavoAudio
{
namespace
{
// Two pitches closer than this are the same note (pitches are fractional MIDI notes).
constexpr float samePitchTolerance = 1.0e-4f;

// A beat this close to a whole number counts as that number when rounding lengths up,
// so that sums of thirds and sixths do not spill into the next beat.
constexpr double wholeBeatTolerance = 1.0e-9;

// Eight entries for seven degrees: the last is the period, which is also the first degree of the
// next octave.
constexpr std::array<float, 8> majorScaleCents{ 0.0f, 200.0f, 400.0f, 500.0f, 700.0f, 900.0f, 1100.0f, 1200.0f };

// Keeps a zero or negative bar length out of the divisions in normalise() and getTotalBeatCount().
int clampBeatsPerBar (int beatsPerBar) noexcept
{
    return std::max (1, beatsPerBar);
}

double lengthInBeats (const DroneNote& n, int beatsPerBar) noexcept
{
    const double beats = std::isfinite (n.lenBeat) ? std::max (0.0, n.lenBeat) : 0.0;
    return beats + (double)std::max (0, n.lenBar) * beatsPerBar;
}

// The % operator keeps the sign of the dividend, so -1 % 12 is -1 and becomes 11 here.
int positiveModulo (int value, int modulus) noexcept
{
    const int r = value % modulus;
    return r < 0 ? r + modulus : r;
}

/** Folds a semitone offset into -5 .. +6, the nearest transposition of its pitch class. */
int foldNearOriginal (int semitones) noexcept
{
    const int pitchClass = positiveModulo (semitones, 12);
    return pitchClass > 6 ? pitchClass - 12 : pitchClass;
}
} // namespace

double DroneSequence::toBeats (const DroneNotePos& position, int beatsPerBar) noexcept
{
    return (double)position.posBar * clampBeatsPerBar (beatsPerBar) +
           (std::isfinite (position.posBeat) ? position.posBeat : 0.0);
}

DroneNotePos DroneSequence::normalise (const DroneNotePos& position, int beatsPerBar) noexcept
{
    const double barLength = clampBeatsPerBar (beatsPerBar);
    DroneNotePos p = position;
    if (!std::isfinite (p.posBeat))
        p.posBeat = 0.0;
    if (p.posBeat >= 0.0 && p.posBeat < barLength)
        return p;

    // Rounding down also handles negative beats: in bars of 4, bar 2 beat -1 gives -1 whole bars,
    // hence bar 1 beat 3.
    const double wholeBars = std::floor (p.posBeat / barLength);
    const double bar = std::clamp (p.posBar + wholeBars, (double)std::numeric_limits<int>::min(),
                                   (double)std::numeric_limits<int>::max());
    p.posBar = (int)bar;
    // For a tiny negative beat the subtraction can round up to exactly the bar length. The upper
    // bound keeps the result just below it, as the ordering of positions requires.
    p.posBeat = std::clamp (p.posBeat - wholeBars * barLength, 0.0, std::nextafter (barLength, 0.0));
    return p;
}

bool DroneSequence::insertNote (const DroneNotePos& position, const DroneNote& note, int beatsPerBar)
{
    if ((int)notes.size() >= maxNotes || !std::isfinite (note.note) || !std::isfinite (position.posBeat))
        return false;

    const auto pos = normalise (position, beatsPerBar);
    const auto range = notes.equal_range (pos);
    // Held and ordinary notes of one pitch may share a position, so both the kind and the pitch
    // must match for a duplicate.
    for (auto it = range.first; it != range.second; ++it)
        if (it->second.fermata == note.fermata && std::abs (it->second.note - note.note) < samePitchTolerance)
            return false;

    // Lengths and velocities that are not numbers would never end or never sound right.
    auto inserted = note;
    inserted.lenBeat = std::isfinite (note.lenBeat) ? std::clamp (note.lenBeat, 0.0, heldNoteBeats) : 0.0;
    inserted.lenBar = std::max (0, note.lenBar);
    for (auto* v : { &inserted.velocity, &inserted.midVelocity, &inserted.endVelocity })
        if (!std::isfinite (*v))
            *v = -1.0f;
    if (note.fermata)
    {
        const int bpb = clampBeatsPerBar (beatsPerBar);
        const double start = toBeats (pos, bpb);

        // The search starts at the position itself, so a held note already there is found first
        // and the new one copies its length; the two then end together.
        auto next = std::find_if (notes.lower_bound (pos), notes.end(), [] (auto& n) { return n.second.fermata; });
        inserted.lenBar = 0;
        if (next == notes.end())
        {
            inserted.lenBeat = heldNoteBeats;
        }
        else if (next->first == pos)
        {
            inserted.lenBeat = next->second.lenBeat;
            inserted.lenBar = next->second.lenBar;
        }
        else
        {
            inserted.lenBeat = toBeats (next->first, bpb) - start;
        }

        // Stops before the notes at this position, which keep their shared length. In bars of 4, a
        // held note at bar 0 is cut to 8 beats when another is inserted at bar 2.
        for (auto it = notes.begin(); it != range.first; ++it)
        {
            auto& held = it->second;
            const double heldStart = toBeats (it->first, bpb);
            if (held.fermata && heldStart + lengthInBeats (held, bpb) > start)
            {
                held.lenBeat = start - heldStart;
                held.lenBar = 0;
            }
        }
    }

    // The hint places the note after those already at this position, so notes of equal position
    // stay in the order they were inserted.
    notes.emplace_hint (range.second, pos, inserted);
    return true;
}

bool DroneSequence::insertKeyChange (const DroneNotePos& position, int beatsPerBar, const KeyChange& keyChange)
{
    const auto pos = normalise (position, beatsPerBar);
    // Overwriting does not add an entry, so it works even when the map is full.
    if (auto it = keyChanges.find (pos); it != keyChanges.end())
    {
        if (it->second == keyChange)
            return false;
        it->second = keyChange;
        return true;
    }

    KeyChange inForce;
    if (getKeyStateAt (pos, beatsPerBar, inForce) && inForce == keyChange)
        return false;
    if ((int)keyChanges.size() >= maxKeyChanges)
        return false;
    keyChanges.emplace (pos, keyChange);
    return true;
}

bool DroneSequence::getKeyStateAt (const DroneNotePos& position, int beatsPerBar, KeyChange& out) const
{
    // upper_bound gives the first change after the position, so the one before it is the last at
    // or before it.
    auto it = keyChanges.upper_bound (normalise (position, beatsPerBar));
    if (it == keyChanges.begin())
        return false;
    out = std::prev (it)->second;
    return true;
}

void DroneSequence::getDynamicsDerivedStateAt (const DroneNotePos& position, int beatsPerBar, DynamicsChange& change,
                                               float& value) const
{
    value = -1.0f;
    auto it = dynamics.upper_bound (normalise (position, beatsPerBar));
    if (it == dynamics.begin())
        return;
    change = std::prev (it)->second;
    // With a value that is not finite, `change` has been filled in even though `value` reports -1.
    value = std::isfinite (change.value) ? change.value : -1.0f;
}

double DroneSequence::getTotalBeatCount (int beatsPerBar, int& bars) const
{
    bars = 0;
    if (notes.empty())
        return 0.0;

    const int bpb = clampBeatsPerBar (beatsPerBar);
    const auto lastPosition = notes.rbegin()->first;
    const double start = toBeats (lastPosition, bpb);
    double end = start;
    for (auto [it, last] = notes.equal_range (lastPosition); it != last; ++it)
        end = std::max (end, start + lengthInBeats (it->second, bpb));

    // Bounded so that the bar count below always fits an int.
    const double total = std::clamp (std::ceil (end - wholeBeatTolerance), 0.0, 1.0e12);
    // Nine beats in bars of 4 give 3 bars.
    bars = (int)std::min ((double)std::numeric_limits<int>::max(), std::ceil (total / bpb));
    return total;
}

float DroneSequence::computeTransposeForCycleIndex (int cycle) const
{
    if (cycle <= 0)
        return 0.0f;

    const int octaveLimit = std::max (1, transposeOctaveLimit);
    switch (transposeMode)
    {
    case 1:
    {
        if (transposeValue == 0)
            return 0.0f;
        const int span = octaveLimit * 12;
        // Division rounded up: a value of 5 over one octave gives (12 + 4) / 5 = 3 steps, so the
        // cycles run 0, 5, 10 and then 0 again. A negative value runs downwards.
        const int steps = std::max (1, (span + std::abs (transposeValue) - 1) / std::abs (transposeValue));
        return (float)((cycle % steps) * transposeValue);
    }
    case 2:
    {
        const bool useMajor = transposeScaleSize < 2;
        const float* cents = useMajor ? majorScaleCents.data() : transposeScaleCents.data();
        const int degrees = (useMajor ? (int)majorScaleCents.size() : transposeScaleSize) - 1;
        const float period = cents[degrees];
        // The period is not a step of its own. With the major scale and two octaves, cycle 9 is
        // octave 1, degree 2, which is 16 semitones; cycle 14 is back at 0.
        const int step = cycle % (degrees * octaveLimit);
        const int octave = step / degrees;
        const int degree = step % degrees;
        if (transposeValue >= 0)
            return (octave * period + cents[degree]) / 100.0f;
        // Going down reads the scale from its top: in the major scale degree 1 is 1100 - 1200 =
        // -100 cents, one semitone below the start.
        const float below = degree == 0 ? 0.0f : cents[degrees - degree] - period;
        return (below - octave * period) / 100.0f;
    }
    case 3:
    {
        const int interval = transposeValue >= 0 ? 7 : 5;
        // Reducing the cycle first keeps the product small. Going up, cycle 1 gives 7, folded to
        // -5, and cycle 2 gives 14, folded to 2.
        return (float)foldNearOriginal ((cycle % 12) * interval);
    }
    default:
        return 0.0f;
    }
}

// The playback options and the transposition scale are left as they are.
void DroneSequence::clearEvents() noexcept
{
    notes.clear();
    keyChanges.clear();
    dynamics.clear();
}

void DroneSequence::setTransposeScale (const float* cents, int count) noexcept
{
    // Reset before the checks, so a refused scale brings back the major scale rather than keeping
    // the previous one.
    transposeScaleSize = 0;
    if (cents == nullptr || count < 2 || count > maxTransposeScaleSteps + 1)
        return;
    for (int i = 0; i < count; ++i)
        if (!std::isfinite (cents[i]))
            return;
    if (!(cents[count - 1] > 0.0f))
        return;

    std::copy (cents, cents + count, transposeScaleCents.begin());
    transposeScaleSize = count;
}
} // namespace KavoAudio
