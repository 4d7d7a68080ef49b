/*
 * Checks how the interface language decides the typeface and text scale of MVXLookAndFeel, and how
 * InterfaceFonts finds and extracts single fonts from a font collection. The language comes from
 * the locale variables unless a current language code is set, and the scoped guards set both for
 * one test. Order matters: the scale is taken when a look-and-feel is constructed, while the
 * typeface is looked up at each request, so a guard must stand before the object whose scale it
 * should affect. The tests need the Noto CJK and DejaVu fonts installed.
 */
#include "support/gui/WidgetTestHelpers.h"
#include "widgets/InterfaceFonts.h"
#include "widgets/MVXBigTextLookAndFeel.h"
#include "widgets/MVXLookAndFeel.h"

#include <gtest/gtest.h>

using namespace widgettest;

namespace
{
// The default font names no particular family, so it takes the path that chooses by language. A
// missing typeface gives an empty name, which fails the comparison instead of crashing the test.
juce::String typefaceNameFor (MVXLookAndFeel& lf, const juce::Font& font = {})
{
    auto typeface = lf.getTypefaceForFont (font);
    return typeface != nullptr ? typeface->getName() : juce::String();
}

struct LanguageCase
{
    const char* language; // LANGUAGE
    const char* lcAll;
    const char* lang;
    const char* current; // the interface's current language code
    // A locale such as zh_CN.UTF-8 is cut down to "zh", but a hyphen is kept: "zh-hans" stays
    // whole and still counts as Chinese.
    const char* expectedCode;
    const char* expectedFamily;
    float expectedScale;
};

// Only the Chinese rows enlarge the text, by 1.3. Korean shares the Japanese face, and the
// remaining languages use DejaVu Sans.
const LanguageCase languageCases[] = {
    { "", "", "zh_CN.UTF-8", "", "zh", "Noto Sans CJK SC", 1.3f },
    { "", "", "en_US.UTF-8", "zh-hans", "zh-hans", "Noto Sans CJK SC", 1.3f },
    { "", "", "ja_JP.UTF-8", "", "ja", "Noto Sans CJK JP", 1.0f },
    { "", "", "ko_KR.UTF-8", "", "ko", "Noto Sans CJK JP", 1.0f },
    { "", "", "de_DE.UTF-8", "", "de", "DejaVu Sans", 1.0f },
    // a current code wins over the locale, is cut at "_" and compared without case
    { "", "", "ja_JP.UTF-8", "ZH_TW", "zh", "Noto Sans CJK SC", 1.3f },
    { "", "", "zh_CN.UTF-8", "en-us", "en-us", "DejaVu Sans", 1.0f },
    // LANGUAGE names the messages' language, except in the C locale
    { "ja:en", "", "en_GB.UTF-8", "", "ja", "Noto Sans CJK JP", 1.0f },
    { "ja", "C.UTF-8", "", "", "c", "DejaVu Sans", 1.0f },
};
} // namespace

TEST (MVXLookAndFeelFonts, TypefaceAndScaleFollowTheInterfaceLanguage)
{
    for (auto& c : languageCases)
    {
        SCOPED_TRACE (juce::String (c.lang) + " / current " + c.current);
        // Both guards must exist before the look-and-feel below, which fixes its scale in the
        // constructor.
        ScopedLocale locale (c.language, c.lcAll, "", c.lang);
        ScopedCurrentLanguage current (c.current);

        EXPECT_EQ (InterfaceLanguage::getCode(), c.expectedCode);
        MVXLookAndFeel lf;
        EXPECT_FLOAT_EQ (lf.fontScale, c.expectedScale);
        // For Chinese this is 16 x 1.3 = 20.8.
        EXPECT_FLOAT_EQ (lf.baseFont.getHeight(), 16.0f * c.expectedScale);
        EXPECT_EQ (typefaceNameFor (lf), c.expectedFamily);
    }
}

