// The animated beat display's gestures (swipes between modes, taps that cycle a
// mode's options, long presses, two-finger taps) and the options each tap cycles,
// with simulated mouse events and the long-press timer driven by hand.
#include "pages/metronome/AnimatedDisplayTestSupport.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/WidgetTestHelpers.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using displaytest::DisplayTest;

namespace
{
// The component an event starts from: the display itself or one of two children whose presses it
// also hears.
enum class Source
{
    display,
    grid,
    timerPanel
};

// The defaults describe a left press and release in the middle of the display in Wiper mode, at
// the simple level, with no handler expected. A table row names only what differs, and its
// designated initialisers must follow the order of the fields here.
struct GestureCase
{
    const char* what;
    bool advanced = false;
    int startMode = metDisplayWiper;
    bool wrap = true;
    Source source = Source::display;
    float y = 135.0f;          // in the display: the area; 285 lies in the page dots
    std::vector<float> path{}; // horizontal offsets of the drag steps from the press
    // Fires the long-press timer after the press and before the first drag step.
    bool longPress = false;
    bool rightButton = false;
    // Does not follow startMode: a row that starts in another mode and should stay there has to
    // name that mode here too.
    int wantMode = metDisplayWiper;
    const char* wantTap = ""; // "tap", "two" (two-finger tap) or "" (none)
};

/** Which handler a gesture reached, from the options the two handlers change in
    the modes the cases use. */
struct Options
{
    // A tap flips wiperOneWay in the Wiper mode and, from a fresh display, shoeMirrored in
    // ShoeTap; a two-finger tap flips shoePair.
    bool wiperOneWay, shoeMirrored, shoePair;
    static Options of (const MetronomeAnimatedDisplay& d) { return { d.wiperOneWay, d.shoeMirrored, d.shoePair }; }
};

// Infers the handler from what changed, so it can see a tap only in the Wiper and ShoeTap modes. A
// row that expects a tap in another mode would need that mode's option in Options as well, or the
// result would be an empty string.
std::string handlerReached (const Options& before, const Options& after)
{
    if (before.shoePair != after.shoePair)
        return "two";
    if (before.wiperOneWay != after.wiperOneWay || before.shoeMirrored != after.shoeMirrored)
        return "tap";
    return "";
}

// The rows pin two thresholds. From 11 px a drag is no longer a tap, and only beyond 40 px does it
// change the mode, so a drag between the two does nothing at all. Leftward goes to the next mode
// and rightward to the previous one: from Wiper to SmileWiper or to Box.
const GestureCase gestureCases[] = {
    { .what = "a 40 px swipe changes nothing", .path = { -20.0f, -40.0f } },
    { .what = "41 px change the mode once however long the drag",
      .path = { -20.0f, -41.0f, -120.0f, -300.0f },
      .wantMode = metDisplaySmileWiper },
    { .what = "a rightward swipe goes back", .path = { 30.0f, 60.0f }, .wantMode = metDisplayBox },
    { .what = "11 px start the swipe: it is no tap", .path = { 11.0f } },
    { .what = "a drag below 11 px stays a tap", .path = { 10.0f }, .wantTap = "tap" },
    { .what = "leftward from the last mode wraps to the first",
      .startMode = metDisplayTuner,
      .path = { -50.0f },
      .wantMode = metDisplayNone },
    { .what = "rightward from the first mode wraps to the last",
      .startMode = metDisplayNone,
      .path = { 50.0f },
      .wantMode = metDisplayTuner },
    { .what = "without wrapping the last mode stays",
      .startMode = metDisplayTuner,
      .wrap = false,
      .path = { -50.0f },
      .wantMode = metDisplayTuner },
    { .what = "without wrapping the first mode stays",
      .startMode = metDisplayNone,
      .wrap = false,
      .path = { 50.0f },
      .wantMode = metDisplayNone },
    { .what = "advanced level: a swipe over the pads is theirs",
      .advanced = true,
      .startMode = metDisplayNone,
      .source = Source::grid,
      .path = { -60.0f },
      .wantMode = metDisplayNone },
    { .what = "advanced level: a swipe along the page dots changes the mode",
      .advanced = true,
      .y = 285.0f,
      .path = { -60.0f },
      .wantMode = metDisplaySmileWiper },
    { .what = "a press held 500 ms is no tap", .longPress = true },
    { .what = "after a long press a drag swipes no more", .path = { -60.0f }, .longPress = true },
    { .what = "a tap", .wantTap = "tap" },
    // In the Wiper mode a tap would switch its one-way option.
    { .what = "a tap on a beat grid is the grid's", .source = Source::grid },
    { .what = "a tap on the timer panel is the panel's", .source = Source::timerPanel },
    { .what = "a right-button tap in ShoeTap",
      .startMode = metDisplayShoeTap,
      .rightButton = true,
      .wantMode = metDisplayShoeTap,
      .wantTap = "two" },
    { .what = "a right-button tap elsewhere does nothing", .rightButton = true },
    { .what = "a left tap in ShoeTap cycles its sneaker",
      .startMode = metDisplayShoeTap,
      .wantMode = metDisplayShoeTap,
      .wantTap = "tap" },
};
} // namespace

