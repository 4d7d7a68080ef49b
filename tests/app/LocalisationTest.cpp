/*
 * Tests how the interface language is chosen and how its translation is found, parsed and
 * installed. The language comes from an override or from the locale variables; its code leads to
 * an embedded resource, which is parsed into JUCE's current string mappings. Those mappings, the
 * default look-and-feel and the AppState instance are shared by the whole process, so tests set
 * them up anew and clear the look-and-feel before it goes out of scope. The later tests start a
 * whole main component in several languages and check its texts and fonts.
 */
#include "app/Localisation.h"

#include "app/ShellTestSupport.h"
#include "support/gui/ScreenShots.h"
#include "widgets/InterfaceFonts.h"
#include "widgets/MVXLookAndFeel.h"

#include <BinaryData.h>
#include <cstring>

namespace
{
using namespace shelltest;

// Kept equal to the set of embedded translations: TranslationResources compares the number and
// looks up each code, so a translation added to the resources has to be added here too.
constexpr const char* translationCodes[] = { "de", "es",   "fr",     "it",     "ja",   "pt",   "ptbr", "ptpt",
                                             "zh", "zhcn", "zhhans", "zhhant", "zhhk", "zhmo", "zhtw" };

juce::String resourceName (const juce::String& code)
{
    return "localized_" + code + "_strings";
}

/** The translation a resource holds, read straight from it. */
juce::StringPairArray mappingsOf (const juce::String& code)
{
    // An unknown code gives an empty array. The mappings are returned by value, because the
    // translation that owns them is destroyed at the end of the return statement.
    int size = 0;
    const char* data = Localisation::findResource (resourceName (code).toRawUTF8(), size);
    if (data == nullptr)
        return {};
    return Localisation::makeTranslation (data, size)->getMappings();
}

/** The resource lookup's hash: h = 31 h + c over the name's bytes taken as
    signed 8-bit values, in 32-bit arithmetic. */
juce::uint32 hashOfName (const char* name)
{
    // For "ab" this gives 31 * 97 + 98 = 3105. A byte above 127 counts as negative: 0xC3 is -61,
    // which the unsigned sum takes in by wrapping around.
    juce::uint32 h = 0;
    for (; *name != 0; ++name)
        h = 31 * h + (juce::uint32) (juce::int8)*name;
    return h;
}

/** Another printable name with the same hash: one byte up by one and the next
    down by 31 leave 31 a + b unchanged. */
std::string sameHashName (const std::string& name)
{
    // "de" becomes "eF": 31 * 100 + 101 and 31 * 101 + 70 are both 3201. The first byte must be
    // below '~' and the second at least '?' (63), so that both stay printable; "a1" has no such
    // pair and gives an empty string.
    for (size_t i = 0; i + 1 < name.size(); ++i)
        if (name[i] < '~' && name[i + 1] - 31 >= ' ')
        {
            auto other = name;
            other[i] = (char)(other[i] + 1);
            other[i + 1] = (char)(other[i + 1] - 31);
            return other;
        }
    return {};
}

class LocalisationTest : public ShellTest
{
};

TEST_F (LocalisationTest, ChoosesTheTranslationFromTheOverrideOrTheSystemLanguage)
{
    // One row is a whole situation: the four variables, the override, and then what must follow
    // from them. A failed choice is told from plain English by the return value and by the code in
    // force, "en-us" instead of "en-US".
    struct Case
    {
        const char *language, *lcAll, *lcMessages, *lang; // the environment, empty = unset
        const char* override;
        bool result;
        const char* inForce;
        const char* resource; // the translation installed, empty for none
    };
    // A system locale loses its encoding and gets a hyphen, so pt_BR.UTF-8 is in force as pt-BR;
    // the resource is then sought as "ptbr", without hyphen and in lower case. An override stays
    // in force as it was written, so "ZH-HANT" keeps its capitals while "zhhant" is installed.
    // zh-Hant-TW has no resource of its own and ends at "zh".
    const Case cases[] = {
        // A region without a translation of its own falls back to its language.
        { "", "", "", "zh-Hant-TW", "", true, "zh-Hant-TW", "zh" },
        { "", "", "", "zh-Hant-TW", "zh-hant", true, "zh-hant", "zhhant" },
        { "", "", "", "", "zh-Hans-CN", true, "zh-Hans-CN", "zh" },
        { "", "", "", "es_ES.UTF-8", "ZH-HANT", true, "ZH-HANT", "zhhant" },
        { "", "", "", "pt_BR.UTF-8", "", true, "pt-BR", "ptbr" },
        { "", "", "", "pt_PT.UTF-8", "", true, "pt-PT", "ptpt" },
        { "", "", "", "pt", "", true, "pt", "pt" },
        { "", "", "", "zh_TW.UTF-8", "", true, "zh-TW", "zhtw" },
        { "", "", "", "de_DE.UTF-8", "", true, "de-DE", "de" },
        // English needs no translation; any other language without one fails.
        { "", "", "", "en_GB.UTF-8", "", true, "en-GB", "" },
        { "", "", "", "ru_RU.UTF-8", "", false, "en-us", "" },
        { "", "", "", "sr_RS@latin", "", false, "en-us", "" },
        { "", "", "", "C", "", true, "en-US", "" },
        { "", "", "", "", "", true, "en-US", "" },
        // Which variable speaks: LC_ALL, LC_MESSAGES, LANG; LANGUAGE first unless the locale is C.
        { "de", "C.UTF-8", "", "", "", true, "en-US", "" },
        { "fr:de", "", "", "de_DE.UTF-8", "", true, "fr", "fr" },
        { "", "", "ja_JP.UTF-8", "de_DE.UTF-8", "", true, "ja-JP", "ja" },
        { "", "it_IT.UTF-8", "ja_JP.UTF-8", "", "", true, "it-IT", "it" },
        // An override wins over the system; only the part before "_" counts.
        { "", "", "", "en_US.UTF-8", "de_DE", true, "de_DE", "de" },
        { "", "", "", "de_DE.UTF-8", "en", true, "en", "" },
        { "", "", "", "de_DE.UTF-8", "xx", false, "en-us", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.lang) + " / " + c.override);
        // Holds the environment for this round only; the next row must not see variables set by
        // this one.
        widgettest::ScopedLocale locale (c.language, c.lcAll, c.lcMessages, c.lang);
        // What an earlier call installed never outlives the next one.
        juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings ("\"Tuner\" = \"earlier\"", true));

