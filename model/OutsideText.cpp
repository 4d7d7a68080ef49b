#include "model/OutsideText.h"

#include "model/OutsideFile.h"

#include <charconv>
#include <string_view>

namespace
{
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

std::string_view withoutByteOrderMark (const void* data, size_t size)
{
    auto bytes = std::string_view (static_cast<const char*> (data), size);
    if (bytes.starts_with (byteOrderMark))
        bytes.remove_prefix (byteOrderMark.size());
    return bytes;
}

bool isWhiteSpace (char c) noexcept
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

/** Walks a document as juce::XmlDocument will and checks the markup rules of the
    header. It only needs to follow tags, entities, comments, CDATA and the
    declaration well enough to count levels and spot what is refused; the parser
    itself still judges the rest. Every step moves forward and every search is
    bounded, so the walk is linear in the size of the text. */
class MarkupCheck
{
public:
    explicit MarkupCheck (std::string_view t)
        : text (t)
    {
    }

    bool isAcceptable()
    {
        if (!endsWithTag() || !declaration())
            return false;

        int depth = 0;
        while (i < text.size())
        {
            if (text[i] == '&')
            {
                if (!entity())
                    return false;
                continue;
            }
            if (text[i] != '<')
            {
                ++i;
                continue;
            }
            if (startsWith ("<!--"))
            {
                if (!skipPast (4, "-->"))
                    return false;
            }
            else if (startsWith ("<![CDATA["))
            {
                if (!skipPast (9, "]]>"))
                    return false;
            }
            else if (startsWith ("<!") || startsWith ("<?"))
            {
                return false; // a document type or other declaration, a processing instruction
            }
            else if (startsWith ("</"))
            {
                i += 2;
                if (!name())
                    return false;
                whiteSpace();
                if (!expect ('>') || --depth < 0)
                    return false;
            }
            else
            {
                ++i;
                bool selfClosing = false;
                if (!tag (selfClosing))
                    return false;
                if (!selfClosing && ++depth > OutsideText::maxNestingDepth)
                    return false;
            }
        }
        return true;
    }

private:
    static bool isNameChar (char c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == ':' || c == '.';
    }

    /** The framework's parser returns what it read of a document cut short; a
        whole document ends with the '>' of its last tag, comment or section. */
    bool endsWithTag() const
    {
        auto end = text.size();
        while (end > 0 && isWhiteSpace (text[end - 1]))
            --end;
        return end > 0 && text[end - 1] == '>';
    }

    /** Steps over the XML declaration when the document opens with one. */
    bool declaration()
    {
        while (i < text.size() && isWhiteSpace (text[i]))
            ++i;
        if (!startsWith ("<?xml"))
            return true;
        return skipPast (5, "?>");
    }

    bool startsWith (std::string_view prefix) const { return text.substr (i).starts_with (prefix); }

    bool skipPast (size_t opening, std::string_view terminator)
    {
        const auto end = text.find (terminator, i + opening);
        if (end == std::string_view::npos)
            return false;
        i = end + terminator.size();
        return true;
    }

    bool expect (char c)
    {
        if (i >= text.size() || text[i] != c)
            return false;
        ++i;
        return true;
    }

    void whiteSpace()
    {
        while (i < text.size() && isWhiteSpace (text[i]))
            ++i;
    }

    bool name()
    {
        const auto start = i;
        while (i < text.size() && isNameChar (text[i]))
            ++i;
        return i > start;
    }

