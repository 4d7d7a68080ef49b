#include "model/RecordXml.h"

#include <cstring>
#include <gtest/gtest.h>

TEST (RecordXml, ParsesPlainMarkupAndRefusesWhatTheParserCannotTake)
{
    const char* accepted[] = {
        "<a/>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- saved --><a\r\n   x=\"1\" y='&lt;&amp;&#9839;&#x1F3B5;'>"
        "text &gt; more<![CDATA[ <raw> & ]]><b/><!-- note --></a>",
        "<a x=\"1\"y=\"2\"></a>",
    };
    for (auto* text : accepted)
        EXPECT_NE (RecordXml::parseUtf8 (text, std::strlen (text)), nullptr) << text;

    const char* refused[] = {
        "",
        "not xml",
        "<a><?pi x?>text</a>",         // the parser loops without end on this
        "<a x=y\"<?pi?>text\"/>",      // unquoted value
        "<a x=\"1\" <?pi?> y=\"2\"/>", // markup inside a tag
        "<a x=\"<\"/>",
        "<a>&nbsp;</a>", // not one of the five named entities
        "<a>&#0;</a>",
        "<a>&#xD800;</a>",
        "<a>&#1114112;</a>",
        "<a>& b</a>",
        "<r><a>&x</a>;<a>&x</a>;</r>", // the parser skips to the ';' and nests without end
        "<a></b></a></a>",             // closes more than it opens
        "<!DOCTYPE a [<!ENTITY e \"&e;\">]><a>&e;</a>",
        "<a>\xff\xfe</a>",
        "<a>~\xc0\x96</a>",    // an overlong form
        "<a>\xed\xa0\x80</a>", // a surrogate
        "<a x='\xe2\x99'/>",   // a cut sequence
        "< a/>",
    };
    for (auto* text : refused)
        EXPECT_EQ (RecordXml::parseUtf8 (text, std::strlen (text)), nullptr) << text;

    const char withNul[] = "<a>\0</a>";
    EXPECT_EQ (RecordXml::parseUtf8 (withNul, sizeof (withNul) - 1), nullptr);
    const char withMark[] = "\xEF\xBB\xBF<a/>";
    EXPECT_NE (RecordXml::parseUtf8 (withMark, sizeof (withMark) - 1), nullptr);

    juce::String deep;
    for (int i = 0; i < 65; ++i)
        deep << "<a>";
    EXPECT_EQ (RecordXml::parseText (deep), nullptr);
}

TEST (RecordXml, WhatTheFrameworkWritesReadsBack)
{
    juce::XmlElement e ("Record");
    const auto awkward = juce::String::fromUTF8 ("\xe2\x99\xaf & <x> \"q\" 'a' \n\t\x01 \xf0\x9f\x8e\xb5 end");
    e.setAttribute ("name", awkward);
    e.createNewChildElement ("Child")->addTextElement (awkward);

    const auto text = e.toString(); // the default format: declaration, lines wrapped at 60, "\r\n"
    const auto parsed = RecordXml::parseText (text);
    ASSERT_NE (parsed, nullptr) << text;
    EXPECT_EQ (parsed->getStringAttribute ("name"), awkward);
}

TEST (RecordXml, MasksAndNumbers)
{
    juce::XmlElement e ("R");
    RecordXml::writeMask (e, "m", 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ (e.getStringAttribute ("m"), "18446744073709551615");
    EXPECT_EQ (RecordXml::readMask (e, "m", 7), 0xFFFFFFFFFFFFFFFFull);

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
