/*
 * Turns JSON tuning catalogues into the lists of a TuningManager and checks the result, from
 * single note tokens through a whole document with per-group defaults to text that must be
 * refused. Tunings are reached by group index and then by index within the group, so much depends
 * on groups keeping their positions. The last two tests read StringTunings.json from the build
 * assets folder and check the data itself rather than the parser. Tests that need a TuningManager
 * make their own, so nothing carries over between them.
 */
#include "model/StringTuningReader.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <numeric>

using KavoAudio::StringTuningReader;
using KavoAudio::TuningManager;

TEST (StringTuningReader, NoteTokens)
{
    struct Case
    {
        const char* token;
        float note;
    };
    // A note is 12 * (octave + 1) plus its place above C: E2 is 12 * 3 + 4 = 40 and G9 is 12 * 10
    // + 7 = 127, the highest MIDI note. The result 0 stands for a refused token; it cannot be
    // mistaken for a note of octave 0 or higher, as C0 is already 12.
    const Case cases[] = {
        { "E2", 40 },
        { "A2", 45 },
        { "D3", 50 },
        { "G3", 55 },
        { "B3", 59 },
        { "E4", 64 },
        { "A4", 69 },
        { "C4", 60 },
        { "C0", 12 },
        { "e2", 40 },
        { "F#3", 54 },
        { "f#3", 54 },
        { "B♭3", 58 },
        { "b♭3", 58 },
        { "F♯1", 30 },
        { "G9", 127 },
        { "Bb3", 0 }, // an ASCII b is no flat sign
        { "A", 0 },   // no octave
        { "H4", 0 },  // no such name
        { "4", 0 },   // no name
        { "A10", 0 }, // beyond MIDI
        { "A99999999999999", 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.token);
        // Some tokens hold multi-byte flat and sharp signs, so they must be decoded as UTF-8
        // before the reader sees them.
        EXPECT_EQ (StringTuningReader::noteForToken (juce::String::fromUTF8 (c.token)), c.note);
    }
}

TEST (StringTuningReader, ReadsGroupsWithTheirDefaults)
{
    // In this raw string the \t between D2 and A2 stays a backslash and a letter; the JSON parser
    // makes the tab of it. Together with the doubled and outer spaces it shows that notes may be
    // split by mixed whitespace.
    const auto text = juce::String::fromUTF8 (R"({
      "groups": ["Guitar", "Strings", "Other"],
      "categories": ["Plucked", "Orchestral"],
      "instruments": ["Nylon Guitar", "Violin Section"],
      "tunings": [
        [ { "name": "Standard", "notes": "E2 A2 D3 G3 B3 E4", "sizes": "0 4 x 3 5 6",
            "segments": "3 3", "segment_names": "Bass Treble" },
          { "name": "Drop D", "category": "Alternate", "instrument": "Steel Guitar", "notes": "  D2\tA2 D3  G3 B3 E4 " } ],
        [ { "name": "Violin", "category": "", "notes": "G3 D4 A4 E5" } ],
        "not an array",
        [ { "name": "Uke", "notes": "G4 C4 E4 A4" } ]
      ]
    })");
    TuningManager manager;
    ASSERT_TRUE (StringTuningReader::read (text, manager));

    EXPECT_EQ (manager.stringTuningGroups, juce::StringArray ("Guitar", "Strings", "Other"));
    EXPECT_EQ (manager.stringTuningCategories, juce::StringArray ("Plucked", "Orchestral"));
    // The count follows the "tunings" array, not the three group names: the entry that is no array
    // and the fourth group, which has no name, both count.
    ASSERT_EQ (manager.stringTunings.size(), 4u);

    const auto* standard = manager.getStringTuning (0, 0);
    ASSERT_NE (standard, nullptr);
    EXPECT_EQ (standard->name, "Standard");
    EXPECT_EQ (standard->category, "Plucked");
    EXPECT_EQ (standard->instrument, "Nylon Guitar");
    EXPECT_EQ (standard->notes, (std::vector<float>{ 40, 45, 50, 55, 59, 64 }));
    // From "0 4 x 3 5 6", both the zero and the entry that is no number become 3; the others are
    // kept, so there is still one size for each of the six notes.
    EXPECT_EQ (standard->sizes, (std::vector<int>{ 3, 4, 3, 3, 5, 6 }));
    EXPECT_EQ (standard->segments, (std::vector<int>{ 3, 3 }));
    EXPECT_EQ (standard->segmentNames, juce::StringArray ("Bass", "Treble"));

    const auto* dropD = manager.getStringTuning (0, 1);
    EXPECT_EQ (dropD->category, "Alternate");
    EXPECT_EQ (dropD->instrument, "Steel Guitar");
    EXPECT_EQ (dropD->notes.front(), 38.0f);
    // Lists missing from the JSON stay empty and are not filled in from the number of notes.
    EXPECT_TRUE (dropD->sizes.empty());
    EXPECT_TRUE (dropD->segmentNames.isEmpty());

    // An empty category takes its group's entry, a missing instrument its group's default.
    const auto* violin = manager.getStringTuning (1, 0);
    EXPECT_EQ (violin->category, "Orchestral");
    EXPECT_EQ (violin->instrument, "Violin Section");

    // A group that is no array still holds its place, so later groups keep their index.
    EXPECT_EQ (manager.getStringTuning (2, 0), nullptr);
    EXPECT_EQ (manager.getStringTuning (3, 0)->name, "Uke");
    // Only two categories are listed, so group 3 has no default to take and the category stays
    // empty.
    EXPECT_EQ (manager.getStringTuning (3, 0)->category, "");
    // Indexes past the end, or negative, give a null pointer for groups and for tunings alike.
    EXPECT_EQ (manager.getStringTuning (4, 0), nullptr);
    EXPECT_EQ (manager.getStringTuning (-1, 0), nullptr);
    EXPECT_EQ (manager.getStringTuning (0, 2), nullptr);
}