// Each row plays one press, its drag steps and a release on a fresh display by calling the mouse
// handlers directly, then checks the mode, the notifications, the handler reached and that no
// gesture state is left behind.
TEST_F (DisplayTest, GesturesSwipeTapAndLongPress)
{
    for (const auto& c : gestureCases)
    {
        display = std::make_unique<MetronomeAnimatedDisplay>();
        display->setSize (600, 300);
        display->setAdvancedMode (c.advanced);
        display->wrapPages = c.wrap;
        display->setDisplayMode ((MetronomeAnimatedDisplayMode)c.startMode, juce::dontSendNotification);
        // Four pads in one segment. The sizes are set before refreshGrid, which comes last so that
        // it works on the complete description.
        display->beatGrid1.numItems = 4;
        display->beatGrid1.setSegments (1);
        display->beatGrid1.segmentSizes.set (0, 4);
        display->beatGrid1.refreshGrid (true);
        int notified = 0;
        // Installed after the starting mode is set, so that only changes made by the gesture
        // count.
        display->onModeChange = [&] (MetronomeAnimatedDisplayMode) { ++notified; };

        // Events from a child reach the display as its mouse listener, in the child's coordinates.
        juce::Component& target = c.source == Source::grid         ? (juce::Component&)display->beatGrid1
                                  : c.source == Source::timerPanel ? (juce::Component&)display->timerPanel
                                                                   : (juce::Component&)*display;
        // The point is given in the display's coordinates and converted to the target's, so a
        // press on a child lands at the same place on the display as one made directly on it.
        const juce::Point<float> down = target.getLocalPoint (display.get(), juce::Point<float> (300.0f, c.y));
        const juce::ModifierKeys mods =
            c.rightButton ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier;
        // Taken after the setup and before the press, so that any difference comes from the
        // gesture alone.
        const auto before = Options::of (*display);

        display->mouseDown (widgettest::dragEvent (target, down, down, mods));
        if (c.longPress)
            display->timerCallback (MetronomeAnimatedDisplay::longPressTimerId);
        // With an empty path the release happens exactly where the press was, which makes the row
        // a tap.
        auto at = down;
        for (float dx : c.path)
        {
            // Each offset counts from the press and not from the previous step, so -20 followed by
            // -41 is 41 px in all.
            at = down.translated (dx, 0.0f);
            display->mouseDrag (widgettest::dragEvent (target, down, at, mods));
        }
        display->mouseUp (widgettest::dragEvent (target, down, at, mods));

        EXPECT_EQ (display->displayMode, c.wantMode) << c.what;
        // At most one notification per gesture: the drag that goes on to 300 px still reports a
        // single change.
        EXPECT_EQ (notified, c.wantMode != c.startMode ? 1 : 0) << c.what;
        EXPECT_EQ (handlerReached (before, Options::of (*display)), c.wantTap) << c.what;
        // The dots are numbered like the modes, so the selected page has to equal the mode's value
        // even when nothing changed.
        EXPECT_EQ (display->pageDots.selectedPage, (unsigned int)c.wantMode) << c.what;
        EXPECT_TRUE (display->beatGrid1.dragEnabled) << c.what << ": the pads follow slides again";
        // No finger may stay registered after the release, whichever component or button the press
        // came from.
        EXPECT_TRUE (display->touches.isZero()) << c.what;
    }
}

