/*
 * Exercises a button that sorts a press and release into plain, popup, middle and long clicks, and
 * that can flash and take several outlines. Gestures are played by calling the mouse and timer
 * handlers directly, so the long press and the flashing need no real waiting. A click passes
 * through the button's own functions as well as JUCE's listener and onClick, and the counters show
 * which of them were reached. The shape tests probe the computed paths with points, then follow
 * the same shape into hit testing; the paint test reads single pixels from a rendered image.
 */
#include "widgets/KavoTextButton.h"

#include "support/gui/WidgetTestHelpers.h"
#include "widgets/MVXLookAndFeel.h"

#include <gtest/gtest.h>

using namespace widgettest;

namespace
{
// Counts what a gesture reached: the three click functions, the long press,
// JUCE's listener and onClick.
struct Recorder : juce::Button::Listener
{
    // The functions capture this recorder, so it must stay where it is while the button is
    // clicked. They remain on the button afterwards until the next recorder replaces them; the
    // destructor takes back the listener alone. The long press is left unset here because setting
    // it is what makes a press start the timer.
    explicit Recorder (KavoTextButton& b)
        : button (b)
    {
        b.onPlainClick = [this] { ++plain; };
        b.onPopupClick = [this] { ++popup; };
        b.onMiddleClick = [this] { ++middle; };
        b.onClick = [this] { ++onClick; };
        b.addListener (this);
    }
    ~Recorder() override { button.removeListener (this); }
    void buttonClicked (juce::Button*) override { ++listener; }

    KavoTextButton& button;
    int plain = 0, popup = 0, middle = 0, longPress = 0, listener = 0, onClick = 0;
};

struct TextButtonFixture : ::testing::Test
{
    TextButtonFixture()
    {
        button.setBounds (0, 0, 100, 40);
        // JUCE does not let a hidden button go down, so without this the release would not count
        // as a click.
        button.setVisible (true);
    }

    void click (juce::ModifierKeys mods)
    {
        button.mouseDown (mouseEvent (button, mods));
        button.mouseUp (mouseEvent (button, mods));
    }

    KavoTextButton button{ "test" };
};

// Plain integers, so that the cases can join them with | before they are wrapped in ModifierKeys.
constexpr int left = juce::ModifierKeys::leftButtonModifier;
constexpr int right = juce::ModifierKeys::rightButtonModifier;
constexpr int middle = juce::ModifierKeys::middleButtonModifier;
constexpr int ctrl = juce::ModifierKeys::ctrlModifier;
} // namespace

TEST_F (TextButtonFixture, EachGestureCallsItsOwnFunctionAndTheListenersAlways)
{
    struct Case
    {
        int mods;
        int plain, popup, middle;
    };
    // Control turns a left click into a popup click, while Shift leaves it plain.
    const Case cases[] = {
        { left, 1, 0, 0 },
        { right, 0, 1, 0 },
        { left | ctrl, 0, 1, 0 },
        { middle, 0, 0, 1 },
        { left | juce::ModifierKeys::shiftModifier, 1, 0, 0 },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.mods);
        // A new recorder for each case starts the counts at zero, and the old one has removed its
        // listener by then, so the listener count stays at 1.
        Recorder r (button);
        click (juce::ModifierKeys (c.mods));
        EXPECT_EQ (r.plain, c.plain);
        EXPECT_EQ (r.popup, c.popup);
        EXPECT_EQ (r.middle, c.middle);
        EXPECT_EQ (r.listener, 1);
        EXPECT_EQ (r.onClick, 1);
    }
}

TEST_F (TextButtonFixture, LongPressFiresAfter800msAndSwallowsTheClickFunctions)
{
    Recorder r (button);
    // Must be set before the press, since mouseDown starts the timer only when there is a function
    // to call.
    button.onLongPress = [&r] { ++r.longPress; };

    button.mouseDown (mouseEvent (button, juce::ModifierKeys (left)));
    ASSERT_TRUE (button.isTimerRunning (KavoTextButton::longPressTimer));
    EXPECT_EQ (button.getTimerInterval (KavoTextButton::longPressTimer), 800);

    button.timerCallback (KavoTextButton::longPressTimer); // the timer fires while held
    // The long press fires once per press: its callback stops the timer, so holding on does not
    // repeat it.
    EXPECT_FALSE (button.isTimerRunning (KavoTextButton::longPressTimer));
    button.mouseUp (mouseEvent (button, juce::ModifierKeys (left)));

    EXPECT_EQ (r.longPress, 1);
    // The release after a long press skips the plain function, yet the listener and onClick still
    // hear of it.
    EXPECT_EQ (r.plain, 0);
    EXPECT_EQ (r.listener, 1);
    EXPECT_EQ (r.onClick, 1);

    // a short press after it is a plain click again, and the release stops the timer
    click (juce::ModifierKeys (left));
    EXPECT_EQ (r.plain, 1);
    EXPECT_FALSE (button.isTimerRunning (KavoTextButton::longPressTimer));
}

