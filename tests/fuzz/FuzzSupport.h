#pragma once

#include "model/OutsideText.h"

#include <cstdint>
#include <cstdlib>

namespace mvfuzz
{
/** The fuzz input as the document a reader of outside files would be given, or null. */
inline std::unique_ptr<juce::XmlElement> parseInput (const uint8_t* data, size_t size)
{
    return OutsideText::parseXml (data, size);
}

/** A record read once must write, read back and write the same again. */
template <typename Record>
void expectStable (const Record& record)
{
    Record again;
    const auto state = record.getState();
    if (!again.setState (*state) || !again.getState()->isEquivalentTo (state.get(), false))
        std::abort();
}
} // namespace mvfuzz
