#pragma once

#include "engine/MetroCountDescriptor.h"
#include "engine/SampleSetInfo.h"

#include <juce_core/juce_core.h>

/** The words the count-in voice can say in place of a number, as the count-in page
    shows them. A voice element of firstCode + k says word k of the engine's word
    table, whose order is the word sets' key order; the pad labels and the voice
    element chooser both read that one table. */
namespace CountInVoiceWords
{
constexpr int firstCode = KavoAudio::MetroCountDescriptor::firstWord;
constexpr int numWords = (int)KavoAudio::MetronomeSoundKeys::countInWords.size();
constexpr int lastCode = firstCode + numWords - 1;
static_assert (lastCode == KavoAudio::MetroCountDescriptor::lastWord);

/** The numbers a voice element can name. */
constexpr int firstNumber = KavoAudio::MetronomeSoundKeys::firstCount;
constexpr int lastNumber = KavoAudio::MetronomeSoundKeys::lastCount;

constexpr bool isWord (int element) noexcept
{
    return element >= firstCode && element <= lastCode;
}

/** The word of an element in upper case; empty for an element that is no word. */
inline juce::String shownWord (int element)
{
    if (!isWord (element))
        return {};
    return juce::String (KavoAudio::MetronomeSoundKeys::countInWords[(size_t)(element - firstCode)]).toUpperCase();
}
} // namespace CountInVoiceWords
