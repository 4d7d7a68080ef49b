#pragma once

#include "model/CatalogueText.h"

#include <cstdint>

/** The fuzzer's bytes as text, taken the way the catalogue takes a file's bytes. */
inline std::optional<juce::String> fuzzInputAsText (const uint8_t* data, size_t size)
{
    return OutsideText::toText (data, size, CatalogueText::maxFileBytes);
}