        EXPECT_EQ (MainComponent::setupLocalisation (c.override), c.result);
        EXPECT_EQ (config().currentLanguageCode, c.inForce);
        // The look-and-feel picks its fonts by the same language.
        EXPECT_EQ (InterfaceLanguage::getCode(),
                   juce::String (c.inForce).upToFirstOccurrenceOf ("_", false, false).toLowerCase());

        // For English no mappings at all are installed, so the "earlier" set from above must be
        // gone and juce::translate() hands back the text it was given.
        auto* installed = juce::LocalisedStrings::getCurrentMappings();
        if (*c.resource == 0)
        {
            EXPECT_EQ (installed, nullptr);
            EXPECT_EQ (juce::translate ("Tuner"), "Tuner");
        }
        else
        {
            ASSERT_NE (installed, nullptr);
            // The whole set is compared and not one sample text, since related languages such as
            // pt and ptbr agree in many entries.
            EXPECT_TRUE (installed->getMappings() == mappingsOf (c.resource));
        }
    }
}

TEST_F (LocalisationTest, InstalledTranslationsMatchKeysInAnyCaseAndKeepEnglishForEmptyEntries)
{
    const struct
    {
        const char* override;
        const char* tuner;
    } languages[] = {
        { "de", "Stimmgerät" }, { "zh-hant", "調音器" }, { "zh-hans", "调音器" }, { "pt-BR", "Afinador" }
    };
    for (const auto& l : languages)
    {
        // Every pass replaces the translation of the pass before, so the expected text also shows
        // that nothing of the previous language is left.
        ASSERT_TRUE (MainComponent::setupLocalisation (l.override)) << l.override;
        EXPECT_EQ (juce::translate ("Tuner"), juce::String::fromUTF8 (l.tuner)) << l.override;
        EXPECT_EQ (juce::translate ("TUNER"), juce::String::fromUTF8 (l.tuner)) << l.override;
    }
    EXPECT_EQ (juce::translate ("A text no translation holds"), "A text no translation holds");

    // The Brazilian and the European texts differ where the two languages do.
    MainComponent::setupLocalisation ("pt-BR");
    EXPECT_EQ (juce::translate ("Share"), "Compartilhar");
    MainComponent::setupLocalisation ("pt-PT");
    EXPECT_EQ (juce::translate ("Share"), "Partilhar");

    // A small text of our own, to get an entry with an empty translation. That entry has to show
    // the English key and not a blank, and "sound" has to find "Sound".
    const char text[] = "\"Tuner\" = \"\"\n\"Sound\" = \"Klang\"\n";
    juce::LocalisedStrings::setCurrentMappings (
        Localisation::makeTranslation (text, (int)std::strlen (text)).release());
    EXPECT_EQ (juce::translate ("Tuner"), "Tuner");
    EXPECT_EQ (juce::translate ("sound"), "Klang");
}

