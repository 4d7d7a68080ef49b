/*
 * Decides the interface language from a callback the program supplies and, when that gives
 * nothing, from the locale environment variables. The callback sits in one process-wide slot and
 * is asked again on every getCode() call, so a changed setting takes effect without registering
 * anew.
 */
#include "widgets/InterfaceLanguage.h"

namespace
{
std::function<juce::String()>& currentCodeSource()
{
    static std::function<juce::String()> source;
    return source;
}

juce::String environment (const char* name)
{
    return juce::SystemStats::getEnvironmentVariable (name, {}).trim();
}

// "de_CH.UTF-8@euro" -> "de_CH"
juce::String withoutCodesetAndModifier (const juce::String& locale)
{
    return locale.upToFirstOccurrenceOf (".", false, false).upToFirstOccurrenceOf ("@", false, false);
}
} // namespace

juce::String InterfaceLanguage::getSystemLanguageCode()
{
    juce::String locale;
    // An unset or empty variable passes the search on: with only LANG=de_CH.UTF-8 set, locale
    // becomes "de_CH".
    for (auto* name : { "LC_ALL", "LC_MESSAGES", "LANG" })
    {
        locale = withoutCodesetAndModifier (environment (name));
        if (locale.isNotEmpty())
            break;
    }

    // As in gettext: LANGUAGE lists the preferred message languages, but the C
    // locale switches translation off and with it LANGUAGE.
    if (locale != "C" && locale != "POSIX")
    {
        // An empty locale gets here too, so LANGUAGE alone is enough: "fr_CA:en" gives "fr_CA".
        auto preferred = withoutCodesetAndModifier (environment ("LANGUAGE").upToFirstOccurrenceOf (":", false, false));
        if (preferred.isNotEmpty())
            return preferred;
    }
    return locale;
}

void InterfaceLanguage::setCurrentLanguageCodeSource (std::function<juce::String()> source)
{
    currentCodeSource() = std::move (source);
}

juce::String InterfaceLanguage::getCode()
{
    auto code = getSystemLanguageCode();
    if (auto& source = currentCodeSource())
    {
        auto current = source();
        if (current.isNotEmpty())
            code = current;
    }
    return code.upToFirstOccurrenceOf ("_", false, false).toLowerCase();
}
