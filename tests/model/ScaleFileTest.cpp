/*
 * Follows scales from their XML form into the manager that files them. ScaleInfo converts one
 * scale to and from an element, ScaleFileReader picks scales or names out of a whole document, and
 * ScaleManager indexes what is added by name, category and pitch set. The last test runs the real
 * factory file through the reader and checks that its entries agree with themselves.
 */
#include "model/OutsideText.h"
#include "model/ScaleFileReader.h"
#include "model/ScaleManager.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using KavoAudio::ScaleFileReader;
using KavoAudio::ScaleInfo;
using KavoAudio::ScaleManager;

namespace
{
// The filing tests look only at name, tags and pitch set, so the intervals are the same for every
// scale.
ScaleInfo scale (const juce::String& name, const juce::String& tags, int pitchSet)
{
    ScaleInfo s;
    s.name = name;
    s.tags = tags;
    s.pitchSet = pitchSet;
    s.intervals = { 0, 200, 1200 };
    return s;
}
} // namespace

TEST (ScaleInfo, StateRoundTripAndMirror)
{
    ScaleInfo s;
    s.name = juce::String::fromUTF8 ("Mélodique \"Minor\"");
    s.description = "up <and> down";
    s.tags = "Modes";
    s.pitchSet = 0xad5;
    s.intervals = { 0, 200, 300, 500, 700, 900, 1100, 1200 };
    // Mirrors the list around the octave: each value becomes 1200 minus itself, in reverse order.
    // 1100 gives 100 and 200 gives 1000.
    s.computeSymmetricDescending();
    EXPECT_EQ (s.descIntervals, (std::vector<float>{ 0, 100, 300, 500, 700, 900, 1000, 1200 }));
    // Changed after the mirroring, so the descending list no longer follows from the ascending
    // one. The round trip passes only if both are stored.
    s.intervals[1] = 203.91f;
    s.use_count = 7;
    s.use_desc_count = 7;
    s.cents_in_octave = 1901.955f;
    s.no_octave = true;

    const auto xml = s.getState();
    ASSERT_EQ (xml->getTagName(), "Scale");
    ScaleInfo back;
    ASSERT_TRUE (back.setState (*OutsideText::parseXmlText (xml->toString())));
    EXPECT_EQ (back.name, s.name);
    EXPECT_EQ (back.description, s.description);
    EXPECT_EQ (back.tags, s.tags);
    EXPECT_EQ (back.pitchSet, s.pitchSet);
    EXPECT_EQ (back.intervals, s.intervals);
    EXPECT_EQ (back.descIntervals, s.descIntervals);
    EXPECT_EQ (back.use_count, 7);
    EXPECT_EQ (back.cents_in_octave, s.cents_in_octave);
    EXPECT_TRUE (back.no_octave);

    // A single interval has nothing to mirror, so the existing descending list is left as it was.
    ScaleInfo one;
    one.intervals = { 0 };
    one.descIntervals = { 5 };
    one.computeSymmetricDescending();
    EXPECT_EQ (one.descIntervals, (std::vector<float>{ 5 }));
}

