/*
 * Reads and writes user temperaments as JSON text, and loads them into a TuningManager from text
 * or from a path. TemperamentFile::read returns an optional list, which keeps refused text apart
 * from a valid list with nothing in it. On top of that the manager either replaces or appends to
 * its user list, depending on the flag, and must leave the list alone when the text is refused.
 * Most checks therefore compare the user names before and after a load.
 */
#include "model/TemperamentFile.h"

#include "model/TuningManager.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using KavoAudio::PitchTemperament;
using KavoAudio::TemperamentFile;
using KavoAudio::TuningManager;

namespace
{
// Gives the names in list order with duplicates kept, so one comparison checks both content and
// order.
juce::StringArray userNames (const TuningManager& m)
{
    juce::StringArray names;
    m.getUserTemperaments (names);
    return names;
}

const char* twoTemperaments = R"({
  "temperaments": [
    { "name": "Mine", "shortname": "M", "intervals": [0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.1] },
    { "name": "Other", "shortname": "", "intervals": [] }
  ]
})";
} // namespace

// Only objects become temperaments: of the eight elements here the number, the string, the inner
// array and the null are skipped, which leaves four.
TEST (TemperamentFile, ReadsEveryElementForm)
{
    const auto text = R"({"temperaments": [
        {"name": "Seven", "shortname": "7", "intervals": [1, 2, 3, 4, 5, 6, 7]},
        {"name": "Fourteen", "intervals": [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13]},
        {"shortname": "nameless", "intervals": "not an array"},
        42, "a string", [1, 2], null,
        {"name": 5, "shortname": true, "intervals": ["0.25", true, false, null, {}, "abc", 1e999, -1e999, 1e300]}
    ]})";
    const auto list = TemperamentFile::read (text);
    ASSERT_TRUE (list.has_value());
    ASSERT_EQ (list->size(), 4u);

    const auto& seven = *(*list)[0];
    EXPECT_EQ (seven.name, "Seven");
    EXPECT_EQ (seven.shortName, "7");
    EXPECT_EQ (seven.carried, -1);
    // A short interval list is filled up with zeros to twelve.
    EXPECT_EQ (seven.offsets, (PitchTemperament::Offsets{ 1, 2, 3, 4, 5, 6, 7, 0, 0, 0, 0, 0 }));

    EXPECT_EQ ((*list)[1]->shortName, "");
    // A long list is cut after twelve entries, so 11 is the last value kept and 12 and 13 are
    // dropped.
    EXPECT_EQ ((*list)[1]->offsets[11], 11.0f);

    EXPECT_EQ ((*list)[2]->name, "");
    EXPECT_EQ ((*list)[2]->offsets, PitchTemperament::Offsets{});

    // Numbers as text, booleans as 0/1, anything else 0; nothing infinite gets through.
    const auto& odd = *(*list)[3];
    EXPECT_EQ (odd.name, "5");
    EXPECT_EQ (odd.shortName, "1");
    // 1e999 is already infinite as a double, while 1e300 is finite there and overflows only as a
    // float; both must end as 0.
    EXPECT_EQ (odd.offsets, (PitchTemperament::Offsets{ 0.25f, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }));
}

TEST (TemperamentFile, RefusesWhatIsNotTheLayout)
{
    // Unlike a tuning catalogue, an object without its list is refused here. The syntax cases hold
    // the parser to strict JSON: no single quotes, trailing comma, leading zero, unknown escape or
    // raw tab within a string. The 80 nested arrays are well-formed, and an array element would
    // merely be skipped, so that case can fail only on its depth.
    const juce::String bad[] = {
        "",
        "not json",
        "[]",
        "{}",
        R"({"temperaments": {}})",
        R"({"temperaments": 5})",
        R"({"temperaments": "[]"})",
        R"({"temperaments": []} trailing)",
        R"({'temperaments': []})",
        R"({"temperaments": [}] )",
        R"({"temperaments": [1, 2,]})",
        R"({"temperaments": [{"name": "x", "intervals": [01]}]})",
        R"({"temperaments": [{"name": "bad\q"}]})",
        "{\"temperaments\": [{\"name\": \"tab\there\"}]}",
        juce::String::repeatedString ("[", 100000) + juce::String::repeatedString ("]", 100000),
        "{\"temperaments\": " + juce::String::repeatedString ("[", 80) + juce::String::repeatedString ("]", 80) + "}",
    };
    for (const auto& text : bad)
    {
        // Shortened because one of the texts is 200000 characters long.
        SCOPED_TRACE (text.substring (0, 60));
        EXPECT_FALSE (TemperamentFile::read (text).has_value());

        TuningManager manager;
        // The load below is told to replace, so this list survives only if the text is checked
        // before anything is cleared.
        ASSERT_TRUE (manager.loadUserTemperamentsFromText (twoTemperaments, false));
        EXPECT_FALSE (manager.loadUserTemperamentsFromText (text, false));
        EXPECT_EQ (userNames (manager), juce::StringArray ("Mine", "Other"));
    }
}