TEST_F (TextButtonFixture, WithoutLongPressFunctionNoTimerRuns)
{
    Recorder r (button);
    button.mouseDown (mouseEvent (button, juce::ModifierKeys (right)));
    EXPECT_FALSE (button.isTimerRunning (KavoTextButton::longPressTimer));
    button.mouseUp (mouseEvent (button, juce::ModifierKeys (right)));
    EXPECT_EQ (r.popup, 1);
}

TEST_F (TextButtonFixture, AClickFunctionMayDeleteTheButton)
{
    auto owned = std::make_unique<KavoTextButton> ("doomed");
    owned->setBounds (0, 0, 50, 20);
    owned->setVisible (true);
    auto* raw = owned.get();
    // Destroys the button in the middle of its own mouseUp, so the handler must not touch a member
    // once this function returns. The raw pointer is dead after the release below.
    raw->onPlainClick = [&owned] { owned.reset(); };
    raw->mouseDown (mouseEvent (*raw, juce::ModifierKeys (left)));
    raw->mouseUp (mouseEvent (*raw, juce::ModifierKeys (left)));
    EXPECT_EQ (owned, nullptr);
}

TEST_F (TextButtonFixture, FlashingAlternatesAlphaAndStoppingRestoresIt)
{
    button.shouldFlash (true);
    EXPECT_EQ (button.getTimerInterval (KavoTextButton::flashTimer), 500);
    button.timerCallback (KavoTextButton::flashTimer);
    // 0.65 * 255 is 165.75, kept as 166, which reads back as about 0.651; hence the tolerance.
    EXPECT_NEAR (button.getAlpha(), 0.65f, 0.005f); // alpha is kept in 8 bits
    button.timerCallback (KavoTextButton::flashTimer);
    EXPECT_FLOAT_EQ (button.getAlpha(), 1.0f);
    // A third tick dims the button again, so that stopping has something to restore.
    button.timerCallback (KavoTextButton::flashTimer);

    button.shouldFlash (false);
    EXPECT_FALSE (button.isTimerRunning (KavoTextButton::flashTimer));
    EXPECT_FLOAT_EQ (button.getAlpha(), 1.0f);
}

TEST (KavoTextButtonShapes, ArcShapesRunBetweenTheCornersTheyJoin)
{
    struct Case
    {
        int shape;
        juce::Point<float> from, to; // the arc's ends on a 100 x 40 button
        juce::Point<float> inside, outside;
    };
    // The ends alone do not settle a shape: bowlRight and archLeft join the same two corners, as
    // do bowlLeft and archRight. Their inside and outside points are swapped, which shows on which
    // side of the arc the fill lies.
    const Case cases[] = {
        { KavoTextButton::bowlRight, { 0, 40 }, { 100, 0 }, { 10, 10 }, { 90, 30 } },
        { KavoTextButton::bowlLeft, { 0, 0 }, { 100, 40 }, { 90, 10 }, { 10, 30 } },
        { KavoTextButton::archRight, { 0, 0 }, { 100, 40 }, { 10, 30 }, { 90, 10 } },
        { KavoTextButton::archLeft, { 0, 40 }, { 100, 0 }, { 90, 30 }, { 10, 10 } },
        { KavoTextButton::dome, { 0, 40 }, { 100, 40 }, { 50, 20 }, { 3, 3 } },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.shape);
        juce::Path fill, outline;
        KavoTextButton::makeShapePaths (c.shape, 100, 40, 6, 0, fill, outline);
        const auto bounds = fill.getBounds();
        EXPECT_NEAR (bounds.getX(), 0, 0.01);
        EXPECT_NEAR (bounds.getY(), 0, 0.01);
        EXPECT_NEAR (bounds.getRight(), 100, 0.01);
        EXPECT_NEAR (bounds.getBottom(), 40, 0.01);
        EXPECT_TRUE (fill.contains (c.inside));
        EXPECT_FALSE (fill.contains (c.outside));

        // the arc's ends lie on the outline, and its middle is 145 from the centre
        juce::Point<float> nearest;
        // The nearest point on the outline is written to the second argument; its distance from
        // the corner shows whether the outline passes there.
        outline.getNearestPoint (c.from, nearest);
        EXPECT_LT (nearest.getDistanceFrom (c.from), 0.05f);
        outline.getNearestPoint (c.to, nearest);
        EXPECT_LT (nearest.getDistanceFrom (c.to), 0.05f);
    }

    // the bowl of shape 5 is the circle of radius 145 round (0, -105); the dome's top is (50, 0)
    juce::Path fill, outline;
    KavoTextButton::makeShapePaths (KavoTextButton::bowlRight, 100, 40, 6, 0, fill, outline);
    // Samples the arc away from its ends, where a wrong curvature would show. The radius follows
    // from the size: (100² + 40²) / (2 * 40) = 145, and 40 - 145 puts the centre at y = -105.
    auto onArc = outline.getPointAlongPath (outline.getLength() * 0.3f);
    EXPECT_NEAR (onArc.getDistanceFrom ({ 0, -105 }), 145.0f, 0.5f);
    KavoTextButton::makeShapePaths (KavoTextButton::dome, 100, 40, 6, 0, fill, outline);
    EXPECT_TRUE (fill.contains (50, 0.5f));
}

