/*
 * Sets up the colours and base font of the interface and chooses typefaces by interface language.
 * The constructor derives fontScale from the language code and builds baseFont with it, and the
 * font getters apply the same scale to the heights they return. baseFont carries only JUCE's
 * default sans-serif name; getTypefaceForFont turns that name into a face from InterfaceFonts,
 * reading the language code at each call.
 */
#include "widgets/MVXLookAndFeel.h"

#include "widgets/InterfaceFonts.h"
#include "widgets/InterfaceLanguage.h"
#include "widgets/KavoTextButton.h"

namespace
{
struct ColourSetting
{
    int id;
    // Alpha is the top byte: 0xb2262626 is a dark grey at 178 of 255, about 70 % opaque.
    juce::uint32 argb;
};

// Applied in this order over the dark scheme's colours.
constexpr ColourSetting colourOverrides[] = {
    { juce::Label::textColourId, 0xffe9e9e9 },
    { juce::Label::textWhenEditingColourId, 0xffe9e9e9 },
    { juce::TextButton::buttonColourId, 0xb2262626 },
    { juce::TextButton::buttonOnColourId, 0xff3d70c8 },
    { juce::TextButton::textColourOnId, 0xffffffff },
    { juce::TextButton::textColourOffId, 0xffe9e9e9 },
    { KavoTextButton::outlineColourId, 0x804c4c4c },
    { juce::ScrollBar::thumbColourId, 0x99666666 },
    { juce::ComboBox::backgroundColourId, 0xb2262626 },
    { juce::ComboBox::textColourId, 0xffe9e9e9 },
    { juce::ComboBox::outlineColourId, 0x804c4c4c },
    { juce::TextEditor::backgroundColourId, 0xff050505 },
    { juce::TextEditor::textColourId, 0xffe9e9e9 },
    { juce::TextEditor::highlightColourId, 0xff5959f9 },
    { juce::TextEditor::outlineColourId, 0x99666666 },
    { juce::TextEditor::focusedOutlineColourId, 0xcc666666 },
    { juce::Slider::backgroundColourId, 0xb21a1a1a },
    { juce::Slider::textBoxTextColourId, 0xffffffff },
    { juce::Slider::textBoxBackgroundColourId, 0xb21a1a1a },
    { juce::Slider::textBoxHighlightColourId, 0xaa555555 },
    { juce::Slider::textBoxOutlineColourId, 0x804c4c4c },
    { juce::Slider::trackColourId, 0x661a6699 },
    { juce::Slider::thumbColourId, 0xe61a6699 },
    { juce::Slider::rotarySliderFillColourId, 0xe6806699 },
    { juce::TabbedButtonBar::tabOutlineColourId, 0x804c4c4c },
    { juce::ListBox::backgroundColourId, 0xb2262626 },
    { juce::ListBox::outlineColourId, 0x804c4c4c },
    { MVXLookAndFeel::drawableOverColourId, 0x14cccccc },
    { MVXLookAndFeel::drawableDownColourId, 0x4ccccccc },
    { MVXLookAndFeel::drawableOutlineColourId, 0x804c4c4c },
    { MVXLookAndFeel::droneOnColourId, 0xff008000 },
    { MVXLookAndFeel::droneSustainedColourId, 0xffd2691e },
    { juce::DrawableButton::textColourId, 0xffb9b9b9 },
    { juce::DrawableButton::textColourOnId, 0xffe9e9e9 },
    { MVXLookAndFeel::configRowBackgroundColourId, 0xff0d0d0d },
    { MVXLookAndFeel::configRowPressedBackgroundColourId, 0xff262626 },
    { juce::ToggleButton::tickColourId, 0xff66ccff },
    { juce::DirectoryContentsDisplayComponent::highlightColourId, 0xe61a6699 },
    { juce::DirectoryContentsDisplayComponent::textColourId, 0xffe9e9e9 },
};

// Chinese glyphs are drawn larger so their strokes stay legible at the sizes
// the layouts give Latin text.
constexpr float chineseFontScale = 1.3f;
constexpr float baseFontHeight = 16.0f;
} // namespace