TEST_F (DisplayTest, TwoFingersMakeOneTwoFingerTapAndNoLaterOne)
{
    display->setDisplayMode (metDisplayShoeTap, juce::dontSendNotification);
    // One event serves both fingers, since the index passed beside it tells them apart.
    const auto e = widgettest::mouseEvent (*display, juce::ModifierKeys::leftButtonModifier);

    display->handleTouchDown (0, e);
    display->handleTouchDown (1, e);
    display->handleTouchUp (1, e);
    // The tap is decided when the last finger lifts, not when the second one does.
    EXPECT_FALSE (display->shoePair) << "one finger is still down";
    display->handleTouchUp (0, e);
    EXPECT_TRUE (display->shoePair);
    // The same gesture must not count as a plain tap too, which would have mirrored the sneaker.
    EXPECT_FALSE (display->shoeMirrored);

    // Two fingers on the pads, then one tap on the display: a plain tap.
    display->handleTouchDown (0, e);
    display->handleTouchDown (1, e);
    display->handleTouchUp (1, e);
    // The last finger lifts from the pads, so this gesture must not toggle the pair. It must also
    // leave no memory of two fingers, or the single tap that follows would be taken for a
    // two-finger tap and switch the pair off.
    display->handleTouchUp (0, widgettest::mouseEvent (display->beatGrid1, juce::ModifierKeys::leftButtonModifier));
    display->handleTouchDown (0, e);
    display->handleTouchUp (0, e);
    EXPECT_TRUE (display->shoePair) << "not toggled back";
}

TEST_F (DisplayTest, SwipeAlongTheDotsNeverReachesThePadsDelegate)
{
    // Counts the calls that reach the pads' delegate; as the counters are incremented before the
    // comparison, both methods return true.
    struct Delegate : BeatToggleGridDelegate
    {
        bool beatToggleGridPressed (BeatToggleGrid*, int, const juce::MouseEvent&) override { return ++presses > 0; }
        bool beatToggleGridReleased (BeatToggleGrid*, int, const juce::MouseEvent&, bool) override
        {
            return ++releases > 0;
        }
        int presses = 0, releases = 0;
    } delegate;

    display->setDisplayMode (metDisplayNone, juce::dontSendNotification);
    auto& grid = display->beatGrid1;
    grid.delegate = &delegate;
    grid.numItems = 4;
    grid.setSegments (1);
    grid.segmentSizes.set (0, 4);
    grid.refreshGrid (true);

    kittest::DesktopMouse mouse (*display);
    // Pressed on a pad, slid down into the row of dots and along it.
    mouse.press ({ 300.0f, 200.0f });
    // The move down keeps x at 300, and the next one goes 60 px to the left, past the 40 px a
    // swipe needs.
    mouse.moveTo ({ 300.0f, 285.0f });
    mouse.moveTo ({ 240.0f, 285.0f });
    mouse.release ({ 240.0f, 285.0f });
    // A leftward swipe goes to the next mode, which after None is Character.
    EXPECT_EQ (display->displayMode, metDisplayCharacter);
    // Although the press began on a pad, the delegate hears neither it nor the release: the whole
    // gesture belongs to the swipe.
    EXPECT_EQ (delegate.presses, 0);
    EXPECT_EQ (delegate.releases, 0);

    mouse.click ({ 300.0f, 200.0f });
    EXPECT_EQ (display->displayMode, metDisplayCharacter) << "taps on the pads change no mode";
}

//==============================================================================
namespace
{
// One mode's options as a row of expected states; the number of states also sets how many taps are
// made.
struct TapCycle
{
    const char* what;
    int mode;
    bool advanced;
    std::function<std::string (const MetronomeAnimatedDisplay&)> read;
    std::vector<std::string> states; // before the first tap, then after each tap
};

// One digit per flag in the order given, so { true, false } becomes "10" and a failed comparison
// shows the states readably.
std::string bits (std::initializer_list<bool> flags)
{
    std::string s;
    for (bool f : flags)
        s += f ? '1' : '0';
    return s;
}
} // namespace