TEST (TemperamentFile, LoadingReplacesOrAppends)
{
    TuningManager manager;
    // An unnamed entry put in by hand; the next load must remove it, which shows that false means
    // replace.
    manager.userTemperaments.push_back (std::make_unique<PitchTemperament>());
    ASSERT_TRUE (manager.loadUserTemperamentsFromText (twoTemperaments, false));
    EXPECT_EQ (userNames (manager), juce::StringArray ("Mine", "Other"));

    ASSERT_TRUE (manager.loadUserTemperamentsFromText (twoTemperaments, true));
    EXPECT_EQ (userNames (manager), juce::StringArray ("Mine", "Other", "Mine", "Other"));
    manager.setTemperament ("Mine");
    EXPECT_EQ (manager.getCurrentTemperamentIndex(), 0); // the first of equal names

    // Appending an empty list succeeds and changes nothing, which is not the same as a refusal.
    ASSERT_TRUE (manager.loadUserTemperamentsFromText (R"({"temperaments": []})", true));
    EXPECT_EQ (userNames (manager).size(), 4);
}

TEST (TemperamentFile, LoadsFromAFileOnlyWhenItIsOne)
{
    mvtest::TempFolder temp;
    TuningManager manager;

    const auto good = temp / "MVTemperamentExport.mvxemp";
    ASSERT_TRUE (good.replaceWithText (twoTemperaments));
    EXPECT_TRUE (manager.loadUserTemperaments (good.getFullPathName(), false));
    EXPECT_EQ (userNames (manager).size(), 2);

    EXPECT_FALSE (manager.loadUserTemperaments ((temp / "missing.json").getFullPathName(), true));
    EXPECT_FALSE (manager.loadUserTemperaments ("relative/path.json", true));
    EXPECT_FALSE (manager.loadUserTemperaments (temp.get().getFullPathName(), true)); // a folder

    // Larger than any temperament store could be: refused unread.
    const auto huge = temp / "huge.json";
    {
        // The inner scope closes the stream, so the whole file is on disk before it is loaded.
        juce::FileOutputStream out (huge);
        // Spaces inside an empty array are valid JSON and would load successfully, so the refusal
        // can come only from the size of over 9 MiB.
        out << "{\"temperaments\": [" << juce::String::repeatedString (" ", 9 * 1024 * 1024) << "]}";
    }
    EXPECT_FALSE (manager.loadUserTemperaments (huge.getFullPathName(), true));
    EXPECT_EQ (userNames (manager).size(), 2);
}

TEST (TemperamentFile, WritingThenReadingKeepsEverything)
{
    // The name needs escapes for its quotes, backslash and tab; a tab written raw would be refused
    // on reading. The offsets include a tiny value and one with nine digits, to show loss of
    // precision.
    PitchTemperament a (juce::String::fromUTF8 ("Ünïcode \"quoted\" \\ name\t"), "u/1",
                        { 0, 0.11731f, -0.13686f, 1.0e-7f, -1.0f, 0.333333343f, 0, 0, 0, 0, 0, -0.0391f }, 9);
    PitchTemperament b ("Second", "", {});
    const auto text = TemperamentFile::write ({ &a, &b });

    const auto list = TemperamentFile::read (text);
    ASSERT_TRUE (list.has_value());
    ASSERT_EQ (list->size(), 2u);
    EXPECT_EQ ((*list)[0]->name, a.name);
    EXPECT_EQ ((*list)[0]->shortName, a.shortName);
    // Compared exactly: the text carries enough digits, such as 0.117310002446175 for 0.11731f,
    // for the same float to come back.
    EXPECT_EQ ((*list)[0]->offsets, a.offsets);
    EXPECT_EQ ((*list)[0]->carried, -1); // the carried integer is not part of the file
    EXPECT_EQ ((*list)[1]->name, "Second");

    EXPECT_TRUE (text.startsWith ("{\r\n  \"temperaments\": [\r\n    {\r\n      \"name\": "));
    EXPECT_TRUE (text.contains ("      \"intervals\": [\r\n        0,\r\n        0.117310002446175,\r\n"));
    // With the CR LF pairs taken out no lone CR or LF may remain.
    EXPECT_FALSE (text.replace ("\r\n", "").containsAnyOf ("\r\n"));

    EXPECT_EQ (TemperamentFile::write ({}), "{\r\n  \"temperaments\": []\r\n}\r\n");
    EXPECT_EQ (TemperamentFile::read (TemperamentFile::write ({}))->size(), 0u);
}
