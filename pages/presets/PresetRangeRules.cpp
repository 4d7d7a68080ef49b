/*
 * Works out how a tap, a swipe or a menu choice changes a preset range, without touching any state
 * itself. Ranges come in by value, and tap and swipe return the new one together with flags for
 * the work the caller must then do; the menu returns the range alone.
 */
#include "pages/presets/PresetRangeRules.h"

PresetRangeRules::Outcome PresetRangeRules::tap (Range range, int index, bool autoAdvance, int playing)
{
    Outcome out;
    out.range = range;
    if (!autoAdvance)
        return out;

    // The stored values compare as signed numbers: an unset end counts as -1, so
    // a tap inside an open range also clears it.
    const bool inside = range.start <= index && index <= range.end;
    // A tap on the playing preset asks for a refresh even when the range stays: with {2, 5} and 3
    // playing, tapping 3 keeps {2, 5}.
    if (index == playing)
    {
        const bool exactlyThis = range.start == index && range.end == index;
        if (exactlyThis || index > range.end || index < range.start)
            out.range = {};
        out.refreshRange = true;
    }
    else if (!inside)
    {
        out.range = {};
        out.refreshRange = true;
    }
    return out;
}

PresetRangeRules::Outcome PresetRangeRules::swipe (Range range, int index, bool autoAdvance)
{
    Outcome out;
    out.rebuildAll = true;
    out.switchAutoAdvanceOn = !autoAdvance;
    auto& [s, e] = out.range;
    s = range.start;
    e = range.end;

    auto single = [&]
    {
        s = e = index;
        out.selectPreset = true;
    };

    // From {4, 4}, a swipe on 7 gives {4, 7} and one on 2 gives {2, 4}; from {2, 6}, a swipe on 4
    // gives {4, 4}.
    if (!autoAdvance || (s < 0 && e < 0))
        single();
    else if (s >= 0 && (e < 0 || e == s))
    {
        if (index >= s)
            e = index;
        else
        {
            e = s;
            s = index;
        }
    }
    else if (s < 0) // only an end
    {
        if (index <= e)
            s = index;
        else
        {
            s = e;
            e = index;
        }
    }
    else if (index > e)
        e = index;
    else if (index < s)
        s = index;
    else
        single();
    return out;
}

PresetRangeRules::Range PresetRangeRules::fromMenu (Range range, int index, MenuChoice choice)
{
    switch (choice)
    {
    // The end is pulled along so it never lies before the start: start 5 on {2, 3}, or on an unset
    // range, gives {5, 5}.
    case setStart:
        range.start = index;
        if (range.end < index)
            range.end = index;
        return range;
    case setEnd:
        range.end = index;
        // An unset start of -1 is below the index and stays, so the range then has only an end.
        if (index < range.start)
            range.start = index;
        return range;
    case clear:
        break;
    }
    return {};
}
