/*
 * Parses JSON text into juce::var values and turns such values into plain floats and text. The
 * text is checked as a whole first, then a recursive parser walks its UTF-8 bytes with a single
 * cursor, and the caller's result is set only when the entire text was valid. Numbers too large
 * for a double survive parsing as infinity and become 0 in the float conversion.
 */
#include "model/JsonReader.h"

#include "model/CatalogueText.h"
#include "model/NumberText.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>

namespace
{
// The escapes that stand for one character: \" \\ \/ \b \f \n \r \t.
constexpr std::pair<char, char> simpleEscapes[] = { { '"', '"' },  { '\\', '\\' }, { '/', '/' },  { 'b', '\b' },
                                                    { 'f', '\f' }, { 'n', '\n' },  { 'r', '\r' }, { 't', '\t' } };

// Each parse method starts with the cursor on the first character of its construct and, on
// success, leaves it just behind. After a failure the cursor and the output may be half changed;
// false then travels up through every caller, and the whole parse is dropped.
class Parser
{
public:
    Parser (const char* begin, const char* end)
        : p (begin)
        , end (end)
    {
    }

    bool parseDocument (juce::var& out)
    {
        skipWhitespace();
        if (!parseValue (out, 0))
            return false;
        skipWhitespace();
        // Only whitespace may follow the value, so "1 2" is refused.
        return p == end;
    }

private:
    const char* p;
    const char* end;

    bool atEnd() const noexcept { return p >= end; }

    void skipWhitespace() noexcept
    {
        while (!atEnd() && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
            ++p;
    }

    bool matchWord (const char* word) noexcept
    {
        // The remaining length is compared first so that memcmp does not read past the end. What
        // follows the word is left to the caller: in "truex" the "x" is neither a comma, a closing
        // bracket nor the end, so parsing fails there.
        const auto length = std::strlen (word);
        if ((size_t)(end - p) < length || std::memcmp (p, word, length) != 0)
            return false;
        p += length;
        return true;
    }

    // The depth counts the brackets open around the value; only objects and arrays raise it.
    bool parseValue (juce::var& out, int depth)
    {
        if (atEnd())
            return false;
        switch (*p)
        {
        case '{':
            return parseObject (out, depth + 1);
        case '[':
            return parseArray (out, depth + 1);
        case '"':
        {
            juce::String s;
            if (!parseString (s))
                return false;
            out = s;
            return true;
        }
        case 't':
            // Setting the value before the word is checked does no harm, since a false return
            // makes the callers discard it.
            out = true;
            return matchWord ("true");
        case 'f':
            out = false;
            return matchWord ("false");
        case 'n':
            out = juce::var();
            return matchWord ("null");
        default:
            return parseNumber (out);
        }
    }

    bool matchChar (char c) noexcept
    {
        if (atEnd() || *p != c)
            return false;
        ++p;
        return true;
    }

    /** The members of an object or the items of an array after the opening bracket:
        elements separated by commas up to `close`, each read by `readElement`. */
    template <typename ReadElement>
    bool parseSequence (char close, int depth, ReadElement&& readElement)
    {
        // Nested values recurse on the call stack, so the depth is limited; a depth equal to the
        // limit is still accepted.
        if (depth > OutsideText::maxNestingDepth)
            return false;
        ++p; // the opening bracket
        skipWhitespace();
        // The closing bracket is accepted here or after an element, but not after a comma: in
        // "[1,]" the reader of the next element meets "]" and fails.
        if (matchChar (close))
            return true;
        for (;;)
        {
            skipWhitespace();
            if (!readElement())
                return false;
            skipWhitespace();
            if (!matchChar (','))
                return matchChar (close);
        }
    }

    bool parseObject (juce::var& out, int depth)
    {
        auto* object = new juce::DynamicObject();
        // The var takes hold of the reference-counted object at once, so it is freed on every
        // failing path.
        juce::var result (object);
        const auto ok = parseSequence (
            '}', depth,
            [&]
            {
                juce::String key;
                juce::var value;
                // parseString skips its first character without looking at it, so the quote has to
                // be checked here.
                if (atEnd() || *p != '"' || !parseString (key))
                    return false;
                skipWhitespace();
                if (!matchChar (':'))
                    return false;
                skipWhitespace();
                if (!parseValue (value, depth))
                    return false;
                // The value has been parsed by now, so the cursor is past it even when the member
                // is dropped. A repeated key replaces the earlier value.
                if (key.isNotEmpty()) // an Identifier cannot be empty; no layout of ours uses such a name
                    object->setProperty (key, value);
                return true;
            });
        if (ok)
            out = result;
        return ok;
    }

    bool parseArray (juce::var& out, int depth)
    {
        juce::Array<juce::var> items;
        const auto ok = parseSequence (']', depth,
                                       [&]
                                       {
                                           juce::var value;
                                           if (!parseValue (value, depth))
                                               return false;
                                           items.add (std::move (value));
                                           return true;
                                       });
        if (ok)
            out = std::move (items);
        return ok;
    }

    static int hexDigit (char c) noexcept
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // Reads exactly four hex digits, with no sign or space allowed. "00e9" builds up as 0, 0, 14
    // and then 14 * 16 + 9 = 233.
    bool readHex4 (juce::uint32& value) noexcept
    {
        if (end - p < 4)
            return false;
        value = 0;
        for (int i = 0; i < 4; ++i)
        {
            const auto d = hexDigit (*p++);
            if (d < 0)
                return false;
            value = value * 16 + (juce::uint32)d;
        }
        return true;
    }

    // Entered with the cursor behind the backslash; appends the character to the output as UTF-8
    // bytes.
    bool parseEscape (juce::MemoryOutputStream& out)
    {
        if (atEnd())
            return false;
        const auto c = *p++;
        for (const auto& [escaped, byte] : simpleEscapes)
        {
            if (c == escaped)
            {
                out.writeByte (byte);
                return true;
            }
        }
        if (c != 'u')
            return false;
        juce::uint32 code = 0;
        if (!readHex4 (code))
            return false;
        if (code >= 0xd800 && code < 0xdc00)
        {
            // A high surrogate must be followed by an escaped low one.
            juce::uint32 low = 0;
            if (end - p < 2 || p[0] != '\\' || p[1] != 'u')
                return false;
            p += 2;
            if (!readHex4 (low) || low < 0xdc00 || low >= 0xe000)
                return false;
            // Each half carries 10 bits above 0x10000. For d83d and de00 this is 0x10000 + (0x3d
            // << 10) + 0x200 = 0x1f600.
            code = 0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00);
        }
        else if (code >= 0xdc00 && code < 0xe000)
            return false;
        if (code == 0)
            return false; // a NUL would silently cut the text short
        // Four bytes are enough, as a surrogate pair reaches 0x10ffff at most. No terminator is
        // written, so the length has to be passed on.
        char utf8[4];
        const auto length = juce::CharPointer_UTF8 (utf8).getBytesRequiredFor ((juce::juce_wchar)code);
        juce::CharPointer_UTF8 (utf8).write ((juce::juce_wchar)code);
        out.write (utf8, length);
        return true;
    }

