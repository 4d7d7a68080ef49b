/*
 * Tests the collecting of translatable texts and the check of the translations at two scales.
 * Made-up input comes first: one source string for the scanner, then a temporary tree of language
 * folders for the comparison. The last test runs the same path over the program's own sources and
 * translations. A scan yields texts with their file and line, and these are then held against the
 * entries of each language folder. Problems are returned as values in a list, so one run can show
 * all of them at once.
 */
#include "TranslationCatalogue.h"

#include "support/TestEnvironment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
using namespace TranslationCatalogue;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

std::vector<juce::String> messagesOf (const std::vector<Problem>& problems)
{
    std::vector<juce::String> messages;
    for (const auto& p : problems)
        messages.push_back (p.message);
    return messages;
}

TEST (TranslationCatalogue, ListsTheLiteralsHandedToTheTranslationAndNothingElse)
{
    const char* source = R"src(// TRANS ("in a comment")
/* juce::translate ("in a block comment") */
auto a = TRANS ("Tuner");
auto b = juce::translate ("Say \"hi\"\n" /* joined */ "twice");
const char* table[] = { NEEDS_TRANS ("Keyboard"), "not marked" };
auto c = juce::translate (name);
auto d = mappings->translate ("a member function");
auto e = strings.translate ("another member function");
auto f = LocalisedStrings::translate ("a class's function");
auto g = "TRANS (\"inside a literal\")";
auto h = R"x(TRANS ("inside a raw literal"))x";
char i = '"'; auto j = TRANS ("after a quote character");
auto k = TRANS ("Imported ") + label;
auto l = juce::translate ("tuner", "fallback");
auto m = TRANS ("joined " + label);
auto n = TRANS ("back\\slash");
)src";

    std::vector<Problem> problems;
    const auto texts = scanSource (source, "pages/Example.cpp", problems);

    std::vector<std::pair<juce::String, juce::String>> found;
    for (const auto& t : texts)
        found.emplace_back (t.text, t.where);
    EXPECT_THAT (found,
                 ElementsAre (std::pair<juce::String, juce::String> ("Tuner", "pages/Example.cpp:3"),
                              std::pair<juce::String, juce::String> ("Say \"hi\"\ntwice", "pages/Example.cpp:4"),
                              std::pair<juce::String, juce::String> ("Keyboard", "pages/Example.cpp:5"),
                              std::pair<juce::String, juce::String> ("after a quote character", "pages/Example.cpp:12"),
                              std::pair<juce::String, juce::String> ("Imported ", "pages/Example.cpp:13"),
                              std::pair<juce::String, juce::String> ("tuner", "pages/Example.cpp:14")));

    const auto messages = messagesOf (problems);
    ASSERT_EQ (messages.size(), 2u);
    EXPECT_TRUE (messages[0].startsWith ("pages/Example.cpp:15: the text is joined")) << messages[0];
    EXPECT_TRUE (messages[1].startsWith ("pages/Example.cpp:16: \"back\\slash\" holds a backslash")) << messages[1];
}

TEST (TranslationCatalogue, NamesEachMissingTextRepeatedKeyAndBadLineWithItsLanguage)
{
    mvtest::TempFolder folder;
    const auto dir = folder / "translations";
    // The line feed is given explicitly because JUCE would otherwise write carriage returns, which
    // the check reports.
    auto write = [&dir] (const char* path, const char* text)
    { ASSERT_TRUE (dir.getChildFile (path).replaceWithText (juce::String::fromUTF8 (text), false, false, "\n")); };
    ASSERT_TRUE (dir.getChildFile ("de").createDirectory() && dir.getChildFile ("fr").createDirectory());
    // The escapes are doubled so that the file holds a backslash and an n, not a real line break,
    // which would split the entry in two.
    write ("de/a.strings",
           "\"Tuner\" = \"Stimmgerät\"\n\"Say \\\"hi\\\"\\ntwice\" = \"Sag \\\"hallo\\\"\\nzweimal\"\n");
    // One fault a line: a key that differs from one in a.strings by case alone, an empty
    // translation, and missing quotes. The empty one is reported twice, at its line and as a
    // missing text of the language.
    write ("de/b.strings", "\"TUNER\" = \"Stimmgerät\"\n\"Sound\" = \"\"\nSound = Klang\n");
    // The last line of a fragment may lack its line break.
    write ("fr/a.strings", "\"Tuner\" = \"Accordeur\"\n\"Sound\" = \"Son\"\n\"sound\" = \"Son\"");
    ASSERT_TRUE (dir.getChildFile ("fr/b.strings").replaceWithText ("\"Say\" = \"Dis\"\n", false, false, "\r\n"));

    const std::vector<SourceText> texts = { { "Tuner", "app/Main.cpp:1" },
                                            { "Sound", "app/Main.cpp:2" },
                                            { "Say \"hi\"\ntwice", "app/Main.cpp:3" } };
    const auto problems = checkTranslations (dir, texts);
    EXPECT_THAT (messagesOf (problems),
                 UnorderedElementsAre (
                     "de/b.strings:1: \"TUNER\" repeats de/a.strings:1", "de/b.strings:2: \"Sound\" has no translation",
                     "de/b.strings:3: not an entry of the form \"English\" = \"translation\": "
                     "Sound = Klang",
                     "de: missing \"Sound\" (app/Main.cpp:2)", "fr/a.strings:3: \"sound\" repeats fr/a.strings:2",
                     "fr/b.strings:1: ends in a carriage return; end lines with \\n alone",
                     "fr: missing \"Say \\\"hi\\\"\\ntwice\" (app/Main.cpp:3)"));
    for (const auto& p : problems)
        EXPECT_TRUE (p.message.startsWith (p.language)) << p.message;

    ASSERT_EQ (missingTexts (dir.getChildFile ("fr"), texts).size(), 1u);
    EXPECT_EQ (missingTexts (dir.getChildFile ("fr"), texts)[0].text, "Say \"hi\"\ntwice");
    EXPECT_TRUE (unusedEntries (dir.getChildFile ("de"), texts).empty());
    // Sound, its repeat and the line with the carriage return are all absent from the one text
    // passed, yet just one entry is counted.
    EXPECT_EQ (unusedEntries (dir.getChildFile ("fr"), { texts[0] }).size(), 1u);
}

TEST (TranslationCatalogue, EveryTranslationHoldsEveryTextOfTheProgram)
{
    const juce::File root (MV_SOURCE_DIR);
    std::vector<Problem> problems;
    const auto texts = collectSourceTexts (root, problems);
    // A scan that found nothing would leave nothing to be missing, and the checks below would pass
    // without meaning.
    EXPECT_GT (texts.size(), 100u);

    const auto translationProblems = checkTranslations (root.getChildFile ("resources/translations"), texts);
    problems.insert (problems.end(), translationProblems.begin(), translationProblems.end());
    for (const auto& p : problems)
        ADD_FAILURE() << p.message;
    // Fails when a language folder is added or lost, so the number has to change along with the
    // folders.
    EXPECT_EQ (languageFolders (root.getChildFile ("resources/translations")).size(), 9);
}
} // namespace
