/*
 * Checks how Scala text becomes a scale: comment lines start with '!', the first other line is the
 * description, the next the count, and the rest are interval values. The reader adds the leading 0
 * itself and builds the descending list as a mirror of the ascending one.
 */
#include "model/ScalaReader.h"

#include <gtest/gtest.h>

using KavoAudio::ScalaReader;

namespace
{
// Rounds to four decimals, so that computed ratios can be compared exactly with short literals.
std::vector<float> rounded (const std::vector<float>& cents)
{
    std::vector<float> r;
    for (auto c : cents)
        r.push_back (std::round (c * 10000.0f) / 10000.0f);
    return r;
}
} // namespace

TEST (ScalaReader, ReadsAScaleFile)
{
    const auto scale = ScalaReader::read ("! folder/meantone_third.scl\r\n"
                                          "!\r\n"
                                          "A small test scale\r\n"
                                          " 3\r\n"
                                          "!\r\n"
                                          " 76.049\r\n"
                                          "5/4   the pure third\r\n"
                                          "\r\n"
                                          "2/1\r\n");
    ASSERT_TRUE (scale.has_value());
    EXPECT_EQ (scale->name, "meantone_third");
    EXPECT_EQ (scale->description, "A small test scale");
    EXPECT_EQ (scale->tags, "");
    // 5/4 is 1200 * log2 (1.25) = 386.3137 cents; the words after it and the blank line are
    // skipped. Descending values are 1200 minus the ascending ones, such as 1200 - 76.049 =
    // 1123.951.
    EXPECT_EQ (rounded (scale->intervals), (std::vector<float>{ 0, 76.049f, 386.3137f, 1200 }));
    EXPECT_EQ (rounded (scale->descIntervals), (std::vector<float>{ 0, 813.6863f, 1123.951f, 1200 }));
    EXPECT_EQ (scale->use_count, 3);
    EXPECT_EQ (scale->use_desc_count, 3);
}

TEST (ScalaReader, CommentsNameOnlyOnce)
{
    // A value followed by a comment is a comment; its words name the scale when
    // nothing did before, and later comments change nothing.
    const auto scale = ScalaReader::read ("!\nDescription\n2\n5/4 ! pure third\n! second.scl\n3/2\n");
    // "5/4 ! pure third" adds no interval, so 3/2 is the only value left although the count line
    // says 2. The count does not have to match.
    ASSERT_TRUE (scale.has_value());
    EXPECT_EQ (scale->name, "pure third");
    EXPECT_EQ (rounded (scale->intervals), (std::vector<float>{ 0, 701.955f }));

    // An empty description line still counts; old Mac line ends split lines too.
    const auto bare = ScalaReader::read ("\r7\r1200.0\r");
    ASSERT_TRUE (bare.has_value());
    EXPECT_EQ (bare->name, "");
    EXPECT_EQ (bare->description, "");
    EXPECT_EQ (bare->intervals, (std::vector<float>{ 0, 1200 }));
}

TEST (ScalaReader, IntervalValues)
{
    struct Case
    {
        const char* line;
        float cents;
    };
    // A dot marks a value in cents; without one it is a ratio, and a bare 2 means 2/1. Malformed,
    // non-positive or overflowing values give 0. The last ratio has terms too large for a signed
    // 32-bit integer.
    const Case cases[] = {
        { "100.0", 100 },
        { "-5.5", -5.5f },
        { "2", 1200 },
        { "3/2", 701.955f },
        { "1/2", -1200 },
        { "4/0", 0 },
        { "abc", 0 },
        { "-3/2", 0 },
        { "0/1", 0 },
        { "1e999.", 0 },
        { "3/x", 0 },
        { "1.2.3", 0 },
        { "3486784401/2147483648", 839.1f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.line);
        EXPECT_NEAR (ScalaReader::centsForLine (c.line), c.cents, 0.01);
    }
}

// A description and a count are the least a file needs. The line limit is inclusive: maxLineLength
// characters pass, one more refuses the whole file.
TEST (ScalaReader, RefusesWhatIsNoScalaFile)
{
    EXPECT_FALSE (ScalaReader::read ("").has_value());
    EXPECT_FALSE (ScalaReader::read ("! only.scl\n! comments\n").has_value());
    EXPECT_FALSE (ScalaReader::read ("Description without a count").has_value());

    const auto longLine = juce::String::repeatedString ("1", ScalaReader::maxLineLength + 1);
    EXPECT_FALSE (ScalaReader::read ("Description\n1\n" + longLine + "\n").has_value());
    EXPECT_TRUE (ScalaReader::read ("Description\n1\n" + longLine.dropLastCharacters (1) + "\n").has_value());
}
