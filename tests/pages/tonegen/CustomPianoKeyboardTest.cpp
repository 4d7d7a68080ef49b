#include "pages/tonegen/CustomPianoKeyboard.h"

#include "pages/tonegen/ToneGenSettingsTestSupport.h"
#include "support/gui/DesktopKeys.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/WidgetTestHelpers.h"
#include "widgets/MVXLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
using Keyboard = CustomPianoKeyboard;

juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

/** Where text of one colour was drawn: the rows and columns holding pixels in
    which that colour's channel clearly dominates. */
enum class Ink
{
    blue,
    red
};

juce::Rectangle<int> inkBox (const juce::Image& image, juce::Rectangle<int> area, Ink ink)
{
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            const int main = ink == Ink::blue ? c.getBlue() : c.getRed();
            const int other = ink == Ink::blue ? c.getRed() : c.getBlue();
            if (main > other + 40 && main > c.getGreen() + 40)
            {
                left = juce::jmin (left, x);
                top = juce::jmin (top, y);
                right = juce::jmax (right, x + 1);
                bottom = juce::jmax (bottom, y + 1);
            }
        }
    return left > right ? juce::Rectangle<int>() : juce::Rectangle<int> (left, top, right - left, bottom - top);
}

class CustomPianoKeyboardTest : public tonegentest::SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        gNotationType = kNotationEnglish;
        // Plain key colours and text inks that tell the two labels apart.
        keyboard.setColour (Keyboard::whiteNoteColourId, juce::Colours::white);
        keyboard.setColour (Keyboard::blackNoteColourId, juce::Colours::black);
        keyboard.setColour (Keyboard::keySeparatorLineColourId, juce::Colours::transparentBlack);
        keyboard.setColour (Keyboard::shadowColourId, juce::Colours::transparentBlack);
        keyboard.setColour (Keyboard::textLabelColourId, juce::Colours::blue);
        keyboard.blackLabelColour = juce::Colours::blue;
        keyboard.whiteConcertColour = juce::Colours::red;
        keyboard.blackConcertColour = juce::Colours::red;
        keyboard.setSize (3300, keyHeight); // all 75 white keys at 44 pixels
    }

    juce::Rectangle<int> keyArea (int note) const { return keyboard.getRectangleForKey (note).toNearestInt(); }
    /** The part of a white key that no black key covers. */
    juce::Rectangle<int> whiteKeyArea (int note) const { return keyArea (note).withTrimmedTop (blackKeyHeight + 1); }

    static constexpr int keyHeight = 200;
    static constexpr int blackKeyHeight = 120; // 0.6 of the keys' height
    juce::MidiKeyboardState state;
    Keyboard keyboard{ state, Keyboard::horizontalKeyboard };
};

TEST_F (CustomPianoKeyboardTest, KeyTextsFollowTheTranspositionAndTheNotation)
{
    struct Case
    {
        int notation, offset, note;
        const char* label;
        const char* concert;
    };
    const Case cases[] = {
        { kNotationEnglish, 0, 60, "C4", "C4" },
        { kNotationEnglish, 2, 60, "D", "C4" },
        { kNotationEnglish, 1, 60, "C♯\nD♭", "C4" }, // a white key on a black pitch class
        { kNotationEnglish, 0, 61, "C♯\nD♭", "C♯\nD♭" },
        { kNotationEnglish, -1, 61, "C4", "C♯\nD♭" }, // a black key with one name
        { kNotationEnglish, 11, 60, "B", "C4" },
        { kNotationEnglish, 0, 0, "C-1", "C-1" },
        { kNotationEnglish, -11, 0, "D♭", "C-1" }, // below note 0: one name, no octave
        { kNotationFixedDo, 0, 72, "Do5", "Do5" },
        { kNotationFixedDo, 0, 70, "La♯\nSi♭", "La♯\nSi♭" },
        { kNotationNorthernEuropean, 0, 70, "Ais\nB", "Ais\nB" },
        { kNotationJapanese1, 2, 59, "ド♯\nレ♭", "シ" },
    };
    for (const auto& c : cases)
    {
        gNotationType = (NotationType)c.notation;
        keyboard.transposeOffset = c.offset;
        EXPECT_EQ (keyboard.getWhiteNoteText (c.note), utf8 (c.label))
            << "notation " << c.notation << " offset " << c.offset << " note " << c.note;
        EXPECT_EQ (keyboard.getConcertNoteText (c.note), utf8 (c.concert))
            << "notation " << c.notation << " offset " << c.offset << " note " << c.note;
    }
}

