/*
 * Lets widget tests run without a visible window: components are painted to memory, searched for
 * their texts, sent made-up mouse events and watched for repaints. The scoped classes change state
 * that the whole process shares (environment variables, language, translation, default
 * look-and-feel, foreground check) in their constructors and put it back in their destructors.
 * Tests using them therefore depend on the objects being destroyed in reverse order of creation.
 */
#include "support/gui/WidgetTestHelpers.h"

#include "widgets/ForegroundCheck.h"
#include "widgets/InterfaceFonts.h"
#include "widgets/MVXLookAndFeel.h"

#include <BinaryData.h>
#include <cstdlib>
#include <gtest/gtest.h>

namespace widgettest
{
juce::Image paintToImage (juce::Component& c)
{
    // A component without a size still yields a valid image of 1 x 1. The image starts
    // transparent, so what the component leaves unpainted has alpha 0.
    juce::Image image (juce::Image::ARGB, juce::jmax (1, c.getWidth()), juce::jmax (1, c.getHeight()), true,
                       juce::SoftwareImageType());
    juce::Graphics g (image);
    // Passing false makes the component's own alpha count in the picture.
    c.paintEntireComponent (g, false);
    return image;
}

namespace
{
void collectTexts (juce::Component& c, juce::StringArray& texts)
{
    juce::String text;
    if (auto* label = dynamic_cast<juce::Label*> (&c))
        text = label->getText();
    else if (auto* button = dynamic_cast<juce::Button*> (&c))
        text = button->getButtonText();
    if (text.isNotEmpty())
        texts.add (text);
    // Visibility is tested on the children, not on the component the search starts from: a hidden
    // root still gives its texts, while a hidden child drops out with its whole subtree.
    for (auto* child : c.getChildren())
        if (child->isVisible())
            collectTexts (*child, texts);
}
} // namespace

juce::StringArray shownTexts (juce::Component& c)
{
    juce::StringArray texts;
    collectTexts (c, texts);
    return texts;
}

testing::AssertionResult showsTexts (juce::Component& c, std::initializer_list<const char*> texts)
{
    const auto shown = shownTexts (c);
    juce::StringArray missing;
    for (const char* text : texts)
        if (!shown.contains (juce::String::fromUTF8 (text)))
            missing.add (juce::String::fromUTF8 (text));
    if (missing.isEmpty())
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "missing \"" << missing.joinIntoString ("\", \"") << "\" among \""
                                       << shown.joinIntoString ("\", \"") << "\"";
}

// The reference is kept, not the value: the caller's bool must outlive this object, and a test can
// change the answer by assigning to it.
ScopedForegroundAnswer::ScopedForegroundAnswer (const bool& answer)
{
    ForegroundCheck::check = [&answer] { return answer; };
}

ScopedForegroundAnswer::~ScopedForegroundAnswer()
{
    // The check is cleared, not put back to an earlier one, so an inner object of two nested ones
    // ends the outer one's answer too.
    ForegroundCheck::check = nullptr;
}

juce::MouseEvent mouseEvent (juce::Component& c, juce::ModifierKeys mods, std::optional<juce::Point<float>> pos)
{
    // Press and current position are the same point, so the event has no drag distance.
    const auto at = pos.value_or (c.getLocalBounds().getCentre().toFloat());
    return dragEvent (c, at, at, mods);
}

juce::MouseEvent dragEvent (juce::Component& c, juce::Point<float> downAt, juce::Point<float> at,
                            juce::ModifierKeys mods, int numberOfClicks)
{
    auto now = juce::Time::getCurrentTime();
    // The same time serves as event and press time, giving a press of no length. The final false
    // leaves the event marked as not dragged, even when downAt and at differ; a distance worked
    // out from the positions is still right.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &c, &c, now, downAt, now, numberOfClicks, false);
}

ScopedLocale::ScopedLocale (const juce::String& language, const juce::String& lcAll, const juce::String& lcMessages,
                            const juce::String& lang)
{
    const std::pair<const char*, juce::String> wanted[] = {
        { "LANGUAGE", language }, { "LC_ALL", lcAll }, { "LC_MESSAGES", lcMessages }, { "LANG", lang }
    };
    for (auto& [name, value] : wanted)
    {
        auto* old = std::getenv (name);
        // The old value is copied at once, because a later setenv may invalidate the pointer from
        // getenv. An empty optional means the variable was unset, which differs from being set to
        // an empty text.
        saved[name] = old != nullptr ? std::optional<juce::String> (old) : std::nullopt;
        if (value.isEmpty())
            ::unsetenv (name);
        else
            ::setenv (name, value.toRawUTF8(), 1);
    }
}

ScopedLocale::~ScopedLocale()
{
    for (auto& [name, value] : saved)
    {
        // Tests whether there was a value, not whether it had text: a variable that was set but
        // empty comes back set and empty.
        if (value)
            ::setenv (name.toRawUTF8(), value->toRawUTF8(), 1);
        else
            ::unsetenv (name.toRawUTF8());
    }
}

ScopedCurrentLanguage::ScopedCurrentLanguage (const juce::String& code)
{
    // The code is captured by value, since the source is asked long after the constructor's
    // argument may be gone.
    InterfaceLanguage::setCurrentLanguageCodeSource ([code] { return code; });
}

ScopedCurrentLanguage::~ScopedCurrentLanguage()
{
    InterfaceLanguage::setCurrentLanguageCodeSource ({});
}

// The members are initialised in the order of their declaration: the language code is in place
// before the body builds fonts and a look-and-feel, and the earlier default is noted before it is
// replaced.
ScopedTranslation::ScopedTranslation (const juce::String& folder)
    : language (folder)
    , previousDefault (juce::LookAndFeel::getDefaultLookAndFeel())
{
    const auto resource = "localized_" + folder + "_strings";
    int size = 0;
    const char* data = BinaryData::getNamedResource (resource.toRawUTF8(), size);
    if (data == nullptr)
        ADD_FAILURE() << "no compiled-in translation " << resource;
    // setCurrentMappings takes ownership of the object. The failure above does not stop the
    // constructor, so without data it goes on with null, which leaves texts untranslated. The true
    // makes the lookup ignore the case of keys.
    juce::LocalisedStrings::setCurrentMappings (
        data != nullptr ? new juce::LocalisedStrings (juce::String::fromUTF8 (data, size), true) : nullptr);
    // Typefaces found for the default font in another language would keep being
    // served, and texts laid out in them keep their spacing.
    juce::Typeface::clearTypefaceCache();
    InterfaceFonts::forgetEarlierTextLayouts();
    // Built after the language is set and the caches are emptied, so that it looks its typefaces
    // up afresh.
    lookAndFeel = std::make_unique<MVXLookAndFeel>();
    juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());
}

