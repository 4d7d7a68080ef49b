/*
 * Hands a token's UTF-8 bytes to std::from_chars and accepts the number only when parsing stops
 * exactly at the token's end; floats are written with std::to_chars, and neither call consults the
 * locale.
 */
#include "model/NumberText.h"

#include <charconv>
#include <cmath>

namespace
{
// from_chars takes no leading '+'; a token may have one.
const char* skipPlus (const char* begin, const char* end) noexcept
{
    // A "+-5" keeps its plus, so from_chars refuses it instead of reading -5; a lone "+" is
    // refused the same way.
    return (begin != end && *begin == '+' && end - begin > 1 && begin[1] != '-') ? begin + 1 : begin;
}

template <typename Number>
bool parseFloatingPoint (const juce::String& token, Number& value)
{
    const auto* begin = token.toRawUTF8();
    const auto* end = begin + token.getNumBytesAsUTF8();
    begin = skipPlus (begin, end);
    Number v = 0;
    const auto r = std::from_chars (begin, end, v, std::chars_format::general);
    // "1.5x" stops at the x and fails the end test. from_chars also reads "inf" and "nan", hence
    // the finite test. On failure the caller's value stays untouched.
    if (begin == end || r.ec != std::errc() || r.ptr != end || !std::isfinite (v))
        return false;
    value = v;
    return true;
}
} // namespace

bool NumberText::parseInt (const juce::String& token, int& value)
{
    const auto* begin = token.toRawUTF8();
    const auto* end = begin + token.getNumBytesAsUTF8();
    begin = skipPlus (begin, end);
    int v = 0;
    const auto r = std::from_chars (begin, end, v);
    if (begin == end || r.ec != std::errc() || r.ptr != end)
        return false;
    value = v;
    return true;
}

bool NumberText::parseFloat (const juce::String& token, float& value)
{
    return parseFloatingPoint (token, value);
}

bool NumberText::parseDouble (const juce::String& token, double& value)
{
    return parseFloatingPoint (token, value);
}

juce::String NumberText::formatFloat (float value)
{
    char buffer[32];
    const auto r = std::to_chars (buffer, buffer + sizeof (buffer), value);
    return r.ec == std::errc() ? juce::String (buffer, (size_t)(r.ptr - buffer)) : juce::String ("0");
}
