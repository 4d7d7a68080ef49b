#pragma once

#include <cstdint>
#include <juce_core/juce_core.h>
#include <optional>

/** The fuzzer's bytes as text, the way the catalogue gets a file's text: only
    valid UTF-8 reaches the readers (the file reader refuses anything else). */
inline std::optional<juce::String> fuzzInputAsText (const uint8_t* data, size_t size)
{
    const auto* text = reinterpret_cast<const char*> (data);
    if (size > (size_t)std::numeric_limits<int>::max() || !juce::CharPointer_UTF8::isValidString (text, (int)size))
        return std::nullopt;
    return juce::String::fromUTF8 (text, (int)size);
}
