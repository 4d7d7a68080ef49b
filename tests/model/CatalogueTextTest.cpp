/*
 * Checks which bytes CatalogueText takes as text, first from memory with fromBytes and then from
 * disk with readFile. Bad bytes, an absent path and a folder all give an empty optional, while a
 * leading byte order mark is accepted and left out of the result.
 */
#include "model/CatalogueText.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

TEST (CatalogueText, TakesOnlyWellFormedUtf8)
{
    struct Case
    {
        // A std::string, so that the case with an embedded NUL can carry its full length of 10
        // bytes.
        std::string bytes;
        bool accepted;
    };
    const Case cases[] = {
        { "plain", true },
        { "\xef\xbb\xbf"
          "after a mark",
          true },
        { "\xc3\xa9 \xe2\x99\xaf \xf0\x9f\x8e\xb5", true }, // é ♯ 🎵
        { "", true },
        { std::string ("nul\0inside", 10), false },
        { "\xc0\x80", false },         // overlong NUL
        { "\xe0\x84\x80", false },     // overlong U+0100
        { "\xed\xa0\x80", false },     // a surrogate
        { "\xf4\x90\x80\x80", false }, // beyond U+10FFFF
        { "\xff", false },
        { "cut \xe2\x99", false },
        { "\x80 stray", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String::toHexString (c.bytes.data(), (int)c.bytes.size()));
        const auto text = CatalogueText::fromBytes (c.bytes.data(), c.bytes.size());
        EXPECT_EQ (text.has_value(), c.accepted);
        // Whatever fromBytes accepts must also pass isAcceptable.
        EXPECT_TRUE (! text || CatalogueText::isAcceptable (*text));
    }
    // Five bytes go in, three of them the mark, and two come out.
    EXPECT_EQ (*CatalogueText::fromBytes ("\xef\xbb\xbfok", 5), "ok");
}

TEST (CatalogueText, ReadsFilesThatAreText)
{
    mvtest::TempFolder temp;
    const auto file = temp / "text.json";
    ASSERT_TRUE (file.replaceWithData ("\xef\xbb\xbf{}", 5));
    EXPECT_EQ (CatalogueText::readFile (file), juce::String ("{}"));

    ASSERT_TRUE (file.replaceWithData ("{\xc0\x80}", 4));
    EXPECT_FALSE (CatalogueText::readFile (file).has_value());
    EXPECT_FALSE (CatalogueText::readFile (temp / "missing").has_value());
    EXPECT_FALSE (CatalogueText::readFile (temp.get()).has_value());
}
