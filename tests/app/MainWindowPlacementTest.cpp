/*
 * Checks where the main window is placed from its stored bounds and the usable area of a display.
 * Each row of one table is an independent case, passed to a function that needs no real window or
 * display.
 */
#include "app/MainWindowPlacement.h"

#include <gtest/gtest.h>

namespace
{
using R = juce::Rectangle<int>;

struct PlacementCase
{
    const char* what;
    // Empty when there is no settings file, which is different from stored bounds of zero size.
    std::optional<R> stored;
    R area;
    R expected;
};

// The user area of a 1440 x 900 display below a 25 px panel, and one that does not
// start at the origin (a second display to the right).
const R laptop{ 0, 25, 1440, 875 };
const R shifted{ 1920, 0, 1280, 1000 };

const PlacementCase placementCases[] = {
    { "no settings file: first-start size, centred", std::nullopt, laptop, { 520, 162, 400, 600 } },
    { "no settings file on a shifted display", std::nullopt, shifted, { 2360, 200, 400, 600 } },
    { "wider and taller, wider in proportion: full width", R{ 10, 10, 3000, 1500 }, laptop, { 0, 102, 1440, 720 } },
    { "taller in proportion: full height", R{ 10, 10, 1000, 2000 }, laptop, { 501, 25, 438, 875 } },
    { "only wider: shrinks too, keeping its proportions", R{ 0, 30, 2880, 400 }, laptop, { 0, 362, 1440, 200 } },
    { "only taller", R{ 0, 30, 400, 1750 }, laptop, { 620, 25, 200, 875 } },
    { "exactly the area's size stays", R{ 0, 25, 1440, 875 }, laptop, { 0, 25, 1440, 875 } },
    { "beyond the right edge: moved back, size kept", R{ 1300, 100, 400, 600 }, laptop, { 1040, 100, 400, 600 } },
    { "below the bottom edge", R{ 100, 700, 400, 600 }, laptop, { 100, 300, 400, 600 } },
    { "beyond both edges", R{ 1300, 700, 400, 600 }, laptop, { 1040, 300, 400, 600 } },
    { "left of the area: not moved", R{ -300, 100, 400, 600 }, laptop, { -300, 100, 400, 600 } },
    { "above the area: not moved", R{ 100, -50, 400, 600 }, laptop, { 100, -50, 400, 600 } },
    { "inside: unchanged", R{ 100, 100, 400, 600 }, laptop, { 100, 100, 400, 600 } },
    { "right edge on a shifted display", R{ 3000, 0, 400, 600 }, shifted, { 2800, 0, 400, 600 } },
    { "area of zero size: stored bounds kept",
      R{ 5000, 5000, 3000, 1500 },
      R{ 0, 0, 0, 0 },
      { 5000, 5000, 3000, 1500 } },
    { "window of zero size: first-start size", R{ 100, 100, 0, 0 }, laptop, { 520, 162, 400, 600 } },
    { "window of zero height: first-start size", R{ 100, 100, 800, 0 }, laptop, { 520, 162, 400, 600 } },
};

TEST (MainWindowPlacement, FitsStoredBoundsToTheDisplay)
{
    // The description is printed on failure, and the remaining rows still run.
    for (const auto& c : placementCases)
        EXPECT_EQ (MainWindowPlacement::place (c.stored, c.area), c.expected) << c.what;
}
} // namespace
