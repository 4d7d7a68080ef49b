#include "engine/TimbreColor.h"

#include <array>
#include <gtest/gtest.h>

namespace
{
std::array<float, 4> colourOf (float timbre, float limit)
{
    std::array<float, 4> rgb{ -1.0f, -1.0f, -1.0f, 0.25f };
    KavoAudio::getColorForTimbre (timbre, limit, rgb.data());
    return rgb;
}
} // namespace

TEST (TimbreColor, RunsFromDarkToBrightAndIsGreyWithoutANote)
{
    const auto dark = colourOf (0.0f, 9.0f), mid = colourOf (4.5f, 9.0f), bright = colourOf (9.0f, 9.0f);
    for (const auto& c : { dark, mid, bright })
    {
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_GE (c[(size_t)i], 0.0f);
            EXPECT_LE (c[(size_t)i], 1.0f);
        }
        EXPECT_EQ (c[3], 0.25f); // left as the caller put it
    }
    EXPECT_GT (dark[2], dark[0]);     // dark tones are blue
    EXPECT_GT (bright[0], bright[2]); // bright ones warm
    EXPECT_NE (mid, dark);
    EXPECT_NE (mid, bright);

    EXPECT_EQ (colourOf (20.0f, 9.0f), bright); // the ratio is capped at 1
    const auto none = colourOf (-1.0f, 9.0f);
    EXPECT_EQ (none[0], none[1]);
    EXPECT_EQ (none[1], none[2]);
    EXPECT_EQ (colourOf (3.0f, 0.0f), colourOf (1.0f, 1.0f)); // no limit: fully bright
}
