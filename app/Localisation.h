#pragma once

#include <juce_core/juce_core.h>
#include <memory>

/** Chooses the interface language and installs its translation, one of the
    compiled-in resources "localized_<code>_strings". MainComponent::setupLocalisation
    runs it with the system's language; tests hand that language in themselves.
    Message thread only. */
class Localisation
{
public:
    /** The system's display language as a language tag: the locale's language
        (InterfaceLanguage::getSystemLanguageCode) with every "_" made "-"
        ("pt_BR" gives "pt-BR"), and "en-US" for the C or POSIX locale or none. */
    static juce::String getSystemDisplayLanguage();

    /** Installs the translation for languageOverride, or for systemLanguage when
        the override is empty, in place of the current one; a language of its own
        region ("pt-BR") is preferred to its generic one ("pt"). languageInForce
        receives the language, or "en-us" when there is no translation for it.
        True when a translation was installed or the language is English. */
    static bool install (const juce::String& languageOverride, const juce::String& systemLanguage,
                         juce::String& languageInForce);

    /** The translation a resource's text makes: keys match ignoring case, and
        an entry with an empty translation leaves its English text. */
    static std::unique_ptr<juce::LocalisedStrings> makeTranslation (const char* data, int size);

    /** The compiled-in resource whose identifier is exactly name, with its size;
        null and 0 for any other name. The generated lookup alone matches names
        by their hash only, so a language code read from the settings could
        otherwise land on a picture whose identifier shares that hash. */
    static const char* findResource (const char* name, int& size);
};
