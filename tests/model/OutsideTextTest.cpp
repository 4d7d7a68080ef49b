/*
 * Checks that bytes from outside become text only as strict UTF-8, that files are read only within
 * a size limit, and that XML is parsed only in forms the parser can take. The cases climb from raw
 * bytes through files to markup, and end with XML written by juce itself, which has to read back
 * unchanged. A refusal shows as an empty optional or a null pointer.
 */
#include "model/OutsideText.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
// Passes the length along, so a NUL inside the bytes reaches the check instead of ending the text
// early.
std::unique_ptr<juce::XmlElement> parse (const std::string& bytes)
{
    return OutsideText::parseXml (bytes.data(), bytes.size());
}

// nested (2) gives "<a><a></a></a>". Depth 64 is the deepest accepted below, and 65 is refused.
std::string nested (int levels)
{
    std::string s;
    for (int i = 0; i < levels; ++i)
        s += "<a>";
    for (int i = 0; i < levels; ++i)
        s += "</a>";
    return s;
}
} // namespace

TEST (OutsideText, TakesOnlyStrictUtf8)
{
    struct Case
    {
        std::string bytes;
        bool accepted;
    };
    // The byte order mark is a separate literal because the 'a' of "after" is a hex digit and
    // would be read as part of the \xbf escape. The NUL case needs its length, 3 + 1 + 6 = 10, or
    // the string would stop at the NUL.
    const Case cases[] = {
        { "plain", true },
        { "\xef\xbb\xbf"
          "after a mark",
          true },
        { "\xc3\xa9 \xe2\x99\xaf \xf0\x9f\x8e\xb5 \xf4\x8f\xbf\xbf", true }, // é ♯ 🎵 U+10FFFF
        { "", true },
        { std::string ("nul\0inside", 10), false },
        { "\xc0\x80", false },         // overlong NUL
        { "\xe0\x84\x80", false },     // overlong U+0100
        { "\xf0\x8f\xbf\xbf", false }, // overlong U+FFFF
        { "\xed\xa0\x80", false },     // a surrogate
        { "\xf4\x90\x80\x80", false }, // beyond U+10FFFF
        { "\xff", false },
        { "\x80 stray", false },
        { "cut \xe2\x99 inside", false },
        { "cut at the end \xe2\x99", false },
        { "lead bytes at the end \xee\xee\xee", false },
    };
    for (const auto& c : cases)
    {
        // Traced as hex, since many of these bytes are not printable text.
        SCOPED_TRACE (juce::String::toHexString (c.bytes.data(), (int)c.bytes.size()));
        const auto text = OutsideText::toText (c.bytes.data(), c.bytes.size());
        EXPECT_EQ (text.has_value(), c.accepted);
        // The two checks have to agree: whatever toText lets through must also pass isAcceptable.
        EXPECT_TRUE (!text || OutsideText::isAcceptable (*text));
    }
    // The mark is taken off: five bytes go in and two characters come out.
    EXPECT_EQ (*OutsideText::toText ("\xef\xbb\xbfok", 5), "ok");

    // The last argument is the largest size allowed, and it is inclusive: 5 bytes against 4 are
    // refused, while 4 against 4 pass.
    EXPECT_FALSE (OutsideText::toText ("12345", 5, 4).has_value());
    EXPECT_FALSE (OutsideText::isAcceptable ("12345", 4));
    EXPECT_TRUE (OutsideText::isAcceptable ("1234", 4));
}

TEST (OutsideText, ReadsLocalFilesWithinTheirLimit)
{
    mvtest::TempFolder temp;
    const auto file = temp / "text.json";
    ASSERT_TRUE (file.replaceWithData ("\xef\xbb\xbf{}", 5));
    EXPECT_EQ (OutsideText::readTextFile (file.getFullPathName()), juce::String ("{}"));
    // readFile returns the raw bytes, so the 3-byte mark still counts and the size is 3 + 2 = 5.
    // Only readTextFile removes it.
    EXPECT_EQ (OutsideText::readFile (file.getFullPathName())->getSize(), 5u);
    EXPECT_TRUE (OutsideText::readFile (file.getFullPathName(), 5).has_value());
    EXPECT_FALSE (OutsideText::readFile (file.getFullPathName(), 4).has_value());

    // The overlong NUL is no concern of readFile, which does not judge the encoding. readTextFile
    // decodes and so refuses the same file.
    ASSERT_TRUE (file.replaceWithData ("{\xc0\x80}", 4));
    EXPECT_TRUE (OutsideText::readFile (file.getFullPathName()).has_value());
    EXPECT_FALSE (OutsideText::readTextFile (file.getFullPathName()).has_value());

    // A missing file, a folder, a relative path and an empty path all end as a plain refusal, from
    // the byte reader and the XML reader alike.
    for (const auto& path : { (temp / "missing").getFullPathName(), temp.get().getFullPathName(),
                              juce::String ("relative/text.json"), juce::String() })
    {
        SCOPED_TRACE (path);
        EXPECT_FALSE (OutsideText::readFile (path).has_value());
        EXPECT_EQ (OutsideText::parseXmlFile (path), nullptr);
    }

    // A device, whose size says nothing, is refused unread (see OutsideFileTest).
    EXPECT_FALSE (OutsideText::readFile ("/dev/zero", 4096).has_value());

    ASSERT_TRUE (file.replaceWithText ("<a x=\"1\"/>"));
    const auto xml = OutsideText::parseXmlFile (file.getFullPathName());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getIntAttribute ("x"), 1);
    // The element is 10 bytes long, so a limit of 5 refuses the file although its markup is well
    // formed.
    EXPECT_EQ (OutsideText::parseXmlFile (file.getFullPathName(), 5), nullptr);
}

