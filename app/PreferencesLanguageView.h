#pragma once

#include "widgets/ConfigBaseView.h"

#include <functional>

/** "Language": the interface languages with a translation, and the system's
    language. Choosing one asks first, because texts already on screen keep
    their language: on "Change and Close" the choice is stored, its translation
    installed (a language without one leaves no choice stored) and the program
    quits through its saving path; the new language shows at the next start.
    Message thread only. */
class PreferencesLanguageView : public ConfigBaseView
{
public:
    /** The row of the system's language; the rows before it are the languages. */
    static constexpr int systemLanguageRow = 9;

    PreferencesLanguageView();
    ~PreferencesLanguageView() override;

    void paint (juce::Graphics&) override;
    /** Marks exactly the row whose code is language_override, without notifying. */
    void updateState() override;
    /** Asks whether to change the language and close. */
    void configurationRowViewSelected (ConfigurationRowView*) override;

    /** The restart box's answer: with 1 and the page still there, stores the code,
        installs its translation (clearing the choice when there is none) and
        quits. */
    static void myCallbackFunction (int result, PreferencesLanguageView* page, juce::String code);

    // Parallel by row id.
    juce::StringArray displayNames; // translated
    juce::StringArray nativeNames;
    juce::StringArray codes; // the system's language: empty

    /** Installs the translation of a code (empty: the system's language); true when
        one was installed or the language is English. Tests replace it. */
    std::function<bool (const juce::String& code)> setupLocalisation;
    /** Quits the way the Quit command does, saving every file once. Tests replace it. */
    std::function<void()> quitApplication;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PreferencesLanguageView)
};