TEST (ScaleInfo, DefaultsAndRefusals)
{
    ScaleInfo s;
    // The tag is matched whatever its case, and commas and blanks both separate intervals.
    ASSERT_TRUE (
        s.setState (*OutsideText::parseXmlText (R"(<scale name="Short" Intervals="0, 100,1200" use_count="99"/>)")));
    EXPECT_EQ (s.intervals, (std::vector<float>{ 0, 100, 1200 }));
    // Three intervals include the starting 0, which leaves 2 usable steps, so 99 is cut down to 2.
    EXPECT_EQ (s.use_count, 2); // never beyond the list
    EXPECT_EQ (s.use_desc_count, -1);
    EXPECT_EQ (s.cents_in_octave, 1200.0f);

    // One bad field refuses the whole scale. 4096 is 1 << 12, the first bit beyond the twelve
    // pitch classes.
    const char* refused[] = {
        R"(<Other name="x"/>)",
        R"(<Scale name="x" Intervals="0 1e999"/>)",
        R"(<Scale name="x" Intervals="0 two 1200"/>)",
        R"(<Scale name="x" DescIntervals="nan"/>)",
        R"(<Scale name="x" pitch_set="4096"/>)",
        R"(<Scale name="x" pitch_set="99999999999999"/>)",
        R"(<Scale name="x" use_count="many"/>)",
        R"(<Scale name="x" cents_in_octave="inf"/>)",
    };
    for (auto* text : refused)
    {
        SCOPED_TRACE (text);
        EXPECT_FALSE (s.setState (*OutsideText::parseXmlText (text)));
        // A refused state must not leave the scale half overwritten, so the name from the
        // successful call above is still there.
        EXPECT_EQ (s.name, "Short"); // unchanged
    }
}

TEST (ScaleFileReader, ReadsScalesAndFavourites)
{
    const auto text = R"(<?xml version="1.0"?>
        <!-- a comment -->
        <SCALES>
          <Scale name="One" Intervals="0 1200"/>
          <Other name="ignored"/>
          <scale name="Bad" Intervals="zero"/>
          <Scale name="Two" Intervals="0 700 1200"/>
        </SCALES>)";
    // An unknown element and a scale whose intervals do not parse are skipped without failing the
    // document. The root tag matches in capitals too.
    const auto scales = ScaleFileReader::readScales (text);
    ASSERT_TRUE (scales.has_value());
    ASSERT_EQ (scales->size(), 2u);
    EXPECT_EQ ((*scales)[0].name, "One");
    EXPECT_EQ ((*scales)[1].name, "Two");

    const auto favourites = ScaleFileReader::readFavouriteNames (text);
    ASSERT_TRUE (favourites.has_value());
    // Favourites need only the name, so "Bad" is listed here although readScales drops it.
    EXPECT_EQ (*favourites, juce::StringArray ("One", "Bad", "Two"));

    // Broken markup and a wrong root element give no result at all, which is different from an
    // empty list.
    for (auto* bad : { "", "<Scales>", "<Preset><Scale name=\"x\"/></Preset>", "plain text" })
    {
        SCOPED_TRACE (bad);
        EXPECT_FALSE (ScaleFileReader::readScales (bad).has_value());
        EXPECT_FALSE (ScaleFileReader::readFavouriteNames (bad).has_value());
    }
}

TEST (ScaleManager, FilesScalesByNameCategoryAndPitchSet)
{
    ScaleManager manager;
    EXPECT_TRUE (manager.scaleIndicesByCategory.empty());
    EXPECT_EQ (manager.getScale (0).name, "Major"); // the default while empty
    EXPECT_EQ (manager.getScaleForName ("anything").name, "Major");

    // clear() also sets up the empty "User" category, which a new manager does not have yet.
    manager.clear();
    ASSERT_EQ (manager.scaleIndicesByCategory.count ("User"), 1u);
    EXPECT_TRUE (manager.getIndicesForCategory ("User").empty());

    // Indices follow the order of adding, 0 to 3. The scales share names, tags and pitch sets on
    // purpose, to show which one wins each lookup.
    manager.addScale (scale ("A", "", 0x5));
    manager.addScale (scale ("B", "Modes", 0x5));
    manager.addScale (scale ("A", "Modes", 0));
    manager.addScale (scale ("C", "", 0x9));

    EXPECT_EQ (manager.scales.size(), 4u);
    EXPECT_EQ (manager.getIndexForName ("A"), 2); // the later of equal names
    EXPECT_EQ (manager.getIndexForName ("nope"), -1);
    EXPECT_EQ (manager.getIndexForPitchSet (0x5), 0); // the first of equal pitch sets
    // A pitch set of 0 is never found, although the scale at index 2 has it.
    EXPECT_EQ (manager.getIndexForPitchSet (0), -1);
    EXPECT_EQ (manager.getIndicesForCategory (""), (std::vector<int>{ 0, 3 }));
    EXPECT_EQ (manager.getIndicesForCategory ("Modes"), (std::vector<int>{ 1, 2 }));
    EXPECT_TRUE (manager.getIndicesForCategory ("Unknown").empty());

    juce::StringArray order;
    for (auto& [category, indices] : manager.scaleIndicesByCategory)
        order.add (category);
    // Categories come out sorted, with the empty name of untagged scales first.
    EXPECT_EQ (order, juce::StringArray ("", "Modes", "User"));

    // Once scales are loaded, an index out of range gives one of them and no longer the built-in
    // "Major".
    EXPECT_EQ (manager.getScale (-1).name, "A");
    EXPECT_EQ (manager.getScale (4).name, "A");
    EXPECT_EQ (manager.getScale (3).name, "C");

    // Favourites are kept by name, apart from the scales, so they outlive clear().
    manager.favouriteScaleNames.add ("C");
    manager.clear();
    EXPECT_TRUE (manager.scales.empty());
    EXPECT_TRUE (manager.isFavourite ("C"));
}

