#pragma once

#include <juce_core/juce_core.h>
#include <memory>

/** Reading and writing the XML settings files.

    Files are read as bytes and decoded as UTF-8 with every invalid byte sequence
    replaced by U+FFFD before the XML parser sees them: JUCE's parser walks its
    text by UTF-8 lead bytes and reads past the end of a string that ends in a
    broken sequence, so a damaged file must never reach it undecoded.

    Files are written whole or not at all (a temporary file in the same folder,
    then renamed over the old one), with the XML declaration (encoding "UTF-8"),
    attributes wrapped at 60 characters and "\r\n" line ends. */
namespace SettingsFile
{
/** The text of the bytes, decoded as UTF-8; each invalid sequence becomes U+FFFD. */
juce::String decodeUTF8 (const void* data, size_t numBytes);

/** The root element of an XML document given as bytes; null when it does not parse. */
std::unique_ptr<juce::XmlElement> parse (const void* data, size_t numBytes);

/** The root element of an XML file; null when it is missing, unreadable or does not parse. */
std::unique_ptr<juce::XmlElement> read (const juce::File& file);

/** Writes the element as a whole new file; false (the old file untouched) on failure. */
bool write (const juce::XmlElement& element, const juce::File& file);
} // namespace SettingsFile