    /** One of the five named entities or a character reference of a Unicode scalar
        value other than 0. Its ';' must follow within ten characters of the '&',
        room for every reference up to "&#x10FFFF;" or "&#1114111;": looking no
        further keeps a text of many '&' without a ';' to one pass. */
    bool entity()
    {
        constexpr size_t longestEntity = 11; // "&" + at most nine characters + ";"
        const auto end = text.substr (i, longestEntity).find (';');
        if (end == std::string_view::npos)
            return false;
        const auto body = text.substr (i + 1, end - 1);
        i += end + 1;
        for (auto named : { "amp", "lt", "gt", "quot", "apos" })
            if (body == named)
                return true;
        if (body.size() < 2 || body[0] != '#')
            return false;
        const bool hex = body[1] == 'x' || body[1] == 'X';
        const auto digits = body.substr (hex ? 2 : 1);
        unsigned long code = 0;
        const auto [ptr, error] = std::from_chars (digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
        return error == std::errc() && ptr == digits.data() + digits.size() && code != 0 && code <= 0x10FFFF &&
               (code < 0xD800 || code > 0xDFFF);
    }

    /** An opening tag after its "<": a name, attributes, then "/>" or ">". */
    bool tag (bool& selfClosing)
    {
        if (!name())
            return false;
        for (;;)
        {
            whiteSpace();
            if (startsWith ("/>"))
            {
                i += 2;
                selfClosing = true;
                return true;
            }
            if (expect ('>'))
                return true;
            if (!name())
                return false;
            whiteSpace();
            if (!expect ('='))
                return false;
            whiteSpace();
            if (i >= text.size() || (text[i] != '"' && text[i] != '\''))
                return false;
            const char quote = text[i++];
            while (i < text.size() && text[i] != quote)
            {
                if (text[i] == '<')
                    return false;
                if (text[i] == '&')
                {
                    if (!entity())
                        return false;
                }
                else
                {
                    ++i;
                }
            }
            if (!expect (quote))
                return false;
        }
    }

    std::string_view text;
    size_t i = 0;
};
} // namespace

bool OutsideText::isStrictUtf8 (const void* data, size_t size) noexcept
{
    const auto* s = static_cast<const unsigned char*> (data);
    for (size_t i = 0; i < size;)
    {
        const auto lead = s[i];
        size_t continuations = 0;
        unsigned char low = 0x80, high = 0xBF; // the range of the first continuation byte
        if (lead == 0)
            return false;
        if (lead < 0x80)
            continuations = 0;
        else if (lead >= 0xC2 && lead <= 0xDF)
            continuations = 1;
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            continuations = 2;
            low = lead == 0xE0 ? 0xA0 : 0x80;  // shorter forms are overlong
            high = lead == 0xED ? 0x9F : 0xBF; // ED A0..BF are surrogates
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            continuations = 3;
            low = lead == 0xF0 ? 0x90 : 0x80;  // shorter forms are overlong
            high = lead == 0xF4 ? 0x8F : 0xBF; // beyond U+10FFFF
        }
        else
            return false; // a continuation byte, C0/C1 (overlong) or F5..FF

        if (size - i - 1 < continuations)
            return false;
        for (size_t k = 1; k <= continuations; ++k)
        {
            const auto c = s[i + k];
            if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF))
                return false;
        }
        i += continuations + 1;
    }
    return true;
}

bool OutsideText::isAcceptable (const juce::String& text, juce::int64 maxBytes)
{
    const auto size = text.getNumBytesAsUTF8();
    return (juce::int64)size <= maxBytes && isStrictUtf8 (text.toRawUTF8(), size);
}

std::optional<juce::String> OutsideText::toText (const void* data, size_t size, juce::int64 maxBytes)
{
    if (data == nullptr || (juce::int64)size > maxBytes)
        return std::nullopt;
    const auto bytes = withoutByteOrderMark (data, size);
    if (!isStrictUtf8 (bytes.data(), bytes.size()))
        return std::nullopt;
    return juce::String::fromUTF8 (bytes.data(), (int)bytes.size());
}

std::optional<juce::MemoryBlock> OutsideText::readFile (const juce::String& absolutePath, juce::int64 maxBytes)
{
    if (!juce::File::isAbsolutePath (absolutePath))
        return std::nullopt;
    const juce::File file (absolutePath);
    if (!OutsideFile::isRegular (file) || file.getSize() > maxBytes)
        return std::nullopt;

    juce::FileInputStream in (file);
    if (!in.openedOk())
        return std::nullopt;

    // The size is checked again on what was read: the file may have grown since.
    juce::MemoryBlock bytes;
    const auto read = in.readIntoMemoryBlock (bytes, (ssize_t)maxBytes + 1);
    if ((juce::int64)read > maxBytes || in.getStatus().failed())
        return std::nullopt;
    return bytes;
}

std::optional<juce::String> OutsideText::readTextFile (const juce::String& absolutePath, juce::int64 maxBytes)
{
    const auto bytes = readFile (absolutePath, maxBytes);
    if (!bytes)
        return std::nullopt;
    return toText (bytes->getData(), bytes->getSize(), maxBytes);
}

std::unique_ptr<juce::XmlElement> OutsideText::parseXml (const void* data, size_t size, juce::int64 maxBytes)
{
    if (data == nullptr || (juce::int64)size > maxBytes)
        return nullptr;
    const auto bytes = withoutByteOrderMark (data, size);
    if (bytes.empty() || !isStrictUtf8 (bytes.data(), bytes.size()) || !MarkupCheck (bytes).isAcceptable())
        return nullptr;

    juce::XmlDocument document (juce::String::fromUTF8 (bytes.data(), (int)bytes.size()));
    auto element = document.getDocumentElement();
    if (document.getLastParseError().isNotEmpty())
        return nullptr;
    return element;
}

std::unique_ptr<juce::XmlElement> OutsideText::parseXmlText (const juce::String& text, juce::int64 maxBytes)
{
    return parseXml (text.toRawUTF8(), text.getNumBytesAsUTF8(), maxBytes);
}

std::unique_ptr<juce::XmlElement> OutsideText::parseXmlFile (const juce::String& absolutePath, juce::int64 maxBytes)
{
    const auto bytes = readFile (absolutePath, maxBytes);
    if (!bytes)
        return nullptr;
    return parseXml (bytes->getData(), bytes->getSize(), maxBytes);
}
