// The click pattern of meter and subdivision codes, and the tempo that keeps the
// eighth note's speed across a change of beat unit.
#include "controller/ActionBridge.h"

#include <gtest/gtest.h>

namespace
{
struct PatternCase
{
    const char* name;
    int meter, subdiv;
    int subdivisions, beats;
    float scale;
    std::set<int> accents, silent, silentSub;
};

std::ostream& operator<< (std::ostream& os, const PatternCase& c)
{
    return os << c.name;
}

class MeterPattern : public ::testing::TestWithParam<PatternCase>
{
};

TEST_P (MeterPattern, FromTheTwoCodes)
{
    const auto& c = GetParam();
    ActionBridge::MeterSubdivSetupInfo info;
    ActionBridge::setupMeterSubdivInfo (&info, c.meter, c.subdiv);
    EXPECT_EQ (info.subdivisions, c.subdivisions);
    EXPECT_EQ (info.beatsPerBar, c.beats);
    EXPECT_FLOAT_EQ (info.beatScale, c.scale);
    EXPECT_EQ (info.accentBeats, c.accents);
    EXPECT_EQ (info.silentBeats, c.silent);
    EXPECT_EQ (info.silentSubBeats, c.silentSub);
}

INSTANTIATE_TEST_SUITE_P (Codes, MeterPattern,
                          ::testing::Values (
                              // Half and quarter meters: the subdivision splits the beat.
                              PatternCase{ "OneFour", 200, 104, 1, 1, 1.0f, {}, {}, {} },
                              PatternCase{ "ThreeTwoHalf", 102, 102, 1, 3, 1.0f, {}, {}, {} },
                              PatternCase{ "FourFourRestSixteenths", 203, 218, 4, 4, 1.0f, {}, {}, { 0, 2 } },
                              PatternCase{ "FourFourSextupletRests", 203, 314, 6, 4, 1.0f, {}, {}, { 0, 1, 3, 4 } },
                              PatternCase{ "FourFourQuintuplet", 203, 700, 5, 4, 1.0f, {}, {}, {} },
                              PatternCase{ "FourFourTripletGridLeftToItems", 203, 460, 1, 4, 1.0f, {}, {}, {} },
                              // Eighth meters: the beat is an eighth, grouped meters accent their group starts.
                              PatternCase{ "SixEightEighths", 301, 400, 1, 6, 3.0f, { 3 }, {}, {} },
                              PatternCase{ "SixEightDottedQuarters", 301, 105, 1, 6, 3.0f, { 3 }, { 1, 2, 4, 5 }, {} },
                              PatternCase{ "FiveEightPlainDottedQuarters", 396, 105, 1, 5, 3.0f, {}, { 1, 3, 4 }, {} },
                              PatternCase{ "SevenEight223EREER", 403, 402, 1, 7, 3.0f, { 2, 4 }, { 1, 3, 5 }, { 1 } },
                              PatternCase{ "NineEight3222ERE", 408, 401, 1, 9, 3.0f, { 3, 5, 7 }, { 1 }, { 1 } },
                              PatternCase{ "TenEight3322", 451, 400, 1, 10, 3.0f, { 3, 6, 8 }, {}, {} },
                              PatternCase{ "ElevenEightTripletSixteenths", 460, 450, 3, 11, 3.0f, {}, {}, {} },
                              PatternCase{ "SixEightTeRTe", 301, 451, 3, 6, 3.0f, { 3 }, {}, { 1, 4 } },
                              PatternCase{ "SixEightSixteenthsFallBack", 301, 218, 4, 6, 3.0f, { 3 }, {}, { 0, 2 } },
                              // Sixteenth meters: the beat is a sixteenth; the tempo counts eighths.
                              PatternCase{ "FourSixteenThirtySeconds", 504, 603, 2, 4, 2.0f, {}, {}, {} },
                              PatternCase{ "FourSixteenTripletRest", 504, 621, 3, 4, 2.0f, {}, {}, { 0 } },
                              PatternCase{ "FourSixteenEighthsFallBack", 504, 160, 4, 4, 2.0f, {}, {}, {} },
                              // A beats-only count keeps its beats; unknown codes change nothing.
                              PatternCase{ "BeatsOnlyQuarters", 0, 106, 2, 4, 1.0f, {}, {}, {} },
                              PatternCase{ "UnknownCodes", 999, 999, 1, 4, 1.0f, {}, {}, {} }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (MeterPattern, OverwritesOnlyWhatTheCodesDecide)
{
    ActionBridge::MeterSubdivSetupInfo info;
    info.subdivisions = 3;
    info.beatsPerBar = 7;

    // A half note is one sub-beat only on a half-note beat.
    ActionBridge::setupMeterSubdivInfo (&info, 0, 102);
    EXPECT_EQ (info.subdivisions, 3);
    ActionBridge::setupMeterSubdivInfo (&info, 202, 102);
    EXPECT_EQ (info.subdivisions, 3);
    EXPECT_EQ (info.beatsPerBar, 3);
    ActionBridge::setupMeterSubdivInfo (&info, 103, 102);
    EXPECT_EQ (info.subdivisions, 1);

    ActionBridge::setupMeterSubdivInfo (nullptr, 203, 104); // no record, nothing to do
}

TEST (MeterPattern, TempoKeepsTheEighthNote)
{
    // 4/4 at 120 (a quarter beat) to 6/8 (a dotted-quarter beat of three eighths): 80.
    EXPECT_DOUBLE_EQ (MeterSubdivSetup::tempoKeepingEighth (120.0, 4, 1.0, 8, 3.0), 80.0);
    EXPECT_DOUBLE_EQ (MeterSubdivSetup::tempoKeepingEighth (80.0, 8, 3.0, 4, 1.0), 120.0);
    // 4/4 to 4/16 counted in eighths of two sixteenths: the eighth stays at 240 a minute.
    EXPECT_DOUBLE_EQ (MeterSubdivSetup::tempoKeepingEighth (120.0, 4, 1.0, 16, 2.0), 240.0);
    // No stored note base: only the scales count; a scale that is no number changes nothing.
    EXPECT_DOUBLE_EQ (MeterSubdivSetup::tempoKeepingEighth (120.0, 0, 1.0, 8, 3.0), 40.0);
    EXPECT_DOUBLE_EQ (MeterSubdivSetup::tempoKeepingEighth (120.0, 4, 1.0, 8, 0.0), 120.0);
}
} // namespace
