// Drill charts as metronome preset groups: the line tokenizer, the conversion of
// small charts (naming, counts, defaults, line ends, hostile values) and the
// round trip of every converted group through its XML form.
#include "pages/presets/DrillChartFormatConverter.h"

#include "model/MetronomePresetGroup.h"
#include "model/RecordLimits.h"
#include "model/ValueTally.h"

#include <gtest/gtest.h>

namespace
{
using Fields = std::vector<std::string>;

Fields tokens (const std::string& line, bool lowercase = false)
{
    Fields fields;
    DrillChartFormatConverter::tokenizeCsvLine (line, fields, lowercase);
    return fields;
}

// Starts from a new group and drops the converter's return value, the number of rows beyond the
// group limit. Tests that need that number, or a group with earlier contents, call the converter
// themselves.
MetronomePresetGroup convert (const std::string& text)
{
    MetronomePresetGroup group;
    DrillChartFormatConverter::convertCSVToPresetGroup (text, group);
    return group;
}

/** What a test reads of one converted preset. */
struct Row
{
    std::string name;
    int beats;       // the bar's topcount
    double measures; // bardur
    double tempo;
    bool usetempo;
    // Defaulted, so that expected rows name it just where a preset is a subset.
    bool subset = false;
};

void expectRows (const MetronomePresetGroup& group, const std::vector<Row>& rows)
{
    // Has to stop here on a mismatch, since the loop indexes the presets by the expected rows.
    ASSERT_EQ (group.getNumPresets(), (int)rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
    {
        SCOPED_TRACE (i);
        const auto& p = group.presets[i];
        const auto& m = p.meterMap.at (0);
        EXPECT_EQ (p.name.toStdString(), rows[i].name);
        EXPECT_EQ (m.topcount, rows[i].beats);
        EXPECT_DOUBLE_EQ (m.bardur, rows[i].measures);
        EXPECT_DOUBLE_EQ (p.tempoMap.at (0).tempo, rows[i].tempo);
        EXPECT_EQ (p.usetempo, rows[i].usetempo);
        EXPECT_EQ (p.issubset, rows[i].subset);
    }
}

// Writes the group to XML, reads that into a second group and compares the XML of both. The false
// makes the order of attributes count as well.
void expectRoundTrip (const MetronomePresetGroup& group)
{
    const auto state = group.getState();
    MetronomePresetGroup again;
    ASSERT_TRUE (again.setState (*state));
    EXPECT_TRUE (again.getState()->isEquivalentTo (state.get(), false));
}
} // namespace

TEST (DrillChartTokenizer, FieldsAsAStreamReadsThemTrimmedAndLowerCasedOnlyInAscii)
{
    struct Case
    {
        std::string line;
        bool lowercase;
        Fields expected;
    };
    // Fields end at commas the way std::getline splits a stream: "a,b," gives two fields and no
    // empty third one, an empty line gives none, yet a line of blanks gives one field that is
    // empty after trimming.
    const Case cases[] = {
        { "a,b,", false, { "a", "b" } },
        { ",a", false, { "", "a" } },
        { "a,,b", false, { "a", "", "b" } },
        { "", false, {} },
        { " \t\n\r\f\va\v\f\r\n\t , b\r", false, { "a", "b" } },
        { " \r ", false, { "" } },
        { "\"a,b\"", false, { "\"a", "b\"" } }, // no quoting
        { "SeT,TiTLE,Ä-Count", true, { "set", "title", "\xc3\x84-count" } },
        { "SeT", false, { "SeT" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (tokens (c.line, c.lowercase), c.expected) << c.line;
}

// A preset takes its title as name, else its set cell, else "Set" and a running number. A set
// number used as the name moves that number on, so 12 is followed by "Set 13"; a set number beside
// a title does not, so 7 with "Intro" is followed by "Set 2".
TEST (DrillChartConverter, ChartsBecomeOnePresetPerSet)
{
    struct Case
    {
        const char* what;
        std::string text;
        // Tempos of 0 or below, absent ones, and inf, nan or hexadecimal text give 0.0 with
        // usetempo off. Absent or unreadable measures give 1.0, while a negative number such as -3
        // gives 0.0. Text after a leading number is ignored: "120.5bpm" is 120.5.
        std::vector<Row> rows;
    };
    // Beats are the next row's count minus the row's own: counts 0 and 16 give 16, and Measures
    // does not divide that. The last row has no successor and gets 4. A difference of zero or less
    // gives 1, so 16, 8, 8, 12 become 1, 1, 4 and the final 4. An unreadable count is 0.
    const Case cases[] = {
        { "the example",
          "Set,Title,Count,Tempo,Measures\n1,Opener,0,120,2\n2,,16,120,1\n",
          { { "Opener", 16, 2.0, 120.0, true }, { "2", 4, 1.0, 120.0, true } } },
        { "header cells with spaces and capitals",
          " SET , Count ,TEMPO\n1,0,100\n2,8,100\n",
          { { "1", 8, 1.0, 100.0, true }, { "2", 4, 1.0, 100.0, true } } },
        { "columns in another order, others ignored",
          "Tempo,Notes,Count,Title\n90,x,0,A\n90,y,12,B\n",
          { { "A", 12, 1.0, 90.0, true }, { "B", 4, 1.0, 90.0, true } } },
        { "surplus and missing cells",
          "Title,Count\nA,0,extra,more\nB\n",
          { { "A", 1, 1.0, 0.0, false }, { "B", 4, 1.0, 0.0, false } } },
        { "unnamed rows count the sets",
          "Count\n0\n4\n8\n",
          { { "Set 1", 4, 1.0, 0.0, false }, { "Set 2", 4, 1.0, 0.0, false }, { "Set 3", 4, 1.0, 0.0, false } } },
        { "a set number restarts the counter",
          "Set,Count\n12,0\n,8\n",
          { { "12", 8, 1.0, 0.0, false }, { "Set 13", 4, 1.0, 0.0, false } } },
        { "a title beside a set names the row alone",
          "Set,Title,Count\n7,Intro,0\n,,4\n",
          { { "Intro", 4, 1.0, 0.0, false }, { "Set 2", 4, 1.0, 0.0, false } } },
        { "tempo 0 or missing",
          "Count,Tempo\n0,0\n4\n8,-20\n",
          { { "Set 1", 4, 1.0, 0.0, false }, { "Set 2", 4, 1.0, 0.0, false }, { "Set 3", 4, 1.0, 0.0, false } } },
        { "subsets",
          "Set,Count,Subset\n1,0,\n1a,4,x\n2,8,\n",
          { { "1", 4, 1.0, 0.0, false }, { "1a", 4, 1.0, 0.0, false, true }, { "2", 4, 1.0, 0.0, false } } },
        { "CR LF line ends",
          "Set,Count,Tempo\r\n1,0,120\r\n2,16,96.5\r\n",
          { { "1", 16, 1.0, 120.0, true }, { "2", 4, 1.0, 96.5, true } } },
        { "a blank CR line is a set of count 0",
          "Set,Count\r\n1,0\r\n2,8\r\n\r\n",
          { { "1", 8, 1.0, 0.0, false }, { "2", 1, 1.0, 0.0, false }, { "Set 3", 4, 1.0, 0.0, false } } },
        { "falling and repeated counts give one beat",
          "Count\n16\n8\n8\n12\n",
          { { "Set 1", 1, 1.0, 0.0, false },
            { "Set 2", 1, 1.0, 0.0, false },
            { "Set 3", 4, 1.0, 0.0, false },
            { "Set 4", 4, 1.0, 0.0, false } } },
        { "leading numbers",
          "Count,Tempo,Measures\n  +3x,  120.5bpm, 2.5 bars\n7,1e2,.5\n",
          { { "Set 1", 4, 2.5, 120.5, true }, { "Set 2", 4, 0.5, 100.0, true } } },
        { "huge numbers saturate within the bounds",
          "Count,Tempo,Measures\n-99999999999999,1e400,99999999999\n99999999999999,20000,-3\n",
          { { "Set 1", RecordLimits::maxTopCount, (double)RecordLimits::maxBarCount, RecordLimits::maxTempo, true },
            { "Set 2", 4, 0.0, RecordLimits::maxTempo, true } } },
        { "non-finite and hexadecimal numbers are no numbers",
          "Count,Tempo,Measures\n0,inf,nan\n0,nan,INF\n0,0x1p4,0x10\n",
          { { "Set 1", 1, 1.0, 0.0, false }, { "Set 2", 1, 1.0, 0.0, false }, { "Set 3", 4, 1.0, 0.0, false } } },
        { "words are no counts",
          "Count\nabc\n4\n",
          { { "Set 1", 4, 1.0, 0.0, false }, { "Set 2", 4, 1.0, 0.0, false } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto group = convert (c.text);
        expectRows (group, c.rows);
        // Saturated values are included, so what the converter clamps to must also survive being
        // read back.
        expectRoundTrip (group);
    }
}

TEST (DrillChartConverter, PresetsAreBeatsOnlyBarsNumberedAsSets)
{
    const auto group = convert ("Set,Count,Measures,Subset\n1,0,2,\n1a,8,1,y\n2,12,3,\n");
    ASSERT_EQ (group.getNumPresets(), 3);
    for (const auto& p : group.presets)
    {
        const auto& m = p.meterMap.at (0);
        EXPECT_EQ (m.meter, 0);
        EXPECT_EQ (m.subdiv, 104);
        EXPECT_TRUE (m.beatsonly);
        EXPECT_EQ (m.barcount, 1);
        EXPECT_EQ (m.notebase, 4);
        // Just the lowest accent bit is set, while the beat mask has all 64 bits on whatever the
        // number of beats.
        EXPECT_EQ (m.accentmask64, 1u);
        EXPECT_EQ (m.beatmask64, ~(juce::uint64)0);
        EXPECT_EQ (p.tempoMap.at (0).tempo_style, 1);
    }
    // The subset shares the set's number and start bar; the next set follows both.
    EXPECT_DOUBLE_EQ (group.presets[0].startBar, 1.0);
    EXPECT_DOUBLE_EQ (group.presets[1].startBar, 1.0);
    EXPECT_EQ (group.presets[1].presetSubIndex, 2);
    // Start bar 1 plus the 2 measures of set 1; adding the subset's own measure would give 4.
    EXPECT_DOUBLE_EQ (group.presets[2].startBar, 3.0);
}

TEST (DrillChartConverter, HostileChartsStayWithinTheirBoundsOrGiveNothing)
{
    // Far more rows than a group takes: the first ones, and the rest are counted
    // (empty lines are no rows).
    std::string many = "Count\n";
    // Counts rise by 4. Every second row is followed by an empty line, and those 50000 lines would
    // raise the returned number if they were taken as rows. A line holding a lone CR, in contrast,
    // is a row.
    for (int i = 0; i < 100000; ++i)
        many += std::to_string (i * 4) + (i % 2 == 0 ? "\n\n" : "\n");
    MetronomePresetGroup full;
    EXPECT_EQ (DrillChartFormatConverter::convertCSVToPresetGroup (many, full),
               100000 - RecordLimits::maxPresetsPerGroup);
    EXPECT_EQ (full.getNumPresets(), RecordLimits::maxPresetsPerGroup);
    EXPECT_EQ (full.presets.back().meterMap[0].topcount, 4);

    // Tempos outside the keypad's range are brought into it and counted; no tempo
    // (0 or below) stays none.
    {
        // Has to exist before convert runs: it is not passed in, yet it reports the corrections
        // made during the conversion.
        const ValueTally tally;
        // 1e-320 is a subnormal double but still above 0, so it is raised to the minimum instead
        // of meaning no tempo.
        const auto tempos = convert ("Tempo\n1e-320\n5\n20000\n-5\n0\n120\n");
        ASSERT_EQ (tempos.getNumPresets(), 6);
        const double expected[] = {
            RecordLimits::minTempo, RecordLimits::minTempo, RecordLimits::maxTempo, 0.0, 0.0, 120.0
        };
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ (tempos.presets[(size_t)i].tempoMap[0].tempo, expected[i]) << i;
        // The values that change are 1e-320, 5, 20000 and -5; 0 and 120 pass as they are.
        EXPECT_EQ (tally.count(), 4);
    }

    // An overlong title is cut on a character boundary.
    std::string title;
    for (int i = 0; i < 200; ++i)
        title += "\xc3\xa9"; // two bytes each
    // The x puts the two-byte characters at odd offsets, so an even byte limit falls inside one of
    // them.
    const auto named = convert ("Title\nx" + title + "\n");
    ASSERT_EQ (named.getNumPresets(), 1);
    const auto name = named.presets[0].name.toStdString();
    EXPECT_LE (name.size(), DrillChartFormatConverter::maxNameBytes);
    // Backing up to a character boundary costs at most one byte here.
    EXPECT_GE (name.size(), DrillChartFormatConverter::maxNameBytes - 1);
    EXPECT_EQ (name.substr (0, 3), "x\xc3\xa9");
    // 0xc3 is the first byte of the pair; at the end it would mean a character cut in half.
    EXPECT_NE ((unsigned char)name.back(), 0xc3);
    expectRoundTrip (named);

    // The set counter stops at the int range.
    const auto counted = convert ("Set,Count\n99999999999,0\n,4\n");
    ASSERT_EQ (counted.getNumPresets(), 2);
    // The set number saturates at the largest int and the counter does not step past it, so the
    // unnamed row repeats that number.
    EXPECT_EQ (counted.presets[1].name, "Set 2147483647");

    // Text that is not UTF-8, or without data rows, leaves the group as it was.
    MetronomePresetGroup group;
    group.name = "Kept";
    // The first two texts hold a good row before the bad bytes and still give no preset: the text
    // is refused as a whole. One group serves all the texts, which works because none of them may
    // change it.
    for (const std::string text : { std::string ("Count\n0\n\xc3\n"), std::string ("Count\n0\n\xed\xa0\x80\n"),
                                    std::string ("Set,Count\n"), std::string ("\n\n"), std::string() })
    {
        DrillChartFormatConverter::convertCSVToPresetGroup (text, group);
        EXPECT_EQ (group.getNumPresets(), 0);
        EXPECT_EQ (group.name, "Kept");
    }
}
