/*
 * Turns XML attributes into bounded values for records, and writes masks and integer lists back.
 * An integer or real read takes the trimmed attribute text, tells apart no number, a usable number
 * and one too large, then brings the number into the allowed range. Missing or non-numeric text
 * silently yields the caller's fallback, while a refused or changed number is noted in ValueTally.
 * Whole documents enter through OutsideText, and loadRecordFile passes the matching element to the
 * record's setState.
 */
#include "model/RecordXml.h"

#include "model/OutsideText.h"
#include "model/ValueTally.h"

#include <charconv>
#include <cmath>
#include <string>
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

/** How a whole text reads as one number (an optional leading "+" allowed). */
enum class Parse
{
    none,   // no number: missing, empty or other text
    number, // a finite number of the asked type
    beyond  // a number, but not finite or too large for the type
};

template <typename Number>
Parse parseNumber (const std::string& text, Number& out, int base = 10)
{
    if (text.empty())
        return Parse::none;
    auto begin = text.data();
    const auto end = text.data() + text.size();
    if (*begin == '+')
        ++begin;
    std::from_chars_result result;
    if constexpr (std::is_floating_point_v<Number>)
        result = std::from_chars (begin, end, out);
    else
        result = std::from_chars (begin, end, out, base);
    // Checked before the error code because from_chars steps over all the digits even when they
    // overflow: "99999999999999999999" reaches the end and is beyond for a long long, but with an
    // "x" after it the text is none.
    if (result.ptr != end)
        return Parse::none;
    if (result.ec == std::errc::result_out_of_range)
        return Parse::beyond;
    // After a lone "+" nothing is left to parse, so the pointer already equals the end and only
    // the error code reveals it.
    if (result.ec != std::errc())
        return Parse::none;
    if constexpr (std::is_floating_point_v<Number>)
        if (!std::isfinite (out))
            return Parse::beyond;
    return Parse::number;
}

/** A whole number; an integer field written as a real number ("4.0") still reads. */
Parse tryReadInt (const std::string& text, long long& out)
{
    if (const auto parsed = parseNumber (text, out); parsed != Parse::none)
        return parsed;
    double real = 0.0;
    const auto parsed = parseNumber (text, real);
    // "4.9" becomes 4, as the cast drops the fraction. The limit lies just below the largest long
    // long, about 9.22e18, so the cast cannot overflow; "1e30" is beyond.
    if (parsed == Parse::number && std::abs (real) < 9.0e18)
    {
        out = (long long)real;
        return Parse::number;
    }
    return parsed == Parse::none ? Parse::none : Parse::beyond;
}

/** Whether a number was read; one beyond any range is refused, and noted. */
bool usable (Parse parsed)
{
    if (parsed == Parse::beyond)
        ValueTally::note();
    return parsed == Parse::number;
}

/** The value brought into [lowest, highest], noted when that changed it. */
template <typename Number>
Number clampNoted (Number value, Number lowest, Number highest)
{
    const auto clamped = juce::jlimit (lowest, highest, value);
    if (clamped != value)
        ValueTally::note();
    return clamped;
}
} // namespace

bool isElement (const juce::XmlElement& element, const char* tag)
{
    return element.getTagName().equalsIgnoreCase (tag);
}

int readInt (const juce::XmlElement& e, const char* name, int fallback, int lowest, int highest)
{
    long long value = 0;
    const auto parsed = tryReadInt (attributeText (e, name), value);
    // Clamping in long long before the cast makes 5000000000 end at the highest bound instead of
    // wrapping. The fallback is returned as given, unclamped.
    return usable (parsed) ? (int)clampNoted (value, (long long)lowest, (long long)highest) : fallback;
}

double readDouble (const juce::XmlElement& e, const char* name, double fallback, double lowest, double highest,
                   bool zeroAllowed)
{
    double value = 0.0;
    const auto parsed = parseNumber (attributeText (e, name), value);
    return usable (parsed) ? bringIntoRange (value, lowest, highest, zeroAllowed) : fallback;
}

// With zeroAllowed and a range of 10 to 1000, 0 stays 0, -5 becomes 0, 4 becomes 10 and 2000
// becomes 1000; the last three are noted.
double bringIntoRange (double value, double lowest, double highest, bool zeroAllowed)
{
    // NaN compares false with everything, so clamping would let it through. readDouble never
    // passes one, because parseNumber reports it as beyond.
    if (std::isnan (value))
    {
        ValueTally::note();
        return zeroAllowed ? 0.0 : lowest;
    }
    // Where 0 means none, so does a value below it, as older files were read.
    if (zeroAllowed && value <= 0.0)
    {
        if (value < 0.0)
            ValueTally::note();
        return 0.0;
    }
    return clampNoted (value, lowest, highest);
}

