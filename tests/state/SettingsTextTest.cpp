/*
 * Fixes the text form of single settings values. The parsers return an optional that stays empty
 * unless the whole text is a value of their type, and the formatters must write text that parses
 * back to the same value. Each text in the table goes through three parsers, because what one
 * accepts another may refuse.
 */
#include "state/SettingsText.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace SettingsText;

TEST (SettingsText, ParsersAcceptOnlyWholeValuesOfTheirType)
{
    struct Case
    {
        const char* text;
        std::optional<int> asInt;
        std::optional<double> asDouble;
        std::optional<bool> asBool;
    };
    // Blanks around a number are allowed, letters after it are not. 1e3 is no int although its
    // value is whole, 42 is no bool, and 1e400 overflows a double, so it is refused like inf.
    const Case cases[] = {
        { "42", 42, 42.0, std::nullopt },
        { " -7 ", -7, -7.0, std::nullopt },
        { "1", 1, 1.0, true },
        { "0", 0, 0.0, false },
        { "TRUE", std::nullopt, std::nullopt, true },
        { "3.5", std::nullopt, 3.5, std::nullopt },
        { "1e3", std::nullopt, 1000.0, std::nullopt },
        { "", std::nullopt, std::nullopt, std::nullopt },
        { "12abc", std::nullopt, std::nullopt, std::nullopt },
        { "0x10", std::nullopt, std::nullopt, std::nullopt },
        { "2147483648", std::nullopt, 2147483648.0, std::nullopt }, // one past the int range
        { "nan", std::nullopt, std::nullopt, std::nullopt },
        { "inf", std::nullopt, std::nullopt, std::nullopt },
        { "-inf", std::nullopt, std::nullopt, std::nullopt },
        { "1e400", std::nullopt, std::nullopt, std::nullopt },
        { "yes", std::nullopt, std::nullopt, std::nullopt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (parseInt (c.text), c.asInt);
        EXPECT_EQ (parseDouble (c.text), c.asDouble);
        EXPECT_EQ (parseBool (c.text), c.asBool);
    }
}

TEST (SettingsText, FloatsOutsideTheFloatRangeAreRefused)
{
    // The largest float is about 3.4e38, so this text fits a double but would become infinity as a
    // float.
    EXPECT_FALSE (parseFloat ("3.5e38").has_value());
    EXPECT_EQ (parseFloat ("3.0e38"), 3.0e38f);
}

TEST (SettingsText, MasksTakeUnsignedAndTwosComplementForms)
{
    // In two's complement -1 has all 64 bits set, the same mask as 2^64 - 1. One more than that no
    // longer fits and is refused. Writing uses the unsigned form.
    EXPECT_EQ (parseBits ("18446744073709551615"), ~juce::uint64{ 0 });
    EXPECT_EQ (parseBits ("-1"), ~juce::uint64{ 0 });
    EXPECT_EQ (parseBits ("5"), juce::uint64{ 5 });
    EXPECT_FALSE (parseBits ("18446744073709551616").has_value());
    EXPECT_FALSE (parseBits ("1.0").has_value());
    EXPECT_EQ (formatBits (~juce::uint64{ 0 }), "18446744073709551615");
}

TEST (SettingsText, NumbersReadBackBitForBit)
{
    // EXPECT_EQ compares exactly, with no tolerance, so one digit too few in the text fails. The
    // list includes the largest double.
    for (double d : { 440.1, 0.6, 1.0 / 3.0, -1.0e-300, 1.7976931348623157e308, 123456789.123456789 })
        EXPECT_EQ (parseDouble (formatDouble (d)), d) << formatDouble (d);
    // 1.0e-38 lies below the smallest normal float, about 1.18e-38, so subnormal values are
    // covered too.
    for (float f : { 0.27f, 0.0003f, 1.0f / 3.0f, 3.05f, 16777217.0f, 1.0e-38f })
        EXPECT_EQ (parseFloat (formatFloat (f)), f) << formatFloat (f);
    // The text is also kept short: no trailing zeros, and a float shows its own digits, not those
    // of its value widened to double.
    EXPECT_EQ (formatDouble (120.0), "120");
    EXPECT_EQ (formatFloat (0.0003f), "0.0003");
    EXPECT_EQ (formatDouble (1.0e-300), "1e-300");
    EXPECT_EQ (formatBool (true), "1");
    EXPECT_EQ (formatBool (false), "0");
}
