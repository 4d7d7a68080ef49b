/*
 * Checks that 64-bit masks and bounded integers survive being stored as XML attributes, with a
 * fallback for text that does not parse.
 */
#include "model/RecordXml.h"

#include <gtest/gtest.h>

TEST (RecordXml, MasksAndNumbers)
{
    juce::XmlElement e ("R");
    RecordXml::writeMask (e, "m", 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ (e.getStringAttribute ("m"), "18446744073709551615");
    EXPECT_EQ (RecordXml::readMask (e, "m", 7), 0xFFFFFFFFFFFFFFFFull);

    // Negative text wraps as two's complement, so "-1" sets all 64 bits. 18446744073709551616 is
    // 2^64, one too many, and gives the fallback 7.
    const std::pair<const char*, juce::uint64> masks[] = {
        { "0", 0 },
        { "-1", ~0ull },
        { "-9223372036854775808", 1ull << 63 },
        { "0x8000000000000001", 0x8000000000000001ull },
        { "18446744073709551616", 7 },
        { "", 7 },
        { "1e3", 7 },
        { " 12 ", 12 },
        { "+5", 5 },
    };
    for (auto [text, value] : masks)
    {
        e.setAttribute ("m", text);
        EXPECT_EQ (RecordXml::readMask (e, "m", 7), value) << text;
    }

    // Readable numbers are truncated and then clamped: "4.9" gives 4 and 99999999999 gives 1000.
    const std::pair<const char*, int> ints[] = {
        { "42", 42 }, { "-3", -3 },  { "4.9", 4 }, { "1e2", 100 }, { "99999999999", 1000 },
        { "x", -1 },  { "nan", -1 }, { "", -1 }
    };
    for (auto [text, value] : ints)
    {
        e.setAttribute ("i", text);
        EXPECT_EQ (RecordXml::readInt (e, "i", -1, -1000, 1000), value) << text;
    }
    EXPECT_EQ (RecordXml::readInt (e, "missing", 9, 0, 5), 9) << "the fallback is not clamped";
}