    bool parseString (juce::String& out)
    {
        ++p; // opening quote
        juce::MemoryOutputStream bytes;
        for (;;)
        {
            if (atEnd())
                return false;
            // Without the unsigned cast, bytes of multi-byte characters could be negative and be
            // refused as control characters below.
            const auto c = (unsigned char)*p;
            if (c == '"')
            {
                ++p;
                break;
            }
            if (c < 0x20)
                return false; // control characters must be escaped
            if (c == '\\')
            {
                ++p;
                if (!parseEscape (bytes))
                    return false;
                continue;
            }
            bytes.writeByte ((char)c);
            ++p;
        }
        auto* data = static_cast<const char*> (bytes.getData());
        const auto size = (int)bytes.getDataSize();
        // Bytes outside escapes were copied as they came, so a broken UTF-8 sequence shows up only
        // once the text is complete.
        if (!juce::CharPointer_UTF8::isValidString (data, size))
            return false;
        out = juce::String::fromUTF8 (data, size);
        return true;
    }

    static bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }

    // The scan enforces the JSON grammar before from_chars converts, because from_chars alone
    // would also take forms such as "01" or "1.". It stops at the first character that cannot
    // continue the number and leaves that one to the caller.
    bool parseNumber (juce::var& out)
    {
        const auto* start = p;
        if (*p == '-')
            ++p;
        if (atEnd() || !isDigit (*p))
            return false;
        // A leading zero stands alone, so in "01" the 1 is left over and the caller refuses it.
        if (*p == '0')
            ++p;
        else
            while (!atEnd() && isDigit (*p))
                ++p;
        bool integral = true;
        if (!atEnd() && *p == '.')
        {
            integral = false;
            ++p;
            if (atEnd() || !isDigit (*p))
                return false;
            while (!atEnd() && isDigit (*p))
                ++p;
        }
        if (!atEnd() && (*p == 'e' || *p == 'E'))
        {
            integral = false;
            ++p;
            if (!atEnd() && (*p == '+' || *p == '-'))
                ++p;
            if (atEnd() || !isDigit (*p))
                return false;
            while (!atEnd() && isDigit (*p))
                ++p;
        }

        // Whole numbers that fit an int stay ints. A larger one, such as 3000000000, fails this
        // conversion and is read again as a double below.
        if (integral)
        {
            int value = 0;
            const auto r = std::from_chars (start, p, value);
            if (r.ec == std::errc() && r.ptr == p)
            {
                out = value;
                return true;
            }
        }
        // Out-of-range values come back as an error from from_chars; they are still
        // valid JSON, so they are kept as infinity and left to the reader to refuse.
        double value = 0.0;
        const auto r = std::from_chars (start, p, value);
        if (r.ec == std::errc::result_out_of_range)
            value = (*start == '-' ? -HUGE_VAL : HUGE_VAL);
        else if (r.ec != std::errc() || r.ptr != p)
            return false;
        out = value;
        return true;
    }
};
} // namespace

bool JsonReader::parse (const juce::String& text, juce::var& result)
{
    if (!CatalogueText::isAcceptable (text))
        return false;
    const auto* begin = text.toRawUTF8();
    const auto size = text.getNumBytesAsUTF8();

    // Parsing into a local value leaves the caller's result as it was on failure. The parser reads
    // straight from the bytes of text, which outlives it.
    juce::var parsed;
    if (!Parser (begin, begin + size).parseDocument (parsed))
        return false;
    result = std::move (parsed);
    return true;
}

float JsonReader::toFiniteFloat (const juce::var& value)
{
    // Stays 0 for null, objects and arrays. A bool counts as 1 or 0, and text is trimmed and then
    // has to parse as a number.
    double d = 0.0;
    if (value.isInt() || value.isInt64() || value.isDouble() || value.isBool())
        d = (double)value;
    else if (value.isString() && !NumberText::parseDouble (value.toString().trim(), d))
        d = 0.0;
    // Converting a double beyond float range is undefined, so it is refused first.
    return std::isfinite (d) && std::abs (d) <= (double)FLT_MAX ? (float)d : 0.0f;
}

juce::String JsonReader::toText (const juce::var& value)
{
    // Objects, arrays and null give empty text instead of a description of the container; a bool
    // gives "1" or "0".
    if (value.isString() || value.isInt() || value.isInt64() || value.isDouble() || value.isBool())
        return value.toString();
    return {};
}
