#include "state/SettingsFile.h"

namespace
{
constexpr juce::juce_wchar replacementCharacter = 0xfffd;

/** Length of the well-formed UTF-8 sequence at p (RFC 3629: no overlong forms, no
    surrogates, nothing above U+10FFFF), or 0 when it is not one. */
size_t sequenceLength (const juce::uint8* p, size_t available, juce::juce_wchar& decoded)
{
    const auto lead = p[0];
    if (lead < 0x80)
    {
        decoded = lead;
        return 1;
    }

    size_t length = 0;
    juce::juce_wchar minimum = 0;
    if (lead >= 0xc2 && lead <= 0xdf)
    {
        length = 2;
        minimum = 0x80;
        decoded = lead & 0x1f;
    }
    else if (lead >= 0xe0 && lead <= 0xef)
    {
        length = 3;
        minimum = 0x800;
        decoded = lead & 0x0f;
    }
    else if (lead >= 0xf0 && lead <= 0xf4)
    {
        length = 4;
        minimum = 0x10000;
        decoded = lead & 0x07;
    }
    else
        return 0;

    if (length > available)
        return 0;
    for (size_t i = 1; i < length; ++i)
    {
        if ((p[i] & 0xc0) != 0x80)
            return 0;
        decoded = (decoded << 6) | (p[i] & 0x3f);
    }
    if (decoded < minimum || decoded > 0x10ffff || (decoded >= 0xd800 && decoded <= 0xdfff))
        return 0;
    return length;
}
} // namespace

namespace SettingsFile
{
juce::String decodeUTF8 (const void* data, size_t numBytes)
{
    const auto* bytes = static_cast<const juce::uint8*> (data);
    juce::String result;
    result.preallocateBytes (numBytes + 1);

    size_t i = 0;
    // A byte-order mark says nothing the decoder needs.
    if (numBytes >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf)
        i = 3;

    while (i < numBytes)
    {
        juce::juce_wchar c = 0;
        const auto length = sequenceLength (bytes + i, numBytes - i, c);
        if (length == 0 || c == 0)
        {
            // A broken sequence, or a NUL that would end the text early.
            result += juce::String::charToString (replacementCharacter);
            ++i;
            continue;
        }
        // Runs of plain ASCII are appended in one piece.
        if (length == 1)
        {
            auto end = i + 1;
            while (end < numBytes && bytes[end] != 0 && bytes[end] < 0x80)
                ++end;
            result += juce::String (reinterpret_cast<const char*> (bytes + i), end - i);
            i = end;
            continue;
        }
        result += juce::String::charToString (c);
        i += length;
    }
    return result;
}

std::unique_ptr<juce::XmlElement> parse (const void* data, size_t numBytes)
{
    return juce::parseXML (decodeUTF8 (data, numBytes));
}

std::unique_ptr<juce::XmlElement> read (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (!file.existsAsFile() || !file.loadFileAsData (bytes))
        return nullptr;
    return parse (bytes.getData(), bytes.getSize());
}

bool write (const juce::XmlElement& element, const juce::File& file)
{
    juce::XmlElement::TextFormat format; // declaration with encoding "UTF-8"
    format.addDefaultHeader = true;
    format.lineWrapLength = 60;
    format.newLineChars = "\r\n";
    // XmlElement::writeTo writes a temporary file beside the target and renames it
    // over the target only when every byte was written.
    return element.writeTo (file, format);
}
} // namespace SettingsFile