TEST_F (LocalisationTest, ATextDrawnBeforeALanguageChangeKeepsTheSpacingOfTheNewFace)
{
    MVXLookAndFeel lookAndFeel;
    // JUCE keeps only a pointer to the look-and-feel and does not own it, which is why it is set
    // back to null at the end, before the local object is destroyed.
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    // The right edge of the ink of a text drawn in the default font.
    auto inkRight = [] (const juce::String& text, juce::Justification justification)
    {
        // A software image, so that its pixels can be read back directly. The inner block ends the
        // Graphics object before the reading starts.
        juce::Image image (juce::Image::ARGB, 300, 40, true, juce::SoftwareImageType());
        {
            juce::Graphics g (image);
            g.setColour (juce::Colours::white);
            g.setFont (juce::Font (20.0f));
            // The two justifications go through two drawing calls, so the layouts of both drawText
            // and drawFittedText are tested.
            if (justification == juce::Justification::centredLeft)
                g.drawText (text, 0, 0, 300, 40, justification);
            else
                g.drawFittedText (text, 0, 0, 300, 40, justification, 1);
        }
        // Columns are visited from left to right, so the last hit is the rightmost one; a blank
        // image gives -1. The alpha limit of 60 leaves out the faint edge of smoothed glyphs.
        int right = -1;
        for (int x = 0; x < image.getWidth(); ++x)
            for (int y = 0; y < image.getHeight(); ++y)
                if (image.getPixelAt (x, y).getAlpha() > 60)
                    right = x;
        return right;
    };

    // Digits and Latin words are the same texts in every language.
    const juce::String text ("254.6 Hz 120 BPM");
    for (const auto justification : { juce::Justification::centredLeft, juce::Justification::topLeft })
    {
        ASSERT_TRUE (MainComponent::setupLocalisation ("de"));
        // The result is not needed. Drawing the same text in the German face first gives any
        // stored layout the chance to be reused wrongly after the change to Japanese.
        inkRight (text, justification);
        ASSERT_TRUE (MainComponent::setupLocalisation ("ja"));
        ASSERT_EQ (juce::Font (20.0f).getTypefacePtr(), InterfaceFonts::get (InterfaceFonts::Face::japaneseKorean));
        // Text drawn from x = 0 should end about where the new face measures it. Glyphs still
        // placed by the advances of the old face would end elsewhere, beyond the three pixels
        // allowed.
        const auto width = juce::Font (20.0f).getStringWidthFloat (text);
        EXPECT_NEAR (inkRight (text, justification), width, 3.0f) << "letter-spaced: laid out in the face before";
    }
    // An empty override hands the choice back to the system's language, so Japanese does not stay
    // installed for later tests.
    MainComponent::setupLocalisation ("");
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

TEST (ResourceLookup, NamesHashAsTheGeneratedLookupDoesButOnlyExactNamesAreFound)
{
    // Two fixed values tie the hash written out above to known results, before it is used to build
    // names that collide.
    EXPECT_EQ (hashOfName ("DejaVuSans_ttf"), 0x0238a3d1u);
    EXPECT_EQ (hashOfName ("GoNotoCurrentRegular_ttf"), 0xb1c57bceu);

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const std::string name = BinaryData::namedResourceList[i];
        SCOPED_TRACE (name);
        int size = 0, generatedSize = 0;
        const char* data = BinaryData::getNamedResource (name.c_str(), generatedSize);
        ASSERT_NE (data, nullptr);
        // The same pointer is expected and not just equal bytes: the lookup returns the embedded
        // data itself, so there is nothing to free.
        EXPECT_EQ (Localisation::findResource (name.c_str(), size), data);
        EXPECT_EQ (size, generatedSize);

        // The generated lookup answers a different name of the same hash with this
        // resource; the localisation's lookup does not.
        const auto twin = sameHashName (name);
        ASSERT_FALSE (twin.empty());
        ASSERT_EQ (hashOfName (twin.c_str()), hashOfName (name.c_str()));
        EXPECT_EQ (BinaryData::getNamedResource (twin.c_str(), generatedSize), data);
        EXPECT_EQ (Localisation::findResource (twin.c_str(), size), nullptr);
        EXPECT_EQ (size, 0);
    }

    // Starts at -1, a value no lookup would report, so that a size left unwritten is noticed. The
    // failing lookups below must set it to 0.
    int size = -1;
    EXPECT_EQ (Localisation::findResource ("localized_de_strings", size), BinaryData::localized_de_strings);
    EXPECT_EQ (size, BinaryData::localized_de_stringsSize);
    for (const char* unknown : { "localized_xx_strings", "" })
    {
        size = -1;
        EXPECT_EQ (BinaryData::getNamedResource (unknown, size), nullptr) << unknown;
        EXPECT_EQ (size, 0) << unknown;
        size = -1;
        EXPECT_EQ (Localisation::findResource (unknown, size), nullptr) << unknown;
        EXPECT_EQ (size, 0) << unknown;
    }
    size = -1;
    EXPECT_EQ (BinaryData::getNamedResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);
    size = -1;
    EXPECT_EQ (Localisation::findResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);
}

