#include "model/XmlReader.h"

#include "model/CatalogueText.h"

#include <algorithm>
#include <string_view>

namespace
{
/** Walks the markup and checks the element nesting stays within the limit. It
    only needs to see tags, comments, CDATA and processing instructions well
    enough to count; the parser itself judges whether the text is well formed. */
bool nestingWithinLimit (std::string_view s)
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

    while ((i = s.find ('<', i)) != std::string_view::npos)
    {
        const auto rest = s.substr (i);
        if (rest.starts_with ("<!--"))
        {
            i += 4;
            if (!skipPast ("-->"))
                return false;
        }
        else if (rest.starts_with ("<![CDATA["))
        {
            i += 9;
            if (!skipPast ("]]>"))
                return false;
        }
        else if (rest.starts_with ("<?"))
        {
            i += 2;
            if (!skipPast ("?>"))
                return false;
        }
        else if (rest.starts_with ("<!"))
            return false; // a declaration: DOCTYPE, ENTITY and their kin
        else if (rest.starts_with ("</"))
        {
            // The parser pops one level per closing tag, whatever its name, and stops
            // reading at the end of the document element: never count below zero.
            depth = std::max (0, depth - 1);
            if (!skipPast (">"))
                return false;
        }
        else
        {
            char quote = 0;
            size_t j = i + 1;
            for (; j < s.size(); ++j)
            {
                const auto c = s[j];
                if (quote != 0)
                    quote = (c == quote) ? 0 : quote;
                else if (c == '"' || c == '\'')
                    quote = c;
                else if (c == '>')
                    break;
            }
            if (j >= s.size())
                return false;
            if (s[j - 1] != '/' && ++depth > CatalogueText::maxNestingDepth)
                return false;
            i = j + 1;
        }
    }
    return true;
}
} // namespace

std::unique_ptr<juce::XmlElement> XmlReader::parse (const juce::String& text)
{
    const auto size = text.getNumBytesAsUTF8();
    if ((juce::int64)size > CatalogueText::maxFileBytes || !nestingWithinLimit ({ text.toRawUTF8(), size }))
        return nullptr;
    return juce::XmlDocument::parse (text);
}