TEST_F (CustomPianoKeyboardTest, LabelsSitAtTheKeyBottomAndTheConcertNameAboveThem)
{
    constexpr float fh = 14.0f; // key width 44
    const int h = keyHeight;
    const int blackH = blackKeyHeight;

    // Transposed by 2: "D" at the bottom of key 60, "C4" 2.5 font heights higher.
    keyboard.transposeOffset = 2;
    auto image = widgettest::paintToImage (keyboard);
    auto label = inkBox (image, whiteKeyArea (60), Ink::blue);
    auto concert = inkBox (image, whiteKeyArea (60), Ink::red);
    ASSERT_FALSE (label.isEmpty());
    ASSERT_FALSE (concert.isEmpty());
    EXPECT_LE (label.getBottom(), h - 2);
    EXPECT_GE (label.getBottom(), h - 2 - 5); // only the descent below the baseline is left
    EXPECT_LT (label.getHeight(), (int)fh);
    const int concertBoxBottom = (int)((float)(h - 2) - 2.5f * fh);
    EXPECT_LE (concert.getBottom(), concertBoxBottom);
    EXPECT_GE (concert.getBottom(), concertBoxBottom - 5);

    // Transposed by 1: the white key shows both spellings of 61 on two lines.
    keyboard.transposeOffset = 1;
    image = widgettest::paintToImage (keyboard);
    label = inkBox (image, whiteKeyArea (60), Ink::blue);
    EXPECT_GT (label.getHeight(), (int)(1.4f * fh));
    EXPECT_LE (label.getBottom(), h);
    EXPECT_GE (label.getY(), (int)((float)h - 1.5f * fh) - (int)fh);

    // A black key transposed by 3 shows "E" and, from 4 font heights up, both
    // concert spellings of 61.
    keyboard.transposeOffset = 3;
    image = widgettest::paintToImage (keyboard);
    label = inkBox (image, keyArea (61), Ink::blue);
    concert = inkBox (image, keyArea (61), Ink::red);
    EXPECT_LT (label.getHeight(), (int)fh);
    EXPECT_LE (label.getBottom(), blackH - 2);
    EXPECT_GT (concert.getHeight(), (int)(1.4f * fh));
    EXPECT_GE (concert.getY(), (int)((float)blackH - 4.0f * fh) - (int)fh);
    EXPECT_LT (concert.getBottom(), label.getY());

    // Without a transposition no key anywhere carries a concert label.
    keyboard.transposeOffset = 0;
    image = widgettest::paintToImage (keyboard);
    EXPECT_TRUE (inkBox (image, keyboard.getLocalBounds(), Ink::red).isEmpty());
    EXPECT_FALSE (inkBox (image, keyArea (61), Ink::blue).isEmpty());
}

TEST_F (CustomPianoKeyboardTest, LabelFontHeightAndNarrowKeyScale)
{
    struct Case
    {
        float keyWidth, areaWidth;
        float height, scale;
    };
    const Case cases[] = {
        { 44.0f, 44.0f, 14.0f, 1.0f },                                // 0.9 x 44 is cut to 14
        { 44.0f, 30.8f, 14.0f, 1.0f },                                // a black key of 44-pixel keys
        { 30.0f, 21.0f, 14.0f, 0.8f },                                // its black key is narrow
        { 30.0f, 28.0f, 14.0f, 1.0f }, { 27.9f, 27.9f, 14.0f, 0.8f }, // whole pixels decide: 27
        { 10.0f, 10.0f, 9.0f, 0.8f },
    };
    for (const auto& c : cases)
    {
        const auto font = Keyboard::labelFont (c.keyWidth, c.areaWidth, kNotationEnglish);
        EXPECT_FLOAT_EQ (font.getHeight(), c.height) << c.keyWidth << " / " << c.areaWidth;
        EXPECT_FLOAT_EQ (font.getHorizontalScale(), c.scale) << c.keyWidth << " / " << c.areaWidth;
    }

    const auto universal = MVXLookAndFeel::getUniversalFont().getTypefaceName();
    for (int notation = kNotationJapanese1; notation <= kNotationJapanese2Flat; ++notation)
        EXPECT_EQ (Keyboard::labelFont (44.0f, 44.0f, notation).getTypefaceName(), universal) << notation;
    EXPECT_EQ (Keyboard::labelFont (44.0f, 44.0f, kNotationChinese).getTypefaceName(),
               juce::Font (14.0f).getTypefaceName());
}

