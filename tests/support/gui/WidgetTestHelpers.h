#pragma once

#include "widgets/InterfaceLanguage.h"

#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <juce_gui_basics/juce_gui_basics.h>
#include <map>
#include <memory>
#include <optional>

namespace widgettest
{
/** Paints the component and its children into a fresh software image of its size. */
juce::Image paintToImage (juce::Component&);

/** A mouse event on the component at its centre (or at pos) with the given buttons and keys. */
juce::MouseEvent mouseEvent (juce::Component&, juce::ModifierKeys mods,
                             std::optional<juce::Point<float>> pos = std::nullopt);

/** A mouse event of a drag on the component: pressed at downAt, now at `at`. */
juce::MouseEvent dragEvent (juce::Component&, juce::Point<float> downAt, juce::Point<float> at,
                            juce::ModifierKeys mods = {}, int numberOfClicks = 1);
/** What the component and its visible descendants show in words: the texts of
    labels and of buttons, in child order (empty ones left out). */
juce::StringArray shownTexts (juce::Component&);

/** Success when every one of the texts (UTF-8) is among the shown texts; the
    failure names the missing ones and what is shown. */
testing::AssertionResult showsTexts (juce::Component&, std::initializer_list<const char*> texts);

/** Sets the locale environment variables for its life (empty string: unset) and restores them after. */
class ScopedLocale
{
public:
    ScopedLocale (const juce::String& language, const juce::String& lcAll, const juce::String& lcMessages,
                  const juce::String& lang);
    ~ScopedLocale();

private:
    std::map<juce::String, std::optional<juce::String>> saved;
};

/** The current language code the look-and-feel reads, for the life of the object. */
class ScopedCurrentLanguage
{
public:
    explicit ScopedCurrentLanguage (const juce::String& code);
    ~ScopedCurrentLanguage();
};

/** Installs the program's compiled-in translation of one language folder ("de",
    "ja", "zhhant"), that language for the fonts and a look-and-feel of the
    program's made for it as the default, for the life of the object; afterwards
    the texts are English again and the earlier default returns. A folder without
    a translation fails the test. Build the views to be checked after it (and
    drop them before it), as the program builds them after choosing its language. */
class ScopedTranslation
{
public:
    explicit ScopedTranslation (const juce::String& folder);
    ~ScopedTranslation();

private:
    ScopedCurrentLanguage language;
    juce::LookAndFeel& previousDefault;
    // A look-and-feel keeps the typeface its base font found first: a fresh one
    // finds the language's.
    std::unique_ptr<juce::LookAndFeel> lookAndFeel;
};

/** Answers the kit's foreground check for its life (a headless display never
    puts the program in front), then hands the check back to the system. */
class ScopedForegroundAnswer
{
public:
    /** The check reads answer each time it is asked. */
    explicit ScopedForegroundAnswer (const bool& answer);
    ~ScopedForegroundAnswer();
};

/** True when the two colours differ by at most tolerance in every channel. */
bool near (juce::Colour a, juce::Colour b, int tolerance = 2);

/** Some pixel of the area (as far as it lies inside the image) passes the test. */
bool anyPixel (const juce::Image&, juce::Rectangle<int> area, const std::function<bool (juce::Colour)>& test);

/** Counts the component's repaint requests, as they are made, for the life of the
    object: it makes the component visible and hooks in as its cached image (so the
    component paints nothing while counted). No window or message loop is needed. */
class RepaintCounter
{
public:
    explicit RepaintCounter (juce::Component&);
    ~RepaintCounter();

    int count() const noexcept { return *counted; }

private:
    juce::Component& component;
    std::shared_ptr<int> counted = std::make_shared<int> (0);
};
} // namespace widgettest
