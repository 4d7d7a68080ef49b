/*
 * Turns an item's tempo entries into a sorted array of regions with their tempos worked out in
 * advance, then answers which tempo law holds at a beat. setUp sorts and resolves the regions;
 * segmentAt and stepsByTime look up the governing one through regionAt, and valueAt gives its
 * tempo. The queries change nothing, so the caller must count time-based steps itself and pass the
 * count in.
 */
#include "engine/MetroTempoProgram.h"

#include <algorithm>

namespace KavoAudio
{
double MetroTempoProgram::clampTempo (double bpm) noexcept
{
    // Tested first because std::clamp would let a NaN through; an infinite tempo also becomes 120
    // rather than the nearer bound.
    if (!std::isfinite (bpm))
        return 120.0;
    return std::clamp (bpm, minTempo, maxTempo);
}

void MetroTempoProgram::setConstant (double tempo) noexcept
{
    numRegions = 0;
    before = clampTempo (tempo);
    minLimit = minTempo;
    maxLimit = maxTempo;
    timeStep = 0.0;
    stopOnLimit = false;
}

void MetroTempoProgram::setUp (const MetroState& item, std::int64_t itemBeats, double carriedTempo) noexcept
{
    // Clears the regions of an earlier item and sets `before`, from which the resolving loop below
    // starts.
    setConstant (carriedTempo);
    minLimit = std::isfinite (item.minTempoLimit) ? std::clamp (item.minTempoLimit, minTempo, maxTempo) : minTempo;
    // The lower bound is the minLimit just computed, since std::clamp needs its bounds in order:
    // limits of 200 and 100 both end up as 200.
    maxLimit = std::isfinite (item.maxTempoLimit) ? std::clamp (item.maxTempoLimit, minLimit, maxTempo) : maxTempo;
    timeStep = item.useTimeLimit && std::isfinite (item.timeLimit) && item.timeLimit > 0.0 ? item.timeLimit : 0.0;
    stopOnLimit = item.stopOnTempoLimit;

    // Entries in order of where they begin; entries starting together keep their order.
    const int n = std::min ((int)item.tempoItems.size(), maxEntries);
    for (int i = 0; i < n; ++i)
    {
        const auto& e = item.tempoItems[(size_t)i];
        Region r;
        r.kind = e.kind;
        r.entryIndex = i;
        r.length = std::max (0, e.length);
        r.start = std::max (0, e.startBeat);
        // An anchored ramp of 16 beats in a 64-beat item starts at beat 48; one longer than the
        // item starts at 0.
        if (e.kind == TempoMapItem::gradual && e.anchored != 0)
            r.start = std::max<std::int64_t> (0, itemBeats - r.length);
        r.from = std::isfinite (e.startTempo) ? e.startTempo : 0.0;
        r.to = std::isfinite (e.tempo) ? e.tempo : 0.0;
        r.step = std::isfinite (e.tempoStep) ? e.tempoStep : 0.0;

        int at = numRegions++;
        // Insertion sort inside the fixed array, so nothing is allocated. The strict comparison is
        // what keeps entries with equal starts in order.
        while (at > 0 && regions[(size_t)at - 1].start > r.start)
        {
            regions[(size_t)at] = regions[(size_t)at - 1];
            --at;
        }
        regions[(size_t)at] = r;
    }

    // A first ramp with its own start tempo plays that tempo until it begins.
    if (numRegions > 0 && regions[0].kind == TempoMapItem::gradual && regions[0].from > 0.0)
        before = clampTempo (regions[0].from);

    // Must run in beat order, because the tempo a region inherits comes from its predecessor's
    // resolved values. If a ramp from 100 to 140 over 8 beats is cut off at beat 4, the next entry
    // inherits 120.
    for (int i = 0; i < numRegions; ++i)
    {
        auto& r = regions[(size_t)i];
        const double inForce = i == 0 ? before : valueAt (regions[(size_t)i - 1], r.start, 0);
        switch (r.kind)
        {
        case TempoMapItem::gradual:
            r.from = r.from > 0.0 ? clampTempo (r.from) : inForce;
            r.to = r.to > 0.0 ? clampTempo (r.to) : r.from;
            break;
        case TempoMapItem::stepped:
            r.from = r.from > 0.0 ? clampTempo (r.from) : inForce;
            // A period of at least one beat keeps the divisions by r.length in valueAt and
            // segmentAt defined.
            r.length = std::max<std::int64_t> (1, r.length);
            break;
        case TempoMapItem::fixed:
            r.to = r.to > 0.0 ? clampTempo (r.to) : clampTempo (inForce + r.step);
            r.from = r.to;
            break;
        default: // holds the tempo in force
            // Unknown kinds land here too, and become fixed regions at the inherited tempo.
            r.kind = TempoMapItem::fixed;
            r.from = r.to = inForce;
            break;
        }
    }
}

int MetroTempoProgram::regionAt (std::int64_t beat) const noexcept
{
    // Stays -1 before the first region. Where several regions start on the same beat, the last of
    // them wins.
    int found = -1;
    for (int i = 0; i < numRegions && regions[(size_t)i].start <= beat; ++i)
        found = i;
    return found;
}

double MetroTempoProgram::valueAt (const Region& r, std::int64_t beat, int timedSteps) const noexcept
{
    switch (r.kind)
    {
    case TempoMapItem::gradual:
        if (r.length <= 0 || beat >= r.start + r.length)
            return r.to;
        return r.from + (r.to - r.from) * (double)(beat - r.start) / (double)r.length;
    case TempoMapItem::stepped:
    {
        // The first step is taken as the region begins: from 100 with a step of 5 every 4 beats,
        // beats 0 to 3 play 105 and beat 4 plays 110.
        const std::int64_t k = timeStep > 0.0 ? timedSteps : (beat - r.start) / r.length;
        return clampTempo (std::clamp (r.from + (double)(k + 1) * r.step, minLimit, maxLimit));
    }
    default:
        return r.to;
    }
}

bool MetroTempoProgram::stepsByTime (std::int64_t beat) const noexcept
{
    const int i = regionAt (beat);
    return timeStep > 0.0 && i >= 0 && regions[(size_t)i].kind == TempoMapItem::stepped;
}

MetroTempoProgram::Segment MetroTempoProgram::segmentAt (std::int64_t beat, int timedSteps) const noexcept
{
    Segment s;
    const int i = regionAt (beat);
    if (i < 0)
    {
        s.startBeat = 0;
        s.endBeat = numRegions > 0 ? regions[0].start : noEnd;
        s.tempo0 = before;
        return s;
    }

    const auto& r = regions[(size_t)i];
    const std::int64_t next = i + 1 < numRegions ? regions[(size_t)i + 1].start : noEnd;
    s.entryIndex = r.entryIndex;
    s.endBeat = next;
    s.rampFrom = r.from;
    s.rampProgress = 1.0;

    switch (r.kind)
    {
    case TempoMapItem::gradual:
        s.rampTo = r.to;
        if (r.length > 0 && beat < r.start + r.length)
        {
            s.startBeat = r.start;
            // The segment stops where the ramp does, even without a following entry, so the caller
            // has to ask again there to get the flat law.
            s.endBeat = std::min (r.start + r.length, next);
            s.tempo0 = r.from;
            s.slope = (r.to - r.from) / (double)r.length;
            s.rampProgress = (double)(beat - r.start) / (double)r.length;
        }
        else
        {
            // Past its end the ramp leaves a constant law anchored on its last beat, with the
            // slope left at 0.
            s.startBeat = r.start + r.length;
            s.tempo0 = r.to;
        }
        break;
    case TempoMapItem::stepped:
    {
        const std::int64_t k = timeStep > 0.0 ? timedSteps : (beat - r.start) / r.length;
        const double unclamped = r.from + (double)(k + 1) * r.step;
        s.tempo0 = valueAt (r, beat, timedSteps);
        s.rampTo = s.tempo0;
        // Judged on the unclamped tempo, since tempo0 is already held at the limit. From 110 with
        // a step of 5 and a maximum of 120, k = 1 gives exactly 120 and passes; k = 2 gives 125
        // and sets the flag.
        s.leavesLimits = (r.step > 0.0 && unclamped > maxLimit) || (r.step < 0.0 && unclamped < minLimit);
        if (timeStep > 0.0)
        {
            // Steps by time fall on no known beat, so the segment spans the whole region and only
            // tempo0 changes with timedSteps.
            s.startBeat = r.start;
        }
        else
        {
            s.startBeat = r.start + k * r.length;
            s.endBeat = std::min (s.startBeat + r.length, next);
        }
        break;
    }
    default:
        s.startBeat = r.start;
        s.tempo0 = r.to;
        s.rampTo = r.to;
        break;
    }
    return s;
}
} // namespace KavoAudio
