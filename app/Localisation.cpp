#include "app/Localisation.h"

#include "widgets/InterfaceLanguage.h"

#include <BinaryData.h>
#include <cstring>

namespace
{
constexpr const char* resourcePrefix = "localized_";
constexpr const char* resourceSuffix = "_strings";
constexpr const char* fallbackLanguage = "en-us";

const char* findTranslationResource (const juce::String& code, int& size)
{
    const auto name = resourcePrefix + code + resourceSuffix;
    return Localisation::findResource (name.toRawUTF8(), size);
}
} // namespace

juce::String Localisation::getSystemDisplayLanguage()
{
    const auto locale = InterfaceLanguage::getSystemLanguageCode();
    if (locale.isEmpty() || locale == "C" || locale == "POSIX")
        return "en-US";
    return locale.replaceCharacter ('_', '-');
}

bool Localisation::install (const juce::String& languageOverride, const juce::String& systemLanguage,
                            juce::String& languageInForce)
{
    const auto lang = languageOverride.isNotEmpty() ? languageOverride : systemLanguage;

    // From here on the texts are English unless a translation is installed.
    juce::LocalisedStrings::setCurrentMappings (nullptr);

    const auto base = lang.upToFirstOccurrenceOf ("_", false, false);
    const auto specific = base.toLowerCase().removeCharacters ("-");
    const auto generic = base.upToFirstOccurrenceOf ("-", false, false).toLowerCase();

    int size = 0;
    const char* data = findTranslationResource (specific, size);
    if (data == nullptr)
        data = findTranslationResource (generic, size);

    if (data != nullptr)
    {
        juce::LocalisedStrings::setCurrentMappings (makeTranslation (data, size).release());
        languageInForce = lang;
        return true;
    }
    if (lang.startsWith ("en"))
    {
        languageInForce = lang;
        return true;
    }
    languageInForce = fallbackLanguage;
    return false;
}

std::unique_ptr<juce::LocalisedStrings> Localisation::makeTranslation (const char* data, int size)
{
    return std::make_unique<juce::LocalisedStrings> (juce::String::fromUTF8 (data, size), true);
}

const char* Localisation::findResource (const char* name, int& size)
{
    size = 0;
    if (name == nullptr || *name == 0)
        return nullptr;
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        if (std::strcmp (BinaryData::namedResourceList[i], name) == 0)
            return BinaryData::getNamedResource (name, size);
    return nullptr;
}
