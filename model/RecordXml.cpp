#include "model/RecordXml.h"

#include "model/RecordLimits.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace RecordXml
{
namespace
{
/** The attribute's text without surrounding white space, or empty when missing. */
std::string attributeText (const juce::XmlElement& e, const char* name)
{
    if (!e.hasAttribute (name))
        return {};
    return e.getStringAttribute (name).trim().toStdString();
}

/** Parses the whole text as one number (an optional leading "+" allowed);
    real numbers must be finite. */
template <typename Number>
bool parseNumber (const std::string& text, Number& out, int base = 10)
{
    if (text.empty())
        return false;
    auto begin = text.data();
    const auto end = text.data() + text.size();
    if (*begin == '+')
        ++begin;
    std::from_chars_result result;
    if constexpr (std::is_floating_point_v<Number>)
        result = std::from_chars (begin, end, out);
    else
        result = std::from_chars (begin, end, out, base);
    if (result.ec != std::errc() || result.ptr != end)
        return false;
    if constexpr (std::is_floating_point_v<Number>)
        return std::isfinite (out);
    return true;
}

/** A strict check of a document before juce::XmlDocument sees it. That parser
    trusts its input: it loops without end on a processing instruction inside an
    element followed by text, recurses once per nesting level, expands entities
    from a document type declaration without bound, and reads on from a malformed
    tag or entity in ways that lose track of the markup. The records' files never
    hold any of that, so the check accepts only plain, well-formed markup: the
    XML declaration before the root, elements with ASCII names and quoted
    attribute values, the five named entities and numeric character references,
    comments and CDATA, nested no deeper than RecordLimits::maxXmlDepth. */
class MarkupCheck
{
public:
    explicit MarkupCheck (std::string_view t)
        : text (t)
    {
    }

    bool isAcceptable()
    {
        int depth = 0;
        bool elementSeen = false;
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
            else if (startsWith ("<?"))
            {
                if (elementSeen || !skipPast (2, "?>"))
                    return false;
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
                elementSeen = true;
                bool selfClosing = false;
                if (!tag (selfClosing))
                    return false;
                if (!selfClosing && ++depth > RecordLimits::maxXmlDepth)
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
        while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
            ++i;
    }

    bool name()
    {
        const auto start = i;
        while (i < text.size() && isNameChar (text[i]))
            ++i;
        return i > start;
    }

    /** "&amp;", "&lt;", "&gt;", "&quot;", "&apos;" or a character reference of a
        Unicode scalar value other than 0. */
    bool entity()
    {
        const auto end = text.find (';', i);
        if (end == std::string_view::npos || end - i > 10)
            return false;
        const auto body = text.substr (i + 1, end - i - 1);
        i = end + 1;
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

/** Well-formed UTF-8 only: no overlong forms, surrogates, values above
    U+10FFFF or cut sequences, which the framework's decoder does not step over
    consistently. */
bool isStrictUtf8 (std::string_view text) noexcept
{
    for (size_t i = 0; i < text.size();)
    {
        const auto lead = (unsigned char)text[i];
        int continuations = 0;
        unsigned char low = 0x80, high = 0xBF; // range of the first continuation byte
        if (lead < 0x80)
            continuations = 0;
        else if (lead >= 0xC2 && lead <= 0xDF)
            continuations = 1;
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            continuations = 2;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            continuations = 3;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        }
        else
            return false;

        if (text.size() - i - 1 < (size_t)continuations)
            return false;
        for (int k = 1; k <= continuations; ++k)
        {
            const auto c = (unsigned char)text[i + (size_t)k];
            if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF))
                return false;
        }
        i += (size_t)continuations + 1;
    }
    return true;
}

/** A whole number; an integer field written as a real number ("4.0") still reads. */
bool tryReadInt (const juce::XmlElement& e, const char* name, long long& out)
{
    const auto text = attributeText (e, name);
    if (parseNumber (text, out))
        return true;
    double real = 0.0;
    if (parseNumber (text, real) && std::abs (real) < 9.0e18)
    {
        out = (long long)real;
        return true;
    }
    return false;
}
} // namespace

bool isElement (const juce::XmlElement& element, const char* tag)
{
    return element.getTagName().equalsIgnoreCase (tag);
}

int readInt (const juce::XmlElement& e, const char* name, int fallback, int lowest, int highest)
{
    long long value = 0;
    return tryReadInt (e, name, value) ? (int)juce::jlimit ((long long)lowest, (long long)highest, value) : fallback;
}

double readDouble (const juce::XmlElement& e, const char* name, double fallback, double lowest, double highest)
{
    double value = 0.0;
    if (parseNumber (attributeText (e, name), value))
        return juce::jlimit (lowest, highest, value);
    return fallback;
}

float readFloat (const juce::XmlElement& e, const char* name, float fallback, float lowest, float highest)
{
    return (float)readDouble (e, name, (double)fallback, (double)lowest, (double)highest);
}

bool readBool (const juce::XmlElement& e, const char* name, bool fallback)
{
    const auto text = attributeText (e, name);
    long long number = 0;
    if (parseNumber (text, number))
        return number != 0;

    const auto word = juce::String (text).toLowerCase();
    if (word == "true" || word == "yes")
        return true;
    if (word == "false" || word == "no")
        return false;
    return fallback;
}

juce::uint64 readMask (const juce::XmlElement& e, const char* name, juce::uint64 fallback)
{
    const auto text = attributeText (e, name);
    unsigned long long value = 0;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return parseNumber (text.substr (2), value, 16) ? (juce::uint64)value : fallback;
    if (!text.empty() && text[0] == '-')
    {
        long long signedValue = 0;
        return parseNumber (text, signedValue) ? (juce::uint64)signedValue : fallback;
    }
    return parseNumber (text, value) ? (juce::uint64)value : fallback;
}

void readValue (const juce::XmlElement& e, const char* name, int& v, double lowest, double highest)
{
    const auto clamp = [] (double bound) { return (int)juce::jlimit ((double)INT_MIN, (double)INT_MAX, bound); };
    v = readInt (e, name, v, clamp (lowest), clamp (highest));
}

void readValue (const juce::XmlElement& e, const char* name, double& v, double lowest, double highest)
{
    v = readDouble (e, name, v, lowest, highest);
}

void readValue (const juce::XmlElement& e, const char* name, float& v, double lowest, double highest)
{
    v = (float)readDouble (e, name, (double)v, juce::jmax (lowest, (double)std::numeric_limits<float>::lowest()),
                           juce::jmin (highest, (double)std::numeric_limits<float>::max()));
}

void readValue (const juce::XmlElement& e, const char* name, bool& v, double, double)
{
    v = readBool (e, name, v);
}

void readValue (const juce::XmlElement& e, const char* name, juce::String& v, double, double)
{
    v = e.getStringAttribute (name, v);
}

void readValue (const juce::XmlElement& e, const char* name, juce::uint64& v, double, double)
{
    v = readMask (e, name, v);
}

void writeMask (juce::XmlElement& e, const char* name, juce::uint64 mask)
{
    e.setAttribute (name, juce::String (mask));
}

void attachChildren (juce::XmlElement& parent, ChildList& children)
{
    jassert (parent.getNumChildElements() == 0);
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        parent.prependChildElement (it->release());
    children.clear();
}

std::unique_ptr<juce::XmlElement> makeIntList (const char* listTag, const char* itemTag, const std::vector<int>& values)
{
    ChildList items;
    for (auto v : values)
    {
        items.push_back (std::make_unique<juce::XmlElement> (itemTag));
        items.back()->setAttribute ("val", v);
    }
    auto list = std::make_unique<juce::XmlElement> (listTag);
    attachChildren (*list, items);
    return list;
}

std::vector<int> readIntList (const juce::XmlElement& parent, const char* listTag, const char* itemTag, int lowest,
                              int highest, int maxEntries)
{
    std::vector<int> values;
    const auto* list = parent.getChildByName (listTag);
    if (list == nullptr)
        return values;

    for (auto* item : list->getChildWithTagNameIterator (itemTag))
    {
        if ((int)values.size() >= maxEntries)
            break;
        long long v = 0;
        if (tryReadInt (*item, "val", v))
            values.push_back ((int)juce::jlimit ((long long)lowest, (long long)highest, v));
    }
    return values;
}

std::unique_ptr<juce::XmlElement> parseUtf8 (const char* data, size_t size)
{
    if (data == nullptr)
        return nullptr;
    auto bytes = std::string_view (data, size);
    if (bytes.starts_with ("\xEF\xBB\xBF"))
        bytes.remove_prefix (3);

    // The framework's parser and its strings step through text by characters
    // and trust the lead bytes: a damaged UTF-8 sequence (or a NUL inside the
    // text) could make them step past the end, so such text never reaches them.
    if (bytes.find ('\0') != std::string_view::npos || !isStrictUtf8 (bytes) || !MarkupCheck (bytes).isAcceptable())
        return nullptr;
    const auto text = juce::String::fromUTF8 (bytes.data(), (int)bytes.size());
    return juce::XmlDocument (text).getDocumentElement();
}

std::unique_ptr<juce::XmlElement> parseText (const juce::String& text)
{
    const auto* utf8 = text.toRawUTF8();
    return parseUtf8 (utf8, std::strlen (utf8));
}

std::unique_ptr<juce::XmlElement> parseFile (const juce::String& path)
{
    if (!juce::File::isAbsolutePath (path))
        return nullptr;
    const juce::File file (path);
    juce::MemoryBlock bytes;
    if (!file.existsAsFile() || file.getSize() > RecordLimits::maxFileBytes || !file.loadFileAsData (bytes))
        return nullptr;
    return parseUtf8 (static_cast<const char*> (bytes.getData()), bytes.getSize());
}

const juce::XmlElement* findRecord (const juce::XmlElement& root, const char* tag)
{
    if (isElement (root, tag))
        return &root;
    for (auto* child : root.getChildIterator())
        if (isElement (*child, tag))
            return child;
    return nullptr;
}

bool loadRecordFile (XmlSerializable& record, const juce::String& path, const char* tag)
{
    auto root = parseFile (path);
    if (root == nullptr)
        return false;
    auto* element = findRecord (*root, tag);
    return element != nullptr && record.setState (*element);
}
} // namespace RecordXml