TEST (OutsideText, ParsesPlainMarkupAndRefusesWhatTheParserCannotTake)
{
    // These guard against a check that is too strict: blanks before the declaration, attributes
    // with no space between them, '>' inside a value, and tags inside comments or CDATA, which
    // must not count towards the nesting.
    const std::string accepted[] = {
        "<a/>",
        "\xEF\xBB\xBF<a/>",
        " \r\n<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- saved --><a\r\n   x=\"1\" "
        "y='&lt;&amp;&#9839;&#x1F3B5;'>"
        "text &gt; more<![CDATA[ <raw> & ]]><b/><!-- note --></a>\r\n",
        "<a x=\"1\"y=\"2\"></a>",
        "<Scales name=\"&#x266F;&#9837;&amp;&quot;&apos;\">&#65;&#x10FFFF;</Scales>",
        "<?xml version=\"1.0\"?><!-- <x><x> --><a><![CDATA[<x><x>]]><b x='>' y=\"/>\"/></a><!-- after -->",
        nested (64),
    };
    for (const auto& text : accepted)
        EXPECT_NE (parse (text), nullptr) << text;

    // The character references sit on the edges of the valid range: 1114112 is 0x110000, one past
    // the last code point, and 99999999999 does not fit in 32 bits. The NUL case passes its
    // length, 3 + 1 + 4 = 8, to keep the bytes after the NUL.
    const std::string refused[] = {
        "",
        "   ",
        "not xml",
        "<QuilSampleSet name=",
        "<a><b/>",             // cut short: the parser would hand back the outer element
        "<a/>trailing text",   // nor is anything read after the document
        "<a><?pi x?>text</a>", // the parser loops without end on this
        "<?pi x?><a/>",        // no processing instruction but the declaration
        "<a><?xml version=\"1.0\"?><b/></a>",
        "<!-- first --><?xml version=\"1.0\"?><a/>",
        "<a x=y\"<?pi?>text\"/>",      // unquoted value
        "<a x=\"1\" <?pi?> y=\"2\"/>", // markup inside a tag
        "<a x=\"1\" broken<?pi?>text</a>",
        "<a x=\"<\"/>",
        "< a/>",
        "<a>&nbsp;</a>", // not one of the five named entities
        "<a>&AMP;</a>",
        "<a>& b</a>",
        "<a x=\"&x\"/>",
        "<a>&#0;</a>",
        "<a>&#xD800;</a>",
        "<a>&#1114112;</a>",
        "<a x=\"&#x110000;\"/>",
        "<a x=\"&#99999999999;\"/>",
        "<r><a>&x</a>;</r>", // the parser skips to the ';' and nests without end
        "<r><a>&x</a>;<a>&x</a>;</r>",
        "<a></b></a></a>",                              // closes more than it opens
        "<!DOCTYPE a [<!ENTITY e \"&e;\">]><a>&e;</a>", // a self-referring entity
        "<!doctype a><a/>",
        "<a>\xff\xfe</a>",
        "<a>~\xc0\x96</a>",    // an overlong form
        "<a>\xed\xa0\x80</a>", // a surrogate
        "<a x='\xe2\x99'/>",   // a cut sequence
        "<a x=\"\xee\xee\xee", // cut short on lead bytes at the very end
        std::string ("<a>\0</a>", 8),
        nested (65),
        nested (100000),
        // Many '&' without a ';' are still checked in one pass.
        "<a>" + std::string (1 << 20, '&') + "</a>",
    };
    // The message is cut to 80 characters because the deepest nesting alone is 700000 characters
    // long.
    for (const auto& text : refused)
        EXPECT_EQ (parse (text), nullptr) << text.substr (0, 80);

    // The size limit holds for markup in memory too: 4 bytes against 3. A null pointer with length
    // 0 counts as empty input and is not an error of its own.
    EXPECT_EQ (OutsideText::parseXml ("<a/>", 4, 3), nullptr);
    EXPECT_EQ (OutsideText::parseXml (nullptr, 0), nullptr);
}

TEST (OutsideText, WhatTheFrameworkWritesReadsBack)
{
    juce::XmlElement e ("Record");
    // Mixes characters the writer has to escape with a control character, an emoji and "]]>". The
    // same text is used as an attribute and as element text, because the two are written and
    // parsed along different paths.
    const auto awkward = juce::String::fromUTF8 ("\xe2\x99\xaf & <x> \"q\" 'a' \n\t\x01 \xf0\x9f\x8e\xb5 ]]> end");
    e.setAttribute ("name", awkward);
    e.createNewChildElement ("Child")->addTextElement (awkward);
    for (int i = 0; i < 20; ++i)
        e.createNewChildElement ("Item")->setAttribute ("option_" + juce::String (i), juce::String (i) + " & more");

    // The layouts differ in line breaks and in whether a declaration comes first, and the parser
    // has to accept each of them.
    for (const auto& format : { juce::XmlElement::TextFormat(), juce::XmlElement::TextFormat().singleLine(),
                                juce::XmlElement::TextFormat().withoutHeader() })
    {
        const auto text = e.toString (format);
        const auto parsed = OutsideText::parseXmlText (text);
        ASSERT_NE (parsed, nullptr) << text;
        // The false means that the order of attributes counts as well.
        EXPECT_TRUE (parsed->isEquivalentTo (&e, false)) << text;
        EXPECT_EQ (parsed->getChildByName ("Child")->getAllSubText(), awkward);
    }
}
