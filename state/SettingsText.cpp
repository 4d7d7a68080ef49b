/*
 * Converts setting values to and from text with std::from_chars and std::to_chars, which ignore
 * the locale. Number parsers trim the text and pass it to parseWhole, which accepts it only when
 * the number reaches the last character; number writers go through formatShortest or
 * formatShortestReal. The readAttribute overloads put a parser behind an attribute lookup and
 * change the caller's value only after the checks pass. The int overload also reports refused
 * numbers to ValueTally, with isNumber telling them from other text.
 */
#include "state/SettingsText.h"

#include "model/ValueTally.h"

#include <charconv>
#include <cmath>
#include <string>

namespace
{
std::string trimmed (const juce::String& text)
{
    return text.trim().toStdString();
}

template <typename T>
std::optional<T> parseWhole (const std::string& s)
{
    T value{};
    const auto* first = s.data();
    const auto* last = s.data() + s.size();
    if (first == last)
        return std::nullopt;
    const auto [end, error] = std::from_chars (first, last, value);
    // from_chars stops at the first character it cannot use: "12px" gives 12 with end at the "p",
    // so only the comparison with last refuses it. A number too large for T is refused through
    // error.
    if (error != std::errc() || end != last)
        return std::nullopt;
    return value;
}

template <typename T>
juce::String formatShortest (T value)
{
    char buffer[64];
    const auto [end, error] = std::to_chars (buffer, buffer + sizeof (buffer), value);
    jassert (error == std::errc());
    return juce::String (buffer, static_cast<size_t> (end - buffer));
}

// The shortest text that reads back exactly, in plain decimals for the magnitudes
// settings hold (0.0003 rather than 3e-04), with an exponent only far outside them.
template <typename T>
juce::String formatShortestReal (T value)
{
    const auto magnitude = std::abs (value);
    // Zero is named because it lies below the lower bound. The bounds also keep the text inside
    // the buffer: 1e300 in fixed notation would need 301 characters, and 64 are there.
    const bool plain = value == 0 || (magnitude >= T (1.0e-5) && magnitude < T (1.0e15));
    char buffer[64];
    const auto [end, error] = plain ? std::to_chars (buffer, buffer + sizeof (buffer), value, std::chars_format::fixed)
                                    : std::to_chars (buffer, buffer + sizeof (buffer), value);
    jassert (error == std::errc());
    return juce::String (buffer, static_cast<size_t> (end - buffer));
}
} // namespace

namespace SettingsText
{
std::optional<bool> parseBool (const juce::String& text)
{
    const auto t = text.trim();
    if (t == "1" || t.equalsIgnoreCase ("true"))
        return true;
    if (t == "0" || t.equalsIgnoreCase ("false"))
        return false;
    return std::nullopt;
}

std::optional<int> parseInt (const juce::String& text)
{
    return parseWhole<int> (trimmed (text));
}

std::optional<juce::uint64> parseBits (const juce::String& text)
{
    const auto s = trimmed (text);
    // from_chars takes no minus sign for an unsigned type, so negative text is parsed as signed
    // and the cast wraps modulo 2^64: "-1" becomes a mask with all 64 bits set.
    if (!s.empty() && s.front() == '-')
    {
        if (const auto negative = parseWhole<long long> (s))
            return static_cast<juce::uint64> (*negative);
        return std::nullopt;
    }
    if (const auto value = parseWhole<unsigned long long> (s))
        return static_cast<juce::uint64> (*value);
    return std::nullopt;
}

std::optional<double> parseDouble (const juce::String& text)
{
    const auto value = parseWhole<double> (trimmed (text));
    // from_chars accepts "nan" and "inf" as doubles, so they have to be refused here.
    if (!value || !std::isfinite (*value))
        return std::nullopt;
    return value;
}

std::optional<float> parseFloat (const juce::String& text)
{
    // Parsed as float directly: going through double could round a halfway case
    // differently from the float that was written.
    const auto value = parseWhole<float> (trimmed (text));
    if (!value || !std::isfinite (*value))
        return std::nullopt;
    return value;
}

bool isNumber (const juce::String& text)
{
    const auto s = trimmed (text);
    double value = 0.0;
    const auto [end, error] = std::from_chars (s.data(), s.data() + s.size(), value);
    // An out-of-range result still moves end past the digits, so "1e999" counts as a number
    // although value was not set.
    return !s.empty() && end == s.data() + s.size() &&
           (error == std::errc() || error == std::errc::result_out_of_range);
}

juce::String formatBool (bool value)
{
    return value ? "1" : "0";
}

juce::String formatInt (juce::int64 value)
{
    return formatShortest (static_cast<long long> (value));
}

juce::String formatBits (juce::uint64 value)
{
    return formatShortest (static_cast<unsigned long long> (value));
}

juce::String formatFloat (float value)
{
    return formatShortestReal (value);
}

juce::String formatDouble (double value)
{
    return formatShortestReal (value);
}

bool readAttribute (const juce::XmlElement& element, const char* key, bool& value)
{
    if (!element.hasAttribute (key))
        return false;
    const auto parsed = parseBool (element.getStringAttribute (key));
    if (!parsed)
        return false;
    value = *parsed;
    return true;
}

bool readAttribute (const juce::XmlElement& element, const char* key, int& value, int minimum, int maximum)
{
    if (!element.hasAttribute (key))
        return false;
    const auto text = element.getStringAttribute (key);
    const auto parsed = parseInt (text);
    // Both bounds are inclusive. With a range of 0 to 10, "11" parses but is refused and noted;
    // "2.5" is no int but still a number, so it is noted too; "abc" is refused without a note.
    if (!parsed || *parsed < minimum || *parsed > maximum)
    {
        if (parsed || isNumber (text))
            ValueTally::note();
        return false;
    }
    value = *parsed;
    return true;
}
} // namespace SettingsText