TEST_F (DisplayTest, TapsCycleTheOptionsOfEachMode)
{
    auto& config = AppState::getInstance()->config;
    // The first flag lives in the application's config and the second in the display, so the
    // reader needs both.
    auto smile = [&config] (const MetronomeAnimatedDisplay& d) {
        return bits ({ config.met_animate_show_smile, d.smileSwing });
    };
    // Each row ends in the state it began with, which proves that the cycle closes. In the None
    // mode swing comes on only after the smile is shown, so "01" does not occur.
    const TapCycle cycles[] = {
        { "None, simple level: show smile, swing", metDisplayNone, false, smile, { "00", "10", "11", "00" } },
        { "None, advanced level: nothing", metDisplayNone, true, smile, { "00", "00" } },
        { "Box: green flash, shrink",
          metDisplayBox,
          true,
          [] (const MetronomeAnimatedDisplay& d) {
              // Runs 11, 10, 01 and back to 11; the state with both options off is skipped.
              return bits ({ d.boxGreenFlash, d.boxShrink });
          },
          { "11", "10", "01", "11" } },
        { "ShoeTap: mirrored, heel",
          metDisplayShoeTap,
          true,
          [] (const MetronomeAnimatedDisplay& d) {
              // Mirroring flips on each tap and the heel option on every second one, so four taps
              // visit all four combinations.
              return bits ({ d.shoeMirrored, d.shoeHeelTap });
          },
          { "00", "10", "01", "11", "00" } },
        { "character flash",
          metDisplayCharacter,
          true,
          [] (const MetronomeAnimatedDisplay& d) { return bits ({ d.characterFlash }); },
          { "1", "0", "1" } },
        { "wiper one way",
          metDisplayWiper,
          true,
          [] (const MetronomeAnimatedDisplay& d) { return bits ({ d.wiperOneWay }); },
          { "0", "1", "0" } },
        { "smile wobble",
          metDisplaySmileWiper,
          true,
          [] (const MetronomeAnimatedDisplay& d) { return bits ({ d.smileWobble }); },
          { "0", "1", "0" } },
        { "bouncer green",
          metDisplaySmileBouncer,
          true,
          [] (const MetronomeAnimatedDisplay& d) { return bits ({ d.boxGreenFlash }); },
          { "1", "0", "1" } },
        { "subdivision pulse",
          metDisplayPendulum,
          true,
          [] (const MetronomeAnimatedDisplay& d) { return bits ({ d.subdivisionPulse }); },
          { "1", "0", "1" } },
        { "whip vertical",
          metDisplayWhip,
          true,
          [] (const MetronomeAnimatedDisplay& d) { return bits ({ d.whipVertical }); },
          { "0", "1", "0" } },
        { "hands mirrored",
          metDisplayHandClap,
          true,
          [] (const MetronomeAnimatedDisplay& d) { return bits ({ d.handsMirrored }); },
          { "0", "1", "0" } },
        { "timer flash",
          metDisplayTimer,
          true,
          [] (const MetronomeAnimatedDisplay& d) { return bits ({ d.timerFlash }); },
          { "1", "0", "1" } },
    };

    for (const auto& c : cycles)
    {
        // A new display does not reset this option, because it belongs to the shared config;
        // without this line a row could start from what an earlier one left.
        config.met_animate_show_smile = false;
        display = std::make_unique<MetronomeAnimatedDisplay>();
        display->setAdvancedMode (c.advanced);
        display->setDisplayMode ((MetronomeAnimatedDisplayMode)c.mode, juce::dontSendNotification);
        // Holds the state before any tap, so a row with four states makes three taps. This checks
        // the starting values as well.
        std::vector<std::string> seen{ c.read (*display) };
        while (seen.size() < c.states.size())
        {
            // Called directly, so the cycles are tested apart from the recognition of gestures.
            display->tappedHandler();
            seen.push_back (c.read (*display));
        }
        EXPECT_EQ (seen, c.states) << c.what;
    }

    // With the pair shown, a tap changes neither sneaker option; two fingers toggle the pair.
    display->setDisplayMode (metDisplayShoeTap, juce::dontSendNotification);
    // The display left by the loop has not been in ShoeTap before, so the pair starts hidden and
    // this call shows it.
    display->twoFingerTappedHandler();
    ASSERT_TRUE (display->shoePair);
    display->tappedHandler();
    // A first tap in ShoeTap would otherwise turn mirroring on (00 to 10), so false here means
    // that the tap was ignored.
    EXPECT_FALSE (display->shoeMirrored);
    display->setDisplayMode (metDisplayBox, juce::dontSendNotification);
    display->twoFingerTappedHandler();
    // The pair is still on from before; had the Box mode handled the two-finger tap, it would be
    // off now.
    EXPECT_TRUE (display->shoePair) << "other modes ignore two-finger taps";
}
