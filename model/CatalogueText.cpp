#include "model/CatalogueText.h"

#include <cstring>

std::optional<juce::String> CatalogueText::readFile (const juce::File& file)
{
    if (!file.existsAsFile() || file.getSize() > maxFileBytes)
        return std::nullopt;

    juce::FileInputStream in (file);
    if (!in.openedOk())
        return std::nullopt;

    // The size is checked again on the stream: the file may have grown since.
    juce::MemoryBlock bytes;
    if (in.readIntoMemoryBlock (bytes, (ssize_t)maxFileBytes + 1) > (size_t)maxFileBytes)
        return std::nullopt;

    auto* data = static_cast<const char*> (bytes.getData());
    auto size = bytes.getSize();
    if (size >= 3 && (juce::uint8)data[0] == 0xef && (juce::uint8)data[1] == 0xbb && (juce::uint8)data[2] == 0xbf)
    {
        data += 3;
        size -= 3;
    }
    if (size == 0)
        return juce::String();

    // A NUL byte or a broken UTF-8 sequence means a binary file, not text.
    if (std::memchr (data, 0, size) != nullptr || !juce::CharPointer_UTF8::isValidString (data, (int)size))
        return std::nullopt;
    return juce::String::fromUTF8 (data, (int)size);
}