TEST (MVXLookAndFeelFonts, ScaleIsFixedAtConstructionButTheTypefaceFollowsLaterChanges)
{
    ScopedLocale locale ("", "", "", "en_US.UTF-8");
    MVXLookAndFeel mainWindowLookAndFeel;

    // From here on the existing look-and-feel finds the Chinese face but keeps the scale of 1.0 it
    // was built with; only the one built after this line gets 1.3.
    ScopedCurrentLanguage chinese ("zh-hans");
    EXPECT_FLOAT_EQ (mainWindowLookAndFeel.fontScale, 1.0f);
    EXPECT_EQ (typefaceNameFor (mainWindowLookAndFeel), "Noto Sans CJK SC");

    MVXLookAndFeel builtLater;
    EXPECT_FLOAT_EQ (builtLater.fontScale, 1.3f);
}

TEST (MVXLookAndFeelFonts, NamedTypefacesAreResolvedByJuceNotByLanguage)
{
    ScopedLocale locale ("", "", "", "zh_CN.UTF-8");
    MVXLookAndFeel lf;
    EXPECT_EQ (typefaceNameFor (lf, juce::Font ("DejaVu Sans Mono", 12.0f, juce::Font::plain)), "DejaVu Sans Mono");

    // the CJK families, which JUCE's own font list cannot read, by name in any language
    ScopedLocale english ("", "", "", "en_US.UTF-8");
    EXPECT_EQ (typefaceNameFor (lf, juce::Font ("Noto Sans CJK JP", 12.0f, juce::Font::bold)), "Noto Sans CJK JP");
}

TEST (MVXLookAndFeelFonts, UniversalFontDrawsEveryScriptOfTheLanguageList)
{
    auto font = MVXLookAndFeel::getUniversalFont();
    EXPECT_EQ (font.getTypefaceName(), "Noto Sans CJK SC");
    EXPECT_FLOAT_EQ (font.getHeight(), 14.0f);

    // "español", "日本語", "中文（繁體）": every glyph has an outline.
    for (auto text : { juce::String (juce::CharPointer_UTF8 ("espa\xc3\xb1ol")),
                       juce::String (juce::CharPointer_UTF8 ("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e")),
                       juce::String (juce::CharPointer_UTF8 (
                           "\xe4\xb8\xad\xe6\x96\x87\xef\xbc\x88\xe7\xb9\x81\xe9\xab\x94\xef\xbc\x89")) })
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, text, 0, 0);
        // One glyph for each character, so an index in the failure message points to the
        // character. None of the samples contains a space, whose outline would rightly be empty.
        ASSERT_EQ (glyphs.getNumGlyphs(), text.length());
        for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        {
            juce::Path outline;
            glyphs.getGlyph (i).createPath (outline);
            EXPECT_FALSE (outline.isEmpty()) << text << " glyph " << i;
        }
    }
}

TEST (MVXLookAndFeelFonts, TextHeights)
{
    ScopedLocale locale ("", "", "", "en_US.UTF-8");
    MVXLookAndFeel lf;
    juce::TextButton button;
    // Both results fit half the button height with a limit of 16: 20 gives 10, while 40 would give
    // 20 and is held at 16.
    EXPECT_FLOAT_EQ (lf.getTextButtonFont (button, 20).getHeight(), 10.0f);
    EXPECT_FLOAT_EQ (lf.getTextButtonFont (button, 40).getHeight(), 16.0f);

    // The number is the upper limit: a button 50 high reaches 30, one 20 high only 16.
    MVXBigTextLookAndFeel big (30.0f);
    EXPECT_FLOAT_EQ (big.getTextButtonFont (button, 20).getHeight(), 16.0f);
    EXPECT_FLOAT_EQ (big.getTextButtonFont (button, 50).getHeight(), 30.0f);

    juce::Label label;
    label.setFont (juce::Font (50.0f));
    EXPECT_EQ (lf.getLabelFont (label), label.getFont());

    // Affects only objects built below. There the limit becomes 16 x 1.3 = 20.8 and the label's 50
    // becomes 65, while the big-text look-and-feel keeps its English scale and still gives 30 at
    // the end of the test.
    ScopedCurrentLanguage chinese ("zh");
    MVXLookAndFeel zh;
    EXPECT_FLOAT_EQ (zh.getTextButtonFont (button, 40).getHeight(), 20.8f);
    EXPECT_FLOAT_EQ (zh.getLabelFont (label).getHeight(), 65.0f);

    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight);
    std::unique_ptr<juce::Label> box (big.createSliderTextBox (slider));
    EXPECT_FLOAT_EQ (box->getFont().getHeight(), 30.0f);
}