TEST_F (CustomPianoKeyboardTest, LiveNoteTintsItsPartOfTheKeyOnlyWhileShown)
{
    // Columns at 15 %, 50 % and 85 % of the key's width: which of them the tint covers.
    struct Case
    {
        int deviation;
        juce::Colour colour;
        std::array<bool, 3> covered;
    };
    const Case cases[] = {
        { 0, keyboard.inTuneColour, { true, true, true } },
        { 1, keyboard.sharpColour, { false, true, true } },      // right 70 %
        { 2, keyboard.verySharpColour, { false, false, true } }, // right 40 %
        { -1, keyboard.flatColour, { true, true, false } },      // left 70 %
        { -2, keyboard.veryFlatColour, { true, false, false } }, // left 40 %
    };
    const float shares[] = { 0.15f, 0.5f, 0.85f };

    struct Key
    {
        int note;
        float sampleY; // clear of the other keys and of the labels
        juce::uint8 alpha;
    };
    const Key keys[] = { { 60, 150.0f, Keyboard::whiteTintAlpha }, { 61, 30.0f, Keyboard::blackTintAlpha } };

    for (const auto& key : keys)
    {
        const auto area = keyboard.getRectangleForKey (key.note);
        auto pointAt = [&] (float share)
        { return juce::Point<int> ((int)(area.getX() + share * area.getWidth()), (int)key.sampleY); };

        keyboard.showLiveNote = false;
        keyboard.liveNote = key.note;
        keyboard.liveDeviation = 0;
        const auto plain = widgettest::paintToImage (keyboard);
        keyboard.showLiveNote = true;

        for (const auto& c : cases)
        {
            keyboard.liveDeviation = c.deviation;
            const auto image = widgettest::paintToImage (keyboard);
            for (size_t i = 0; i < 3; ++i)
            {
                const auto p = pointAt (shares[i]);
                const auto before = plain.getPixelAt (p.x, p.y);
                const auto expected = c.covered[i] ? before.overlaidWith (c.colour.withAlpha (key.alpha)) : before;
                EXPECT_TRUE (widgettest::near (image.getPixelAt (p.x, p.y), expected, 3))
                    << "note " << key.note << " deviation " << c.deviation << " column " << i << ": "
                    << image.getPixelAt (p.x, p.y).toDisplayString (true) << " for " << expected.toDisplayString (true);
            }
            // The neighbouring key stays as it was.
            const auto next = keyboard.getRectangleForKey (key.note + 2).getCentre().toInt();
            EXPECT_EQ (image.getPixelAt (next.x, (int)key.sampleY), plain.getPixelAt (next.x, (int)key.sampleY));
        }
    }

    // Switched off, the heard note leaves every key as it is without a heard note.
    keyboard.showLiveNote = false;
    keyboard.liveNote = 60;
    keyboard.liveDeviation = 2;
    const auto off = widgettest::paintToImage (keyboard);
    keyboard.showLiveNote = true;
    keyboard.liveNote = -1;
    const auto none = widgettest::paintToImage (keyboard);
    bool same = true;
    for (int y = 0; y < off.getHeight() && same; ++y)
        for (int x = 0; x < off.getWidth() && same; ++x)
            same = off.getPixelAt (x, y) == none.getPixelAt (x, y);
    EXPECT_TRUE (same);
}

TEST_F (CustomPianoKeyboardTest, MouseAndComputerKeysPlayNotesOnTheGivenState)
{
    juce::Component::unfocusAllComponents(); // keys go to the keyboard's window
    keyboard.setSize (800, 150);
    tonegentest::NoteLog log (state);
    kittest::DesktopMouse mouse (keyboard);

    mouse.click (keyboard.getRectangleForKey (12).getCentre().withY (130.0f));
    mouse.click (keyboard.getRectangleForKey (13).getCentre());
    EXPECT_EQ (log.events, (std::vector<std::string>{ "on 12", "off 12", "on 13", "off 13" }));

    // The mapping starts at C5 (72): "a" is C, "w" C sharp, ";" the E above the next C.
    log.events.clear();
    kittest::DesktopKeys keys (keyboard);
    for (char key : { 'a', 'w', ';' })
    {
        keys.press (key);
        keys.release (key);
    }
    EXPECT_TRUE (kittest::runMessageLoopUntil ([&] { return log.events.size() >= 6; }));
    EXPECT_EQ (log.events, (std::vector<std::string>{ "on 72", "off 72", "on 73", "off 73", "on 88", "off 88" }));
    EXPECT_FALSE (state.isNoteOnForChannels (0xffff, 72));
}
} // namespace
