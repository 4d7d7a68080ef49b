#pragma once

#include "engine/MetroState.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace KavoAudio
{
/** How sample time relates to beats over a stretch of constant or linearly changing
    tempo (linear in beats).

    Times are samples in long double. For a constant tempo the time of num/den beats
    is one multiplication and one division of exact values, so a grid of clicks at a
    fixed tempo lands on round(n x 60 x rate / tempo) however long it runs; a ramp is
    the closed-form integral of its tempo curve. */
struct MetroTimeLaw
{
    long double factor = 24000.0L; // samples per beat at 1 BPM: 60 x rate / (beats per tempo beat x scales)
    long double tempo0 = 120.0L;   // BPM at the start of the law
    long double slope = 0.0L;      // BPM gained per beat

    long double samplesFor (std::int64_t num, std::int64_t den) const noexcept
    {
        if (slope == 0.0L)
            return ((long double)num * factor) / (tempo0 * (long double)den);
        return factor / slope * std::log1p (slope * (long double)num / (tempo0 * (long double)den));
    }

    long double samplesForBeats (long double beats) const noexcept
    {
        if (slope == 0.0L)
            return beats * factor / tempo0;
        return factor / slope * std::log1p (slope * beats / tempo0);
    }

    long double beatsFor (long double samples) const noexcept
    {
        if (slope == 0.0L)
            return samples * tempo0 / factor;
        return tempo0 / slope * std::expm1 (samples * slope / factor);
    }

    long double tempoAfter (long double beats) const noexcept { return tempo0 + slope * beats; }

    bool operator== (const MetroTimeLaw&) const = default;
};

/** The tempo of one sequence item across its beats, from its tempo entries and the
    tempo in force when it began. A snapshot: it keeps its own copy of the entries so
    the audio thread may use it while the items change.

    audio thread: no locks, no allocation (every member) */
class MetroTempoProgram
{
public:
    static constexpr int maxEntries = 64;
    static constexpr std::int64_t noEnd = std::numeric_limits<std::int64_t>::max() / 4;
    static constexpr double minTempo = 1.0, maxTempo = 1500.0;

    /** One stretch of a single law, in beats from the item's start. */
    struct Segment
    {
        std::int64_t startBeat = 0; // where this law begins (may lie before the beat asked for)
        std::int64_t endBeat = noEnd;
        double tempo0 = 120.0;     // BPM at startBeat
        double slope = 0.0;        // BPM per beat
        int entryIndex = -1;       // tempo entry in force; -1 before the first
        bool leavesLimits = false; // the stepped change at startBeat would leave the tempo limits
        double rampFrom = 0.0, rampTo = 0.0, rampProgress = 0.0; // the entry in force, both 0 before any

        bool sameLawAs (const Segment& o) const noexcept
        {
            return startBeat == o.startBeat && tempo0 == o.tempo0 && slope == o.slope;
        }
    };

    /** Programs the item: `itemBeats` is its length (placing end-anchored ramps),
        `carriedTempo` the tempo in force before its first entry. */
    void setUp (const MetroState& item, std::int64_t itemBeats, double carriedTempo) noexcept;
    /** No entries: the carried tempo throughout. */
    void setConstant (double tempo) noexcept;

    /** The law in force at `beat`. `timedSteps` counts the steps a time-based stepped
        change has taken so far. */
    Segment segmentAt (std::int64_t beat, int timedSteps = 0) const noexcept;

    /** Whether the entry in force at `beat` steps by time rather than by beats. */
    bool stepsByTime (std::int64_t beat) const noexcept;
    double getTimeStepSeconds() const noexcept { return timeStep; }
    bool stopsOnLimit() const noexcept { return stopOnLimit; }

    static double clampTempo (double bpm) noexcept;

private:
    struct Region
    {
        int kind = TempoMapItem::fixed;
        int entryIndex = -1;
        std::int64_t start = 0;
        std::int64_t length = 0; // ramp length or step period, beats
        double from = 0.0, to = 0.0, step = 0.0;
    };

    double valueAt (const Region& r, std::int64_t beat, int timedSteps) const noexcept;
    int regionAt (std::int64_t beat) const noexcept;

    std::array<Region, maxEntries> regions{};
    int numRegions = 0;
    double before = 120.0; // tempo before the first region
    double minLimit = minTempo, maxLimit = maxTempo;
    double timeStep = 0.0; // seconds between the steps of a stepped change, 0: by beats
    bool stopOnLimit = false;
};
} // namespace KavoAudio