TEST (TranslationResources, EachOfTheFifteenParsesIntoOneEntryPerLine)
{
    int compiledIn = 0;
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        compiledIn += juce::String (BinaryData::namedResourceList[i]).startsWith ("localized_") ? 1 : 0;
    // Together with the loop below, which finds a resource for each code, the equal count shows
    // that the table lists exactly the embedded translations.
    EXPECT_EQ (compiledIn, (int)std::size (translationCodes));

    for (const char* code : translationCodes)
    {
        int size = 0;
        const char* data = Localisation::findResource (resourceName (code).toRawUTF8(), size);
        ASSERT_NE (data, nullptr) << code;
        const auto text = juce::String::fromUTF8 (data, size);
        ASSERT_TRUE (text.endsWithChar ('\n')) << code;
        // The final newline is trimmed first, so it adds no empty line to the count.
        const int lines = juce::StringArray::fromLines (text.trimEnd()).size();
        EXPECT_GT (lines, 100) << code;
        // A line that fails to parse, or a key that appears twice and is merged, would leave fewer
        // mappings than lines.
        EXPECT_EQ (Localisation::makeTranslation (data, size)->getMappings().size(), lines) << code;
    }

    // Codes of one language share their texts; the two Portuguese and the two
    // Chinese languages do not.
    const std::vector<std::vector<const char*>> sameTexts = { { "pt", "ptpt" },
                                                              { "zh", "zhcn", "zhhans" },
                                                              { "zhhant", "zhhk", "zhmo", "zhtw" } };
    // Each code is compared with the first of its group, which is enough to show that the whole
    // group is equal.
    for (const auto& group : sameTexts)
        for (const char* code : group)
            EXPECT_TRUE (mappingsOf (code) == mappingsOf (group.front())) << code;
    EXPECT_FALSE (mappingsOf ("pt") == mappingsOf ("ptbr"));
    EXPECT_FALSE (mappingsOf ("zh") == mappingsOf ("zhhant"));
}

