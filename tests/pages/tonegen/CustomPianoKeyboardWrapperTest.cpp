/*
 * Checks how a scrolling piano keyboard decides which key stands at the left edge, how wide its
 * keys are and whether a drag scrolls, zooms or plays. Each test starts from a wrapper laid out at
 * 800 x 200, with 44-pixel keys and note 48 at the left. Mouse gestures go in through the wrapper,
 * and the outcome is read from the view position, the key width, the stored settings and a log of
 * the notes played. Positions can be computed exactly because the 128 notes have 75 white keys of
 * equal width.
 */
#include "pages/tonegen/CustomPianoKeyboardWrapper.h"

#include "pages/tonegen/ToneGenSettingsTestSupport.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"
#include "widgets/MVXLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
using Wrapper = CustomPianoKeyboardWrapper;

// The keyboard plays into the state, so the wrapper is declared after it and is destroyed before
// it.
class CustomPianoKeyboardWrapperTest : public tonegentest::SettingsTest
{
protected:
    // Giving the wrapper its size is its first layout, which scrolls to note 48.
    void SetUp() override
    {
        SettingsTest::SetUp();
        wrapper = std::make_unique<Wrapper> (state);
        wrapper->setSize (width, height);
    }

    int viewX() { return wrapper->getViewport().getViewPositionX(); }
    float keyWidth() { return wrapper->keyboard.getKeyWidth(); }
    /** Where key n starts, with the view scrolled to 0. */
    int keyStart (int note)
    {
        auto& k = wrapper->keyboard;
        // Taking off the start of note 0 leaves a distance within the keyboard, which can be
        // compared with viewX().
        return (int)(k.getKeyStartPosition (note) - k.getKeyStartPosition (0));
    }

    static constexpr int width = 800, height = 200;
    static constexpr float stripY = 20.0f; // inside the 36-pixel strip
    static constexpr float keysY = 150.0f; // on the white keys, below the black ones
    juce::MidiKeyboardState state;
    std::unique_ptr<Wrapper> wrapper;
};

TEST_F (CustomPianoKeyboardWrapperTest, FirstLayoutShowsNote48AndLaterLayoutsKeepTheLeftKey)
{
    Wrapper fresh (state);
    EXPECT_EQ (fresh.getLowestVisibleKey(), 0) << "no key before the first layout";
    // A layout without width must not use up the one-time scroll to note 48, so the real size that
    // follows still gets it.
    fresh.setSize (0, height);
    fresh.setSize (width, height);
    EXPECT_EQ (fresh.getLowestVisibleKey(), 48);

    // The keys span all 128 notes; strip and octave buttons follow the height.
    EXPECT_EQ (wrapper->keyboard.getBounds(), juce::Rectangle<int> (0, 0, 75 * 44, height));
    EXPECT_EQ (wrapper->getDragStrip().getBounds(), juce::Rectangle<int> (0, 0, 75 * 44, 36));
    // Each button is 40 wide with 4 pixels beyond the wrapper's edge, which leaves 36 visible.
    EXPECT_EQ (wrapper->getOctaveUpButton().getBounds(), juce::Rectangle<int> (width - 36, 0, 40, 36));
    EXPECT_EQ (wrapper->getOctaveDownButton().getBounds(), juce::Rectangle<int> (-4, 0, 40, 36));
    wrapper->setSize (width, 100);
    EXPECT_EQ (wrapper->getDragStrip().getHeight(), 25);

    wrapper->scrollToKey (62);
    EXPECT_EQ (viewX(), keyStart (62));
    wrapper->setSize (1200, 260);
    EXPECT_EQ (wrapper->getLowestVisibleKey(), 62);
    wrapper->scrollToKey (-7);
    EXPECT_EQ (viewX(), 0);
}

TEST_F (CustomPianoKeyboardWrapperTest, StripDragsWithinTheDeadZoneDoNothing)
{
    kittest::DesktopMouse mouse (*wrapper);
    tonegentest::NoteLog log (state);
    const int startX = viewX();
    const juce::Point<float> at (400.0f, stripY);
    mouse.press (at);
    // Four pixels along both axes at once, in all four diagonals, is still within the dead zone.
    // The offsets count from the press, not from the previous step.
    for (auto step : { juce::Point<float> (4, 4), { -4, 4 }, { 4, -4 }, { -4, -4 } })
        mouse.moveTo (at + step);
    mouse.release (at + juce::Point<float> (-4, -4));
    EXPECT_EQ (viewX(), startX);
    EXPECT_FLOAT_EQ (keyWidth(), 44.0f);
    EXPECT_TRUE (log.events.empty());
}