MVXLookAndFeel::MVXLookAndFeel()
{
    // Has to come before baseFont is built below, which multiplies its height by fontScale.
    if (InterfaceLanguage::isChinese (InterfaceLanguage::getCode()))
        fontScale = chineseFontScale;

    // Has to come before the overrides: setting a scheme refills the colour ids of LookAndFeel_V4
    // and would overwrite them.
    setColourScheme (getDarkColourScheme());
    // These two reach only drawing that reads the scheme itself (the call-out
    // background); the colour ids filled from the scheme keep their values.
    getCurrentColourScheme().setUIColour (ColourScheme::widgetBackground, juce::Colour (0xff1a1a1a));
    getCurrentColourScheme().setUIColour (ColourScheme::outline, juce::Colour (0x804c4c4c));

    for (auto& c : colourOverrides)
        setColour (c.id, juce::Colour (c.argb));

    // The name is JUCE's placeholder for the default sans-serif, the one getTypefaceForFont
    // compares with, so this font follows the language. Its height is 16, or 16 * 1.3 = 20.8 for
    // Chinese.
    baseFont = juce::Font (juce::Font::getDefaultSansSerifFontName(), baseFontHeight * fontScale, juce::Font::plain);
}

// Gives a font on the panScript face whatever the interface language, or JUCE's default font when
// that face is not available.
juce::Font MVXLookAndFeel::getUniversalFont()
{
    auto typeface = InterfaceFonts::get (InterfaceFonts::Face::panScript);
    if (typeface == nullptr)
        return juce::Font();
    juce::Font font (typeface);
    // Under the default name the font is resolved by getTypefaceForFont, which chooses by
    // interface language.
    if (typeface->getName().isEmpty())
        font.setTypefaceName (juce::Font::getDefaultSansSerifFontName());
    return font;
}

// JUCE puts this question to the default look-and-feel, not to that of the component being drawn.
// The default sans-serif name is mapped by language first, then the two CJK family names are
// compared. A null face falls through to the next step, ending at JUCE's own lookup.
juce::Typeface::Ptr MVXLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    if (font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName())
    {
        auto code = InterfaceLanguage::getCode();
        // A language that is neither Japanese, Korean nor Chinese gets the latin face.
        auto face = InterfaceLanguage::isJapaneseOrKorean (code) ? InterfaceFonts::Face::japaneseKorean
                    : InterfaceLanguage::isChinese (code)        ? InterfaceFonts::Face::panScript
                                                                 : InterfaceFonts::Face::latin;
        if (auto typeface = InterfaceFonts::get (face))
            return typeface;
    }

    // JUCE's font list skips font collections (.ttc), where the CJK faces live:
    // a font that names one of them (a copy of the universal font made bold,
    // say) is served from the faces loaded here.
    for (auto face : { InterfaceFonts::Face::panScript, InterfaceFonts::Face::japaneseKorean })
        if (font.getTypefaceName() == InterfaceFonts::getFamilyName (face))
            if (auto typeface = InterfaceFonts::get (face))
                return typeface;

    return LookAndFeel_V4::getTypefaceForFont (font);
}

juce::Font MVXLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // The cap applies before the scale: a button 24 high gets 12 and one 40 high gets 16, or 15.6
    // and 20.8 for Chinese.
    return baseFont.withHeight (juce::jmin ((float)buttonHeight * 0.5f, 16.0f) * fontScale);
}

juce::Font MVXLookAndFeel::getLabelFont (juce::Label& label)
{
    auto font = label.getFont();
    if (fontScale == 1.0f)
        return font;
    // Only the returned copy is scaled. The label keeps its own height, so repeated calls do not
    // compound: 20 gives 26 each time for Chinese.
    return font.withHeight (font.getHeight() * fontScale);
}