TEST (KavoTextButtonShapes, RoundedRectangleBecomesAPillAndUnknownShapesActAsIt)
{
    juce::Path pill, outline, unknown;
    // A corner of 50 does not fit a height of 40 and is cut to 20. The point (2, 2) is then about
    // 25.5 from the corner's centre at (20, 20), outside the curve, while (0.8, 20) is 19.2 from
    // it and inside.
    KavoTextButton::makeShapePaths (KavoTextButton::roundedRectangle, 100, 40, 50, 0, pill, outline);
    EXPECT_FALSE (pill.contains (2, 2));       // corner cut away
    EXPECT_TRUE (pill.contains (25.0f, 3.0f)); // the flat top starts at the half height
    EXPECT_TRUE (pill.contains (0.8f, 20.0f));
    KavoTextButton::makeShapePaths (13, 100, 40, 50, 0, unknown, outline);
    EXPECT_EQ (unknown.getBounds(), pill.getBounds());

    juce::Path empty;
    // With no height the arc's radius has no finite value, so the result is an empty path.
    KavoTextButton::makeShapePaths (KavoTextButton::bowlRight, 100, 0, 6, 0, empty, outline);
    EXPECT_TRUE (empty.isEmpty());
}

TEST (KavoTextButtonShapes, ConnectedEdgesKeepTheirCornersSquare)
{
    // Connected on the right and at the top: only the bottom-left corner is round.
    KavoTextButton button ("Parent");
    // Set before the size, so that the path is built with the connected edges already known.
    button.setConnectedEdges (juce::Button::ConnectedOnRight | juce::Button::ConnectedOnTop);
    button.setSize (60, 32);
    const auto& fill = button.getFillPath();
    EXPECT_TRUE (fill.contains (1.0f, 1.0f));   // top left
    EXPECT_TRUE (fill.contains (59.0f, 1.0f));  // top right
    EXPECT_TRUE (fill.contains (59.0f, 31.0f)); // bottom right
    // A point 1 in from both sides falls outside a rounded corner once its radius exceeds about
    // 3.4, so this probe tells round from square for larger radii.
    EXPECT_FALSE (fill.contains (1.0f, 31.0f)); // bottom left, rounded away
}

TEST (KavoTextButtonShapes, APressOutsideTheShapeDoesNotReachTheButton)
{
    KavoTextButton button ("quarter");
    button.shapeStyle = KavoTextButton::quarterBottomRight;
    button.setBounds (0, 0, 100, 40);
    EXPECT_TRUE (button.hitTest (10, 10));
    EXPECT_FALSE (button.hitTest (98, 38)); // the empty corner beyond the curve

    juce::Component parent;
    parent.setBounds (0, 0, 100, 40);
    // getComponentAt passes over hidden components, so the parent has to be visible as well. The
    // button fills it from the same origin, which keeps the coordinates equal.
    parent.setVisible (true);
    parent.addAndMakeVisible (button);
    EXPECT_EQ (parent.getComponentAt (10, 10), &button);
    EXPECT_EQ (parent.getComponentAt (98, 38), &parent);
}

TEST (KavoTextButtonPaint, FillOutlineAndPressedBrightness)
{
    MVXLookAndFeel lf;
    KavoTextButton button ("paint");
    button.setLookAndFeel (&lf);
    button.setBounds (0, 0, 60, 30);
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff204060));

    // Row 4 lies inside the fill, while row 0, read further down, lies on the outline.
    auto normal = paintToImage (button).getPixelAt (30, 4);
    EXPECT_TRUE (near (normal, juce::Colour (0xff204060))) << normal.toString();

    // no outline colour set on the button: the default grey, not the look-and-feel's
    lf.setColour (KavoTextButton::outlineColourId, juce::Colours::red);
    auto edge = paintToImage (button).getPixelAt (30, 0);
    // The look-and-feel's red would give 0xff here, so a low value shows that its colour was
    // passed over.
    EXPECT_LT (edge.getRed(), 0x60);

    button.setColour (KavoTextButton::outlineColourId, juce::Colours::white);
    edge = paintToImage (button).getPixelAt (30, 0);
    EXPECT_GT (edge.getRed(), 0x60);

    button.setState (juce::Button::buttonDown);
    auto down = paintToImage (button).getPixelAt (30, 4);
    // The components 0x20, 0x40 and 0x60 become about 58, 115 and 173; none reaches 255, so the
    // factor shows in full.
    EXPECT_TRUE (near (down, juce::Colour (0xff204060).withMultipliedBrightness (1.8f))) << down.toString();
    // JUCE requires that a look-and-feel is no longer in use when it is destroyed.
    button.setLookAndFeel (nullptr);
}