TEST_F (CustomPianoKeyboardWrapperTest, SidewaysStartScrollsForTheRestOfTheGesture)
{
    kittest::DesktopMouse mouse (*wrapper);
    tonegentest::NoteLog log (state);
    const int startX = viewX();
    const juce::Point<float> at (400.0f, stripY);
    mouse.press (at);
    mouse.moveTo (at + juce::Point<float> (-6, 0));
    mouse.moveTo (at + juce::Point<float> (-20, 0));
    mouse.moveTo (at + juce::Point<float> (-60, -100)); // then mostly upwards: still no zoom
    mouse.release (at + juce::Point<float> (-60, -100));
    // The scroll is measured from the press, so the pixels of the dead zone count too: 60 to the
    // left moves the view by 60.
    EXPECT_EQ (viewX(), startX + 60);
    EXPECT_FLOAT_EQ (keyWidth(), 44.0f);
    EXPECT_TRUE (log.events.empty()) << "the strip plays nothing";
}

TEST_F (CustomPianoKeyboardWrapperTest, VerticalDragZoomsWithinItsClampsAndStoresNothing)
{
    // Differs from the wrapper's own mode 1, so that a zoom writing its mode to the settings would
    // show.
    config().piano_key_width_mode = 2;
    kittest::DesktopMouse mouse (*wrapper);
    const juce::Point<float> at (400.0f, stripY);
    mouse.press (at);
    mouse.moveTo (at + juce::Point<float> (0, -5)); // the zoom starts here
    // The zoom counts from the move that started it, 5 above the press, so this is 100 pixels of
    // zoom.
    mouse.moveTo (at + juce::Point<float> (0, -105));
    EXPECT_FLOAT_EQ (keyWidth(), 84.0f) << "44 + 0.4 x 100";
    EXPECT_EQ (wrapper->getLowestVisibleKey(), 48) << "the left key stays";
    EXPECT_EQ (wrapper->keyboard.getWidth(), 75 * 84);
    // Scrolling by drag is off during the zoom, or the viewport could move under the same gesture.
    // The release brings it back.
    EXPECT_EQ (wrapper->getViewport().getScrollOnDragMode(), juce::Viewport::ScrollOnDragMode::never);

    // 44 + 0.4 x 595 would be 282 and is cut to 130. The move down after it would go below zero
    // and stops at 30.
    mouse.moveTo (at + juce::Point<float> (0, -600));
    EXPECT_FLOAT_EQ (keyWidth(), 130.0f);
    mouse.moveTo (at + juce::Point<float> (0, 600));
    EXPECT_FLOAT_EQ (keyWidth(), 30.0f);
    // The width comes from the distance to the start of the zoom, not from the last width, so
    // overshooting a clamp leaves nothing behind.
    mouse.moveTo (at + juce::Point<float> (0, 20)); // below the start narrows: 44 - 0.4 x 25
    EXPECT_FLOAT_EQ (keyWidth(), 34.0f);
    mouse.moveTo (at + juce::Point<float> (0, -30)); // 44 + 0.4 x 25
    EXPECT_FLOAT_EQ (keyWidth(), 54.0f);
    mouse.release (at + juce::Point<float> (0, -30));

    EXPECT_EQ (wrapper->getLowestVisibleKey(), 48);
    EXPECT_EQ (wrapper->getKeyWidthMode(), 1);
    EXPECT_EQ (config().piano_key_width_mode, 2);
    EXPECT_EQ (wrapper->getViewport().getScrollOnDragMode(), juce::Viewport::ScrollOnDragMode::all);
}

TEST_F (CustomPianoKeyboardWrapperTest, KeyWidthModeIsClampedTakesItsTableFromTheWidthAndIsStored)
{
    struct Case
    {
        int wrapperWidth, mode;
        float keyWidth;
        int stored;
    };
    // Modes are cut to 0 to 3, so 7 acts as 3 and -3 as 0. A wrapper up to 1000 wide uses the
    // narrow table and one of 1001 the wide one: mode 3 gives 80 or 125 pixels.
    const Case cases[] = {
        { 1000, 7, 80.0f, 3 },  { 1001, 7, 125.0f, 3 }, { 1000, -3, 30.0f, 0 },
        { 1001, 2, 100.0f, 2 }, { 1000, 1, 44.0f, -1 }, // the mode it already has: nothing happens
    };
    for (const auto& c : cases)
    {
        // -1 is no valid mode, so finding it afterwards proves that nothing was stored.
        config().piano_key_width_mode = -1;
        Wrapper w (state);
        w.setSize (c.wrapperWidth, height);
        w.scrollToKey (60);
        w.setKeyWidthMode (c.mode);
        EXPECT_FLOAT_EQ (w.keyboard.getKeyWidth(), c.keyWidth) << c.wrapperWidth << " mode " << c.mode;
        EXPECT_EQ (config().piano_key_width_mode, c.stored) << c.wrapperWidth << " mode " << c.mode;
        EXPECT_EQ (w.getLowestVisibleKey(), 60) << c.wrapperWidth << " mode " << c.mode;
        EXPECT_EQ (w.keyboard.getWidth(), (int)(75 * c.keyWidth));
    }

    // Before the first layout the width changes and nothing is laid out.
    Wrapper unlaid (state);
    // The new key width must be kept although there is no layout yet to apply it to.
    unlaid.setKeyWidthMode (0);
    EXPECT_FLOAT_EQ (unlaid.keyboard.getKeyWidth(), 30.0f);
    EXPECT_EQ (unlaid.keyboard.getWidth(), 0);
}

