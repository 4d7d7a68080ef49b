/*
 * Converts text one code point at a time with the C library's wide-character functions, handing
 * them a locale object explicitly, so the process's current locale is neither consulted nor
 * changed. Both entry points check for that locale before entering the shared loop.
 */
#include "widgets/TextCase.h"

#include <locale.h>
#include <wctype.h>

namespace
{
/** The character classes of a UTF-8 locale, made once and kept for the process;
    null when the system has none. */
locale_t unicodeCharacters()
{
    // Initialised on the first call, thread-safely; a null outcome is kept too, so the names are
    // not tried again.
    static const locale_t characters = []
    {
        for (const char* name : { "C.UTF-8", "C.utf8", "en_US.UTF-8" })
            if (auto made = newlocale (LC_CTYPE_MASK, name, (locale_t) nullptr))
                return made;
        return (locale_t) nullptr;
    }();
    return characters;
}

// One code point in, one out: upper-casing "ß" cannot give "SS".
template <typename Change>
juce::String changed (const juce::String& text, Change&& change)
{
    const auto characters = unicodeCharacters();
    juce::String result;
    result.preallocateBytes (text.getNumBytesAsUTF8());
    for (auto p = text.getCharPointer(); !p.isEmpty();)
        result += juce::String::charToString ((juce::juce_wchar)change ((wint_t)p.getAndAdvance(), characters));
    return result;
}
} // namespace

namespace TextCase
{
juce::String upper (const juce::String& text)
{
    if (unicodeCharacters() == (locale_t) nullptr)
        return text.toUpperCase();
    return changed (text, [] (wint_t c, locale_t l) { return towupper_l (c, l); });
}

juce::String lower (const juce::String& text)
{
    if (unicodeCharacters() == (locale_t) nullptr)
        return text.toLowerCase();
    return changed (text, [] (wint_t c, locale_t l) { return towlower_l (c, l); });
}
} // namespace TextCase
