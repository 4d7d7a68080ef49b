#include "model/XmlReader.h"

#include "model/CatalogueText.h"

#include <algorithm>
#include <string_view>

namespace
{
/** A character reference "&#...;" or "&#x...;" starting at `at` names a character
    other than NUL, a surrogate or one beyond U+10FFFF. */
bool characterReferenceIsValid (std::string_view s, size_t at)
{
    size_t i = at + 2;
    const bool hex = i < s.size() && (s[i] == 'x' || s[i] == 'X');
    i += hex ? 1 : 0;
    juce::uint32 code = 0;
    size_t digits = 0;
    for (; i < s.size() && s[i] != ';'; ++i, ++digits)
    {
        const auto c = s[i];
        int d = -1;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        if (d < 0 || digits >= 8)
            return false;
        code = code * (hex ? 16u : 10u) + (juce::uint32)d;
    }
    return i < s.size() && digits > 0 && code != 0 && code <= 0x10ffff && (code < 0xd800 || code >= 0xe000);
}

/** Walks the markup as the parser will and checks the rules above. It only needs
    to see tags, comments, CDATA and declarations well enough to count and to
    spot what is refused; the parser itself judges whether the text is well formed. */
bool markupIsSafe (std::string_view s)
{
    int depth = 0;
    size_t i = 0;
    auto skipPast = [&s, &i] (std::string_view terminator)
    {
        const auto at = s.find (terminator, i);
        if (at == std::string_view::npos)
            return false;
        i = at + terminator.size();
        return true;
    };

    // The XML declaration may open the document, and nowhere else.
    const auto start = s.find_first_not_of (" \t\r\n");
    if (start != std::string_view::npos && s.substr (start).starts_with ("<?xml"))
    {
        i = start + 5;
        if (!skipPast ("?>"))
            return false;
    }

    for (; i < s.size(); ++i)
    {
        if (s[i] == '&')
        {
            if (i + 1 < s.size() && s[i + 1] == '#' && !characterReferenceIsValid (s, i))
                return false;
            continue;
        }
        if (s[i] != '<')
            continue;

        const auto rest = s.substr (i);
        if (rest.starts_with ("<!--"))
        {
            i += 4;
            if (!skipPast ("-->"))
                return false;
            --i;
        }
        else if (rest.starts_with ("<![CDATA["))
        {
            i += 9;
            if (!skipPast ("]]>"))
                return false;
            --i;
        }
        else if (rest.starts_with ("<!") || rest.starts_with ("<?"))
            return false; // a declaration (DOCTYPE, ENTITY, ...) or a processing instruction
        else if (rest.starts_with ("</"))
        {
            // The parser pops one level per closing tag, whatever its name, and stops
            // reading at the end of the document element: never count below zero.
            depth = std::max (0, depth - 1);
        }
        else
        {
            // An opening or empty-element tag: find its end outside quoted values.
            char quote = 0;
            size_t j = i + 1;
            for (; j < s.size(); ++j)
            {
                const auto c = s[j];
                if (c == '<')
                    return false; // never part of a tag, not even of a quoted value
                if (quote != 0)
                {
                    if (c == quote)
                        quote = 0;
                    else if (c == '&' && j + 1 < s.size() && s[j + 1] == '#' && !characterReferenceIsValid (s, j))
                        return false;
                }
                else if (c == '"' || c == '\'')
                    quote = c;
                else if (c == '>')
                    break;
            }
            if (j >= s.size())
                return false;
            if (s[j - 1] != '/' && ++depth > CatalogueText::maxNestingDepth)
                return false;
            i = j;
        }
    }
    return true;
}
} // namespace

std::unique_ptr<juce::XmlElement> XmlReader::parse (const juce::String& text)
{
    if (!CatalogueText::isAcceptable (text) || !markupIsSafe ({ text.toRawUTF8(), text.getNumBytesAsUTF8() }))
        return nullptr;
    return juce::XmlDocument::parse (text);
}