TEST (ScaleManager, TheDefaultScaleIsMajor)
{
    const auto major = ScaleManager::makeDefaultScale();
    EXPECT_EQ (major.name, "Major");
    EXPECT_EQ (major.intervals, (std::vector<float>{ 0, 200, 400, 500, 700, 900, 1100, 1200 }));
    // One bit per semitone: 0, 2, 4, 5, 7, 9 and 11 add up to 0xab5. The closing 1200 adds no bit
    // and is not counted in use_count either.
    EXPECT_EQ (major.pitchSet, 0xab5);
    EXPECT_EQ (major.use_count, 7);
    EXPECT_EQ (major.use_desc_count, 7);
}

TEST (FactoryScales, EveryScaleIsWholeAndConsistent)
{
    const auto file = mvtest::getBuildAssetsFolder().getChildFile ("Scales/FactoryScales.sxml");
    const auto scales = ScaleFileReader::readScales (file.loadFileAsString());
    ASSERT_TRUE (scales.has_value());
    ASSERT_GE (scales->size(), 20u);

    juce::StringArray names;
    for (const auto& s : *scales)
    {
        SCOPED_TRACE (s.name);
        names.add (s.name);
        // Asserted before front() and back() are used, since neither may be called on an empty
        // vector.
        ASSERT_GE (s.intervals.size(), 2u);
        EXPECT_EQ (s.intervals.front(), 0.0f);
        EXPECT_EQ (s.intervals.back(), 1200.0f);
        EXPECT_TRUE (std::is_sorted (s.intervals.begin(), s.intervals.end()));
        EXPECT_EQ (s.descIntervals.front(), 0.0f);
        EXPECT_EQ (s.descIntervals.back(), 1200.0f);
        EXPECT_EQ (s.use_count, (int)s.intervals.size() - 1);
        EXPECT_EQ (s.use_desc_count, (int)s.descIntervals.size() - 1);
        // Rebuilds the mask from the intervals: cents are cut down to whole semitones, so 701.955
        // sets bit 7. The final 1200 wraps to bit 0, which the leading 0 has already set.
        int pitchSet = 0;
        for (auto c : s.intervals)
            pitchSet |= 1 << (((int)c / 100) % 12);
        EXPECT_EQ (s.pitchSet, pitchSet);
    }
    auto unique = names;
    // Case matters in this comparison, so only names that are exactly equal count as duplicates.
    unique.removeDuplicates (false);
    EXPECT_EQ (unique.size(), names.size());
    for (auto* expected : { "Major", "Natural Minor", "Harmonic Minor", "Melodic Minor", "Chromatic", "Dorian" })
        EXPECT_TRUE (names.contains (expected)) << expected;
}
