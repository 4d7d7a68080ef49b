#pragma once

#include <juce_core/juce_core.h>
#include <limits>
#include <optional>

/** Strict text forms of the values kept in the settings files.

    Readers refuse anything that is not wholly a value of the asked type (trailing
    text, an empty attribute, a number too large for the type, not-a-number or an
    infinity), so that a damaged attribute is told apart from a real value and the
    caller can keep its default. Writers give the shortest text that reads back to
    the identical value, independent of the locale. */
namespace SettingsText
{
/** "1"/"0" as written; "true"/"false" in any letter case are accepted as well. */
std::optional<bool> parseBool (const juce::String& text);
std::optional<int> parseInt (const juce::String& text);
/** A 64-bit mask: unsigned decimal, or a negative decimal taken as its two's complement. */
std::optional<juce::uint64> parseBits (const juce::String& text);
std::optional<float> parseFloat (const juce::String& text);
std::optional<double> parseDouble (const juce::String& text);

/** True when the whole text is a number of any kind, also one no setting holds
    (not-a-number, an infinity, beyond the double range): a value the readers
    refused, as against text that is no value at all. */
bool isNumber (const juce::String& text);

juce::String formatBool (bool value);
juce::String formatInt (juce::int64 value);
juce::String formatBits (juce::uint64 value);
juce::String formatFloat (float value);
juce::String formatDouble (double value);

/** Attribute readers for records without a settings table: each stores the value
    and returns true only when the attribute exists and holds a valid value in range;
    otherwise the value is left as it was (and a number out of range is noted in the
    open ValueTally). */
bool readAttribute (const juce::XmlElement& element, const char* key, bool& value);
bool readAttribute (const juce::XmlElement& element, const char* key, int& value,
                    int minimum = std::numeric_limits<int>::min(), int maximum = std::numeric_limits<int>::max());
} // namespace SettingsText