ScopedTranslation::~ScopedTranslation()
{
    // The default is switched back before the look-and-feel is deleted, so it does not refer to a
    // dead object. The language member is destroyed after this body and so goes back last.
    juce::LookAndFeel::setDefaultLookAndFeel (&previousDefault);
    lookAndFeel = nullptr;
    juce::LocalisedStrings::setCurrentMappings (nullptr);
    juce::Typeface::clearTypefaceCache();
    InterfaceFonts::forgetEarlierTextLayouts();
}

bool near (juce::Colour a, juce::Colour b, int tolerance)
{
    // The limit is inclusive: with a tolerance of 2, 100 and 102 are close, 100 and 103 are not.
    auto close = [tolerance] (int x, int y) { return std::abs (x - y) <= tolerance; };
    return close (a.getAlpha(), b.getAlpha()) && close (a.getRed(), b.getRed()) && close (a.getGreen(), b.getGreen()) &&
           close (a.getBlue(), b.getBlue());
}

bool anyPixel (const juce::Image& image, juce::Rectangle<int> area, const std::function<bool (juce::Colour)>& test)
{
    // An area wholly outside the image becomes empty, so the loops do not run and the answer is
    // false.
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (test (image.getPixelAt (x, y)))
                return true;
    return false;
}

namespace
{
// Stands in for the component's cached image, which JUCE tells about repaint requests before
// passing them on. The count is shared with the RepaintCounter, as the component owns this object.
struct CountingImage : juce::CachedComponentImage
{
    explicit CountingImage (std::shared_ptr<int> c)
        : counted (std::move (c))
    {
    }
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { return count(); }
    bool invalidate (const juce::Rectangle<int>&) override { return count(); }
    void releaseResources() override {}
    bool count()
    {
        ++*counted;
        return false; // stop here: nothing reaches a parent or a window
    }
    std::shared_ptr<int> counted;
};
} // namespace

RepaintCounter::RepaintCounter (juce::Component& c)
    : component (c)
{
    // JUCE drops repaint requests of an invisible component, so it has to be visible to be
    // counted.
    component.setVisible (true);
    component.setCachedComponentImage (new CountingImage (counted));
    *counted = 0; // installing it asked for one
}

RepaintCounter::~RepaintCounter()
{
    // This deletes the CountingImage, so the component must still exist here. It stays visible
    // afterwards.
    component.setCachedComponentImage (nullptr);
}
} // namespace widgettest