TEST_F (LocalisationTest, MainComponentStartsInTheLanguageOfTheEnvironmentOrTheOverride)
{
    MVXLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    // The font face is part of the expectation: Latin for German and English, a Japanese and
    // Korean face for ja, and a wider one for zh-hant.
    const struct
    {
        const char* lang;
        const char* override;
        const char* firstTab;
        const char* inForce;
        InterfaceFonts::Face face;
    } starts[] = {
        { "de_DE.UTF-8", "", "Stimmgerät", "de-DE", InterfaceFonts::Face::latin },
        { "C", "", "Tuner", "en-US", InterfaceFonts::Face::latin },
        { "de_DE.UTF-8", "zh-hant", "調音器", "zh-hant", InterfaceFonts::Face::panScript },
        { "ja_JP.UTF-8", "", "チューナー", "ja-JP", InterfaceFonts::Face::japaneseKorean },
        // An override without a translation falls back to the system's language
        // (and stays stored: only the language page clears it).
        { "de_DE.UTF-8", "xx", "Stimmgerät", "de-DE", InterfaceFonts::Face::latin },
    };
    for (const auto& s : starts)
    {
        SCOPED_TRACE (juce::String (s.lang) + " / " + s.override);
        widgettest::ScopedLocale locale ({}, {}, {}, s.lang);
        // The old state goes before the settings are written, so the main component made below
        // starts from a new state that reads this override.
        AppState::deleteInstance();
        writeSettings ({ { "language_override", s.override }, { "show_streaks_mode", "0" } });
        makeMainComponent();

        // The tab name shows that the translation was in place before the tabs were built;
        // installed later, it would have left the English text.
        EXPECT_EQ (main->tabbedComponent->getTabNames()[MainComponent::tunerTab], juce::String::fromUTF8 (s.firstTab));
        EXPECT_EQ (config().currentLanguageCode, s.inForce);
        EXPECT_EQ (config().language_override, s.override);
        // The default font is drawn in the face of the language, whatever an
        // earlier language had looked up.
        EXPECT_EQ (juce::Font (12.0f).getTypefacePtr(), InterfaceFonts::get (s.face));

        // Both go at the end of the round, the main component first, so the next round deletes the
        // application state with no component left over it.
        main = nullptr;
        bridge = nullptr;
    }
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

TEST_F (LocalisationTest, RendersTheMainComponentInGermanJapaneseAndTraditionalChinese)
{
    MVXLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    // One language for each of the three font faces used in the start-up test, so every face
    // appears in a picture.
    for (const char* code : { "de", "ja", "zh-hant" })
    {
        AppState::deleteInstance();
        writeSettings ({ { "language_override", code }, { "show_streaks_mode", "0" } });
        makeMainComponent();
        showMainComponent();
        // The picture is taken only once the start-up has finished, otherwise it could show the
        // component in an intermediate state.
        ASSERT_TRUE (startUpIsOver());
        EXPECT_EQ (config().currentLanguageCode, code);

        const auto image = widgettest::writeScreen (*main, 400, 600, juce::String ("main-component-") + code);
        EXPECT_EQ (image.getWidth(), 400);
        main = nullptr;
        bridge = nullptr;
    }
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
} // namespace
