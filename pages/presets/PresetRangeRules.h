#pragma once

/** What a tap or a swipe on a preset does to the preset range of a group, and
    what must follow. Shared by the preset strip and the group editor, whose rows
    follow the same rules. Pure functions. */
struct PresetRangeRules
{
    /** A group's range; -1 unset. A start with an end of -1 is open to the last preset. */
    struct Range
    {
        int start = -1, end = -1;
        bool operator== (const Range& o) const noexcept { return start == o.start && end == o.end; }
    };

    struct Outcome
    {
        Range range;
        /** Refresh the engine's sequence length and range (no items rebuilt). */
        bool refreshRange = false;
        /** Rebuild every sequence item of the group. */
        bool rebuildAll = false;
        /** The range was set to the one preset: it becomes the sequence index and
            is loaded while the metronome is stopped. */
        bool selectPreset = false;
        /** Auto-advance is switched on. */
        bool switchAutoAdvanceOn = false;
    };

    /** A tap on preset `index` while auto-advance is on and preset `playing` is
        the engine's current one: a tap outside the range, or on the playing preset
        when the range is exactly it, clears the range. Without auto-advance the
        range stays and nothing follows. */
    static Outcome tap (Range range, int index, bool autoAdvance, int playing);

    /** A swipe on preset `index`: the range grows to include it, or becomes that
        one preset (without auto-advance, without a range, or inside a closed range
        of several presets). */
    static Outcome swipe (Range range, int index, bool autoAdvance);

    /** The range menu's entries, in order. */
    enum MenuChoice
    {
        setStart = 0,
        setEnd = 1,
        clear = 2
    };
    static Range fromMenu (Range range, int index, MenuChoice choice);
};