TEST (InterfaceFonts, CollectionFontExtractionRefusesMalformedData)
{
    juce::MemoryBlock collection;
    ASSERT_TRUE (juce::File ("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc").loadFileAsData (collection));

    const int sc = InterfaceFonts::findFontIndex (collection, "Noto Sans CJK SC");
    // The index must be above 0: extracting the first font would not show that the index is
    // respected.
    ASSERT_GT (sc, 0);
    auto single = InterfaceFonts::extractCollectionFont (collection, sc);
    ASSERT_FALSE (single.isEmpty());
    // The extracted data is a font of its own, so the same family is now found at index 0.
    EXPECT_EQ (InterfaceFonts::findFontIndex (single, "Noto Sans CJK SC"), 0);

    // a collection cut inside its table directory, or inside a table
    juce::MemoryBlock cut (collection.getData(), 200);
    EXPECT_TRUE (InterfaceFonts::extractCollectionFont (cut, 0).isEmpty());
    juce::MemoryBlock shortened (single.getData(), single.getSize() - 100);
    EXPECT_TRUE (InterfaceFonts::extractCollectionFont (shortened, 0).isEmpty());

    EXPECT_TRUE (InterfaceFonts::extractCollectionFont (collection, 1000).isEmpty());
    EXPECT_TRUE (InterfaceFonts::extractCollectionFont (collection, -1).isEmpty());
    EXPECT_TRUE (InterfaceFonts::extractCollectionFont (single, 1).isEmpty());
    // Just the tag that opens a collection, with no header behind it.
    EXPECT_TRUE (InterfaceFonts::extractCollectionFont (juce::MemoryBlock ("ttcf", 4), 0).isEmpty());
    EXPECT_EQ (InterfaceFonts::findFontIndex (juce::MemoryBlock ("garbage", 7), "Noto Sans CJK SC"), -1);
}

TEST (InterfaceFonts, ForgettingEarlierLayoutsLooksUpNoTypefaceForTheDefaultFont)
{
    // Called between two languages, before the new look-and-feel is installed: the
    // default font must still find the new language's face afterwards.
    ScopedLocale locale ("", "", "", "en_US.UTF-8");
    juce::LookAndFeel_V4 previous;
    juce::LookAndFeel::setDefaultLookAndFeel (&previous);
    // Starts from an empty cache, so a face cached for the default font later on can only come
    // from the calls below.
    juce::Typeface::clearTypefaceCache();
    InterfaceFonts::forgetEarlierTextLayouts();
    {
        ScopedCurrentLanguage japanese ("ja");
        MVXLookAndFeel next;
        juce::LookAndFeel::setDefaultLookAndFeel (&next);
        // JUCE caches the face it finds for a font. Had the call above looked up the default font
        // under the previous look-and-feel, that face would come back here instead of the Japanese
        // one.
        EXPECT_EQ (juce::Font (20.0f).getTypefacePtr(), InterfaceFonts::get (InterfaceFonts::Face::japaneseKorean));
        // The default must be let go before the look-and-feel is destroyed at the end of this
        // block.
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }
    // Drops the Japanese face, which would otherwise stay cached for the default font in later
    // tests.
    juce::Typeface::clearTypefaceCache();
}