float readFloat (const juce::XmlElement& e, const char* name, float fallback, float lowest, float highest)
{
    return (float)readDouble (e, name, (double)fallback, (double)lowest, (double)highest);
}

bool readBool (const juce::XmlElement& e, const char* name, bool fallback)
{
    const auto text = attributeText (e, name);
    long long number = 0;
    // Any whole number but 0 is true, so "2" is too. "1.0" is not whole here, matches no word
    // below and gives the fallback.
    if (parseNumber (text, number) == Parse::number)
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
    // from_chars takes no "0x" prefix, so it is cut off first: "0xFF" gives 255. A bare "0x" ends
    // in the fallback.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return parseNumber (text.substr (2), value, 16) == Parse::number ? (juce::uint64)value : fallback;
    // An unsigned parse refuses a minus, so the text is read as signed and converted modulo 2^64:
    // "-1" sets all 64 bits.
    if (!text.empty() && text[0] == '-')
    {
        long long signedValue = 0;
        return parseNumber (text, signedValue) == Parse::number ? (juce::uint64)signedValue : fallback;
    }
    return parseNumber (text, value) == Parse::number ? (juce::uint64)value : fallback;
}

// In the readValue overloads the current v is the fallback, so a missing attribute leaves it as it
// was. This one ignores the zero flag: a 0 below the lowest bound is raised to it.
void readValue (const juce::XmlElement& e, const char* name, int& v, double lowest, double highest, bool)
{
    const auto clamp = [] (double bound) { return (int)juce::jlimit ((double)INT_MIN, (double)INT_MAX, bound); };
    v = readInt (e, name, v, clamp (lowest), clamp (highest));
}

void readValue (const juce::XmlElement& e, const char* name, double& v, double lowest, double highest, bool zeroAllowed)
{
    v = readDouble (e, name, v, lowest, highest, zeroAllowed);
}

void readValue (const juce::XmlElement& e, const char* name, float& v, double lowest, double highest, bool zeroAllowed)
{
    // The bounds are narrowed to what a float can hold, so the clamped double fits the cast.
    v = (float)readDouble (e, name, (double)v, juce::jmax (lowest, (double)std::numeric_limits<float>::lowest()),
                           juce::jmin (highest, (double)std::numeric_limits<float>::max()), zeroAllowed);
}

void readValue (const juce::XmlElement& e, const char* name, bool& v, double, double, bool)
{
    v = readBool (e, name, v);
}

void readValue (const juce::XmlElement& e, const char* name, juce::String& v, double, double, bool)
{
    v = e.getStringAttribute (name, v);
}

void readValue (const juce::XmlElement& e, const char* name, juce::uint64& v, double, double, bool)
{
    v = readMask (e, name, v);
}

void writeMask (juce::XmlElement& e, const char* name, juce::uint64 mask)
{
    // Written as decimal text, which readMask reads back exactly; a double could not hold every
    // 64-bit mask.
    e.setAttribute (name, juce::String (mask));
}

void attachChildren (juce::XmlElement& parent, ChildList& children)
{
    jassert (parent.getNumChildElements() == 0);
    // Appending would walk the sibling list to its end for each child. Prepending from last to
    // first gives the same order in linear time, but only if the parent starts empty. The parent
    // takes ownership of each released element.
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
        // The limit counts accepted values, so entries without a readable number do not use it up.
        if ((int)values.size() >= maxEntries)
            break;
        long long v = 0;
        if (usable (tryReadInt (attributeText (*item, "val"), v)))
            values.push_back ((int)clampNoted (v, (long long)lowest, (long long)highest));
    }
    return values;
}

// The three parse functions pass no size limit, so OutsideText::defaultMaxBytes applies.
std::unique_ptr<juce::XmlElement> parseUtf8 (const char* data, size_t size)
{
    return OutsideText::parseXml (data, size);
}

std::unique_ptr<juce::XmlElement> parseText (const juce::String& text)
{
    return OutsideText::parseXmlText (text);
}

std::unique_ptr<juce::XmlElement> parseFile (const juce::String& path)
{
    return OutsideText::parseXmlFile (path);
}

const juce::XmlElement* findRecord (const juce::XmlElement& root, const char* tag)
{
    // Only the root and its direct children are searched. The result points into root's tree and
    // is valid only while that tree lives.
    if (isElement (root, tag))
        return &root;
    for (auto* child : root.getChildIterator())
        if (isElement (*child, tag))
            return child;
    return nullptr;
}

bool loadRecordFile (XmlSerializable& record, const juce::String& path, const char* tag)
{
    auto root = OutsideText::parseXmlFile (path);
    if (root == nullptr)
        return false;
    auto* element = findRecord (*root, tag);
    return element != nullptr && record.setState (*element);
}
} // namespace RecordXml