TEST_F (CustomPianoKeyboardWrapperTest, OctaveButtonsMoveByOctavesAndStopAtBothEnds)
{
    kittest::DesktopMouse mouse (*wrapper);
    // The centres of the 36 visible pixels of each button.
    const juce::Point<float> up (width - 18.0f, 18.0f), down (18.0f, 18.0f);

    mouse.click (up);
    EXPECT_EQ (wrapper->getLowestVisibleKey(), 60);
    mouse.click (down);
    mouse.click (down);
    EXPECT_EQ (wrapper->getLowestVisibleKey(), 36);

    // An octave below 5 would be -7, so the view stops at note 0.
    wrapper->scrollToKey (5);
    mouse.click (down);
    EXPECT_EQ (viewX(), 0);
    EXPECT_EQ (wrapper->getLowestVisibleKey(), 0);

    // Note 127 cannot reach the left edge: the view ends at 3300 - 800 = 2500, and another octave
    // up must not move it.
    wrapper->scrollToKey (127);
    const int last = viewX();
    EXPECT_EQ (last, 75 * 44 - width);
    mouse.click (up);
    EXPECT_EQ (viewX(), last);
}

TEST_F (CustomPianoKeyboardWrapperTest, ScrollLockMakesKeyDragsPlayInsteadOfScrolling)
{
    kittest::DesktopMouse mouse (*wrapper);
    tonegentest::NoteLog log (state);
    const int startX = viewX();
    EXPECT_TRUE (wrapper->isScrollLocked()) << "locked from the start";

    mouse.drag ({ 500.0f, keysY }, { 200.0f, keysY });
    EXPECT_EQ (viewX(), startX);
    // 300 pixels cover nearly seven 44-pixel keys, so six notes is a lower bound that does not
    // depend on the exact key edges.
    EXPECT_GE (log.countOf ("on"), 6) << "a glissando over the white keys";
    EXPECT_EQ (log.countOf ("on"), log.countOf ("off"));

    wrapper->setScrollLock (false);
    // The same drag, now unlocked, moves the view by its full 300 pixels.
    mouse.drag ({ 500.0f, keysY }, { 200.0f, keysY });
    EXPECT_EQ (viewX(), startX + 300);
}

TEST_F (CustomPianoKeyboardWrapperTest, Screens)
{
    MVXLookAndFeel lookAndFeel;
    struct Screen
    {
        const char* name;
        int w, h, mode, transpose, liveNote, deviation;
    };
    const Screen screens[] = {
        { "CustomPianoKeyboardWrapper-narrow", 1000, 180, 0, -2, 62, 1 }, // B flat instrument, 30-pixel keys
        { "CustomPianoKeyboardWrapper-wide", 1300, 220, 2, 3, 61, -2 },   // E flat instrument, 100-pixel keys
    };
    for (const auto& s : screens)
    {
        Wrapper w (state);
        w.setLookAndFeel (&lookAndFeel);
        w.setSize (s.w, s.h);
        // Set after the size, because the wrapper's width chooses the table: mode 0 at 1000 gives
        // 30 pixels, mode 2 at 1300 gives 100.
        w.setKeyWidthMode (s.mode);
        w.keyboard.transposeOffset = s.transpose;
        w.keyboard.showLiveNote = true;
        w.keyboard.liveNote = s.liveNote;
        w.keyboard.liveDeviation = s.deviation;
        // Starting at 55 keeps the tinted keys 62 and 61 in the picture at both key widths.
        w.scrollToKey (55);
        widgettest::writeScreen (w, s.w, s.h, s.name);
        w.setLookAndFeel (nullptr);
    }
}
} // namespace
