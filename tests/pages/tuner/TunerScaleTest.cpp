/*
 * Checks how a pitch offset in cents becomes a ratio on the two tuner displays, and how that ratio
 * and its side become a colour. A level is stored in the configuration, both displays load their
 * limits from it, and their ratios are compared with values worked out from the same limits. The
 * bar grows evenly without an upper end, whereas the target follows a bent line that stops at 2.
 * The colour tests call the colour functions directly and need no display.
 */
#include "pages/tuner/PitchTargetView.h"
#include "pages/tuner/PitchTunerBar.h"
#include "pages/tuner/TunerDisplayColours.h"
#include "state/MVConfig.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace
{
// The factory in-tune and thinking limits (cents) the displays must load.
struct FamilyLevel
{
    // Family selects which configuration field holds the level; level selects the pair of limits
    // within that family.
    int family, level;
    float inTune, thinking;
};
// One row for each pairing of three families and four levels. The in-tune limit is below the
// thinking limit in every row, which the slope worked out in the test depends on.
constexpr FamilyLevel factoryLimits[] = {
    { 0, 0, 5.5f, 20.0f },  { 0, 1, 3.5f, 20.0f },  { 0, 2, 1.5f, 16.0f },  { 0, 3, 7.5f, 30.0f },
    { 1, 0, 5.0f, 30.0f },  { 1, 1, 2.5f, 30.0f },  { 1, 2, 1.0f, 30.0f },  { 1, 3, 10.0f, 40.0f },
    { 2, 0, 33.0f, 48.0f }, { 2, 1, 25.0f, 40.0f }, { 2, 2, 16.0f, 30.0f }, { 2, 3, 40.0f, 48.0f },
};

// Each family keeps its level in a field of its own. The conditional picks the field itself and
// assigns to it; any family other than 1 or 2 writes skill_mode.
void storeLevel (MVConfig& config, int family, int level)
{
    (family == 1 ? config.skill_mode_string : family == 2 ? config.skill_mode_voice : config.skill_mode) = level;
}
} // namespace

TEST (TunerScale, BothDisplaysLoadEachFamilyAndLevelAndMapOffsetsToTheirRatios)
{
    for (const auto& row : factoryLimits)
    {
        SCOPED_TRACE (testing::Message() << "family " << row.family << " level " << row.level);
        MVConfig config;
        // Has to come before setupCentThresholds, which reads the level from the configuration.
        storeLevel (config, row.family, row.level);
        PitchTunerBar bar;
        PitchTargetView target;
        bar.setupCentThresholds (config, row.family);
        target.setupCentThresholds (config, row.family);
        EXPECT_EQ (bar.skillMode, row.level);
        EXPECT_EQ (target.skillMode, row.level);

        // Offset at which the target's ratio gets to 2. Between the limits it climbs 0.75, from
        // 0.25 to 1, so one more unit at that slope takes 4/3 of the distance. For 5.5 and 20 this
        // is 20 + 19.33 = 39.33 cents.
        const float reachesTwo = row.thinking + 4.0f / 3.0f * (row.thinking - row.inTune);
        struct Case
        {
            float cents, bar, target;
        };
        // The bar's value is simply cents over the thinking limit. The negative offset expects a
        // positive ratio: the side does not matter here.
        const Case cases[] = {
            { 0.0f, 0.0f, 0.0f },
            { row.inTune, row.inTune / row.thinking, 0.25f }, // the in-tune limit sits at a quarter
            { -row.inTune / 2.0f, row.inTune / 2.0f / row.thinking, 0.125f },
            { row.thinking, 1.0f, 1.0f },
            { reachesTwo, reachesTwo / row.thinking, 2.0f },
            { 3.0f * reachesTwo, 3.0f * reachesTwo / row.thinking, 2.0f }, // the bar is not capped
        };
        for (const auto& c : cases)
        {
            EXPECT_NEAR (bar.centsToRadiusRatio (c.cents), c.bar, 1e-4f) << c.cents << " cents";
            EXPECT_NEAR (target.centsToRadiusRatio (c.cents), c.target, 1e-4f) << c.cents << " cents";
        }
    }
}

TEST (TunerScale, WindMediumExamplesAndLevelsOutsideTheTablesUseMedium)
{
    MVConfig config; // wind, Medium: in tune 5.5, thinking 20
    PitchTunerBar bar;
    PitchTargetView target;
    bar.setupCentThresholds (config, 0);
    target.setupCentThresholds (config, 0);
    EXPECT_FLOAT_EQ (bar.centsToRadiusRatio (10.0f), 0.5f);
    EXPECT_FLOAT_EQ (bar.centsToRadiusRatio (40.0f), 2.0f);
    // 12.75 lies halfway between 5.5 and 20, so the ratio lies halfway between 0.25 and 1.
    EXPECT_FLOAT_EQ (target.centsToRadiusRatio (12.75f), 0.625f);
    // Just short of the 39.33 cents where 2 is reached: the exact value is about 1.998, hence the
    // wider tolerance.
    EXPECT_NEAR (target.centsToRadiusRatio (39.3f), 2.0f, 0.002f);

    for (int outside : { -1, 4, 99 })
    {
        // Set directly on the displays after loading, so the lookup itself has to cope with a
        // level below 0 or above 3.
        bar.skillMode = target.skillMode = outside;
        EXPECT_FLOAT_EQ (bar.centsToRadiusRatio (10.0f), 0.5f);
        EXPECT_FLOAT_EQ (target.centsToRadiusRatio (5.5f), 0.25f);
    }
}