TEST (StringTuningReader, BadTextLeavesTheListsAlone)
{
    TuningManager manager;
    // Fills the lists first, so that a refusal which had already cleared them would be noticed
    // below.
    ASSERT_TRUE (StringTuningReader::read (R"({"groups": ["G"], "tunings": [[{"name": "T"}]]})", manager));

    // In turn: no text, two roots that are not objects, a syntax error, and a second object after
    // a complete one.
    for (const auto* text : { "", "[1, 2]", "\"text\"", "{\"groups\": [}", "{} {}" })
    {
        SCOPED_TRACE (text);
        EXPECT_FALSE (StringTuningReader::read (text, manager));
        EXPECT_EQ (manager.stringTuningGroups, juce::StringArray ("G"));
        EXPECT_EQ (manager.getStringTuning (0, 0)->name, "T");
    }

    // An object without the lists is a valid, empty catalogue.
    EXPECT_TRUE (StringTuningReader::read (R"({"groups": "not a list"})", manager));
    // A successful read replaces what was there: group "G" is gone although "groups" held a string
    // instead of a list.
    EXPECT_TRUE (manager.stringTuningGroups.isEmpty());
    EXPECT_TRUE (manager.stringTunings.empty());
}

//==============================================================================
namespace
{
bool readFactoryTunings (TuningManager& tunings)
{
    // A file that cannot be loaded gives an empty string, which read refuses, so a missing asset
    // returns false here and stops the calling test at its ASSERT.
    return StringTuningReader::read (
        mvtest::getBuildAssetsFolder().getChildFile ("StringTunings.json").loadFileAsString(), tunings);
}
} // namespace

TEST (FactoryStringTunings, EveryStringHasItsKindAndSegmentsCoverTheStrings)
{
    // The pads draw each string by its kind and split the row by the segments: a
    // list that misses a string or miscounts a segment draws the wrong string.
    TuningManager tunings;
    ASSERT_TRUE (readFactoryTunings (tunings));
    ASSERT_FALSE (tunings.stringTunings.empty());
    // Counts the tunings that have segments; without the final check on it, data with no segments
    // at all would skip the segment checks and still pass.
    int segmented = 0;
    for (const auto& group : tunings.stringTunings)
        for (const auto& t : group)
        {
            SCOPED_TRACE (t->name.toStdString());
            EXPECT_EQ (t->sizes.size(), t->notes.size());
            if (t->segments.empty())
                continue;
            ++segmented;
            EXPECT_GE (t->segments.size(), 2u) << "one segment shows no segment bar";
            // Segments hold numbers of strings, so "3 3" covers a tuning of six notes exactly.
            EXPECT_EQ (std::accumulate (t->segments.begin(), t->segments.end(), 0), (int)t->notes.size());
            EXPECT_EQ (t->segmentNames.size(), (int)t->segments.size());
        }
    EXPECT_GT (segmented, 0);
}

TEST (FactoryStringTunings, OnlyTheBowedStringsAreOrchestral)
{
    // The string tuner gives orchestral tunings their own temperament.
    TuningManager tunings;
    ASSERT_TRUE (readFactoryTunings (tunings));
    const juce::StringArray bowed{ "Violin", "Viola", "Cello", "Double Bass" };
    // The loop below uses one index for both the names and the tunings, so differing sizes must
    // end the test before it.
    ASSERT_EQ ((size_t)tunings.stringTuningGroups.size(), tunings.stringTunings.size());
    // Comparing the two conditions for equality checks both directions: a bowed group with another
    // category fails, and so does an orchestral tuning in another group.
    for (int g = 0; g < tunings.stringTuningGroups.size(); ++g)
        for (const auto& t : tunings.stringTunings[(size_t)g])
            EXPECT_EQ (t->category == "Orchestral", bowed.contains (tunings.stringTuningGroups[g]))
                << tunings.stringTuningGroups[g] << ": " << t->name;
}
