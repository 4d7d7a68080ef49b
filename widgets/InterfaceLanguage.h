#pragma once

#include <functional>
#include <juce_core/juce_core.h>

/** The language the interface speaks, as the look-and-feel needs it to pick
    fonts and text sizes.

    The shell chooses the translation and stores its code in the settings
    (currentLanguageCode); it hands that value in through
    setCurrentLanguageCodeSource(). Until it does, or while that code is empty,
    the language of the system locale applies. */
class InterfaceLanguage
{
public:
    /** The code that decides fonts: the current language code when one is set,
        else the system locale's, cut before the first "_" and in lower case
        ("zh_CN" gives "zh", "zh-hans" stays "zh-hans"). */
    static juce::String getCode();

    /** The system locale's language as POSIX spells it ("de_CH", "ja", "C"):
        LANGUAGE's first entry unless the locale is C/POSIX, else the first of
        LC_ALL, LC_MESSAGES and LANG that is set, without codeset or modifier.
        Empty when none is set. */
    static juce::String getSystemLanguageCode();

    /** Where the current language code is read from (message thread only).
        An empty function clears it. */
    static void setCurrentLanguageCodeSource (std::function<juce::String()> source);

    static bool isChinese (const juce::String& code) { return code.startsWith ("zh"); }
    static bool isJapaneseOrKorean (const juce::String& code)
    {
        return code.startsWith ("ja") || code.startsWith ("ko");
    }
};
