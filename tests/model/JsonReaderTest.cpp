/*
 * Checks that JsonReader::parse accepts standard JSON, returning the value through a juce::var,
 * and that it refuses malformed text without touching that variable.
 */
#include "model/JsonReader.h"

#include <gtest/gtest.h>

TEST (JsonReader, ReadsStrictJson)
{
    juce::var v;
    ASSERT_TRUE (
        JsonReader::parse (" \r\n{\"a\": [1, -2.5e3, true, false, null, \"\\u00e9\\ud83c\\udfb5\\/\"], \"\": 3,"
                           " \"big\": 123456789012345678901234567890, \"a\": 7}\t",
                           v));
    EXPECT_EQ ((int)v["a"], 7);        // a repeated name keeps its last value
    EXPECT_TRUE (v["big"].isDouble()); // beyond int range, still a number
    EXPECT_DOUBLE_EQ ((double)v["big"], 1.2345678901234568e29);

    // The array is parsed again on its own because the repeated name above replaced it with 7.
    ASSERT_TRUE (JsonReader::parse ("[1, -2.5e3, true, false, null, \"\\u00e9\\ud83c\\udfb5\\/\"]", v));
    ASSERT_EQ (v.size(), 6);
    EXPECT_TRUE (v[0].isInt());
    EXPECT_EQ ((double)v[1], -2500.0);
    EXPECT_TRUE ((bool)v[2]);
    EXPECT_TRUE (v[4].isVoid());
    EXPECT_EQ (v[5].toString(), juce::String::fromUTF8 ("é🎵/"));

    // The number overflows a double, yet parsing succeeds; toFiniteFloat is what turns the result
    // into 0.
    ASSERT_TRUE (JsonReader::parse ("[1e999]", v));
    EXPECT_EQ (JsonReader::toFiniteFloat (v[0]), 0.0f);
}

TEST (JsonReader, RefusesAnythingElse)
{
    for (const auto* text :
         { "",          "   ",       "nul",           "[1.]",           "[-]",           "[+1]",
           "[.5]",      "[1e]",      "[\"\\ud800\"]", "[\"\\udc00x\"]", "[\"\\u0000\"]", "[\"\\u12\"]",
           "{\"a\" 1}", "{1: 2}",    "[1 2]",         "[\"open",        "{\"a\": 1,}",   "[] []",
           "[NaN]",     "[Infinity]" })
    {
        SCOPED_TRACE (text);
        // A recognisable start value reveals a parser that writes partial results before it fails.
        juce::var v ("unchanged");
        EXPECT_FALSE (JsonReader::parse (text, v));
        EXPECT_EQ (v.toString(), "unchanged");
    }
}