TEST (TunerScale, OffsetsWithoutAFiniteRatioShowAtTheCentre)
{
    PitchTunerBar bar;
    PitchTargetView target;
    for (float cents : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity() })
    {
        // Compared exactly: the result must be a plain 0 that can be drawn, not merely something
        // small.
        EXPECT_EQ (bar.centsToRadiusRatio (cents), 0.0f);
        EXPECT_EQ (target.centsToRadiusRatio (cents), 0.0f);
    }

    // A degenerate table (a thinking limit of 0) gives no number either.
    bar.ratioTables[0] = TunerRatioTable::linear (0.0f);
    // Dividing by a limit of 0 would give infinity for 3 cents.
    EXPECT_EQ (bar.centsToRadiusRatio (3.0f), 0.0f);
    // Fewer than two points map everything to 0.
    bar.ratioTables[0] = TunerRatioTable();
    // A single point leaves no segment to interpolate along, even for an offset below it.
    bar.ratioTables[0].add (20.0f, 1.0f);
    EXPECT_EQ (bar.centsToRadiusRatio (10.0f), 0.0f);
}

TEST (TunerScale, OffsetColourByRatioAndSide)
{
    struct Case
    {
        float ratio, cents, r, g, b;
    };
    // The sign of the cents picks the side: flat runs towards red, sharp towards magenta. Up to a
    // ratio of 0.25 both sides are the same green.
    const Case cases[] = {
        { 0.0f, 0.0f, 0.0f, 1.0f, 0.0f },   // centred counts as flat but is green
        { 0.25f, -3.0f, 0.0f, 1.0f, 0.0f }, // green up to a quarter
        { 0.25f, 3.0f, 0.0f, 1.0f, 0.0f },    { 0.625f, -8.0f, 1.0f, 0.35f, 0.0f }, // orange on the way to red
        { 0.625f, 8.0f, 0.85f, 0.2f, 0.73f },                                       // pink on the way to magenta
        { 1.0f, -20.0f, 1.0f, 0.0f, 0.0f },   { 1.0f, 20.0f, 1.0f, 0.0f, 0.69f },
        { 2.0f, -40.0f, 1.0f, 0.0f, 0.0f }, // components clamp beyond full scale
        { 2.0f, 40.0f, 1.0f, 0.0f, 0.583f },
    };
    for (const auto& c : cases)
    {
        // Starts each case from opaque black, so no component can carry over from the case before.
        TunerDisplayColours::Rgba rgba{ 0.0f, 0.0f, 0.0f, 1.0f };
        TunerDisplayColours::setOffsetColour (rgba, c.ratio, c.cents);
        const auto packed = TunerDisplayColours::pack (rgba);
        SCOPED_TRACE (testing::Message() << "ratio " << c.ratio << " cents " << c.cents);
        // Packing rounds each component to 8 bits, steps of about 0.004, which the tolerance
        // allows for.
        EXPECT_NEAR (packed.getFloatRed(), c.r, 0.01f);
        EXPECT_NEAR (packed.getFloatGreen(), c.g, 0.01f);
        EXPECT_NEAR (packed.getFloatBlue(), c.b, 0.01f);
        EXPECT_EQ (packed.getAlpha(), 255);
    }
}

TEST (TunerScale, NoteStartColourIsTheTimbreColourLightened)
{
    // No timbre: the grey of the timbre colour, lifted by 0.2.
    const auto none = TunerDisplayColours::onsetColour (-1.0f, 4.0f);
    // A grey of 0.5 plus the lift of 0.2 gives 0.7 in all three components; the alpha is not
    // lifted beyond 1.
    EXPECT_NEAR (none[0], 0.7f, 1e-5f);
    EXPECT_NEAR (none[1], 0.7f, 1e-5f);
    EXPECT_NEAR (none[2], 0.7f, 1e-5f);
    EXPECT_EQ (none[3], 1.0f);

    const auto bright = TunerDisplayColours::onsetColour (4.0f, 4.0f);
    const auto plain = TunerDisplayColours::timbreColour (4.0f, 4.0f);
    // The lift stops at full scale: a component of 0.9 ends at 1, not 1.1. The plain colour is
    // already packed to 8 bits, so the match is looser than for the grey.
    EXPECT_NEAR (bright[0], std::min (1.0f, plain.getFloatRed() + 0.2f), 0.01f);
    EXPECT_NEAR (bright[1], std::min (1.0f, plain.getFloatGreen() + 0.2f), 0.01f);
    EXPECT_NEAR (bright[2], std::min (1.0f, plain.getFloatBlue() + 0.2f), 0.01f);
}
