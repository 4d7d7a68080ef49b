// What taps, swipes and the range menu do to a group's preset range.
#include "pages/presets/PresetRangeRules.h"

#include <gtest/gtest.h>

using R = PresetRangeRules;

// A tap keeps a range that contains the preset, and drops it otherwise. Tapping the playing preset
// asks for a refresh even when the range stays, as with 3 in 2..5, and clears a range made of that
// preset alone.
TEST (PresetRangeRules, TapsKeepTheRangeOnlyForAPresetInsideItThatIsNotPlaying)
{
    // The open range is compared literally: 5 is not at or below an end of -1, so it counts as
    // outside and 3..-1 is cleared.
    const struct
    {
        const char* what;
        R::Range range;
        int index;
        bool autoAdvance;
        int playing;
        R::Range expected;
        bool refresh;
    } cases[] = {
        { "auto-advance off", { 2, 5 }, 3, false, 0, { 2, 5 }, false },
        { "inside, not playing", { 2, 5 }, 4, true, 1, { 2, 5 }, false },
        { "outside", { 2, 5 }, 7, true, 1, {}, true },
        { "the playing preset inside", { 2, 5 }, 3, true, 3, { 2, 5 }, true },
        { "the playing preset that is the range", { 4, 4 }, 4, true, 4, {}, true },
        { "the playing preset past the range", { 2, 5 }, 6, true, 6, {}, true },
        { "an open range counts its end as -1", { 3, -1 }, 5, true, 1, {}, true },
        { "no range", {}, 2, true, 0, {}, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto out = R::tap (c.range, c.index, c.autoAdvance, c.playing);
        EXPECT_EQ (out.range, c.expected);
        EXPECT_EQ (out.refreshRange, c.refresh);
        EXPECT_FALSE (out.rebuildAll || out.selectPreset || out.switchAutoAdvanceOn);
    }
}

// With auto-advance off, the old range is ignored and the swiped preset becomes the whole range.
// With it on, a preset outside stretches the range and one inside replaces it.
TEST (PresetRangeRules, SwipesGrowTheRangeOrMakeItTheOnePreset)
{
    // A missing end is taken to equal the one that is set: 3..-1 acts as 3..3, so swiping 1 gives
    // 1..3. Only the results of a single new preset select it.
    const struct
    {
        const char* what;
        R::Range range;
        int index;
        bool autoAdvance;
        R::Range expected;
        bool select;
    } cases[] = {
        { "past the end", { 2, 5 }, 7, true, { 2, 7 }, false },
        { "before the start", { 2, 5 }, 0, true, { 0, 5 }, false },
        { "inside", { 2, 5 }, 3, true, { 3, 3 }, true },
        { "auto-advance off", { 2, 5 }, 4, false, { 4, 4 }, true },
        { "no range", {}, 6, true, { 6, 6 }, true },
        { "one preset, later", { 3, 3 }, 5, true, { 3, 5 }, false },
        { "one preset, earlier", { 3, 3 }, 1, true, { 1, 3 }, false },
        { "open range, earlier", { 3, -1 }, 1, true, { 1, 3 }, false },
        { "open range, later", { 3, -1 }, 8, true, { 3, 8 }, false },
        { "only an end, earlier", { -1, 4 }, 2, true, { 2, 4 }, false },
        { "only an end, later", { -1, 4 }, 6, true, { 4, 6 }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto out = R::swipe (c.range, c.index, c.autoAdvance);
        EXPECT_EQ (out.range, c.expected);
        EXPECT_EQ (out.selectPreset, c.select);
        EXPECT_TRUE (out.rebuildAll);
        EXPECT_EQ (out.switchAutoAdvanceOn, !c.autoAdvance);
    }
}

// The other end moves only if the two would cross: an end of 1 under a start of 2 gives 1..1. An
// unset start of -1 is already below 3, so it stays unset.
TEST (PresetRangeRules, TheMenuSetsOneEndAndPullsTheOtherAlong)
{
    EXPECT_EQ (R::fromMenu ({ 2, 4 }, 6, R::setStart), (R::Range{ 6, 6 }));
    EXPECT_EQ (R::fromMenu ({ 2, 5 }, 3, R::setStart), (R::Range{ 3, 5 }));
    EXPECT_EQ (R::fromMenu ({ 2, 4 }, 1, R::setEnd), (R::Range{ 1, 1 }));
    EXPECT_EQ (R::fromMenu ({ 2, 4 }, 7, R::setEnd), (R::Range{ 2, 7 }));
    EXPECT_EQ (R::fromMenu ({}, 3, R::setEnd), (R::Range{ -1, 3 }));
    EXPECT_EQ (R::fromMenu ({ 2, 4 }, 3, R::clear), (R::Range{}));
}
