/*
 * Checks several small widgets by giving them fixed bounds, painting them off-screen and comparing
 * pixels, rectangles and values. Painting is part of the behaviour under test: it starts the knob
 * animation of SwitchButton and picks up flags changed on KavoSmiley. SwitchButton installs its
 * colours in the default look-and-feel, which tests share. The slider and button tests use tables
 * or short sequences whose numbers follow from the sizes and steps set beside them.
 */
#include "support/gui/WidgetTestHelpers.h"
#include "widgets/DrawableComponent.h"
#include "widgets/KavoDrawableButton.h"
#include "widgets/KavoSlider.h"
#include "widgets/KavoSmiley.h"
#include "widgets/SwitchButton.h"

#include <gtest/gtest.h>
#include <vector>

using namespace widgettest;

namespace
{
// Looks only at the component's own setting; the one for its children is fetched because the call
// needs it and then dropped.
bool takesClicks (const juce::Component& c)
{
    bool self = false, children = false;
    c.getInterceptsMouseClicks (self, children);
    return self;
}
} // namespace

TEST (SwitchButton, KnobLayoutPaintedGoalAndColours)
{
    SwitchButton sw ("SwitchButton");
    sw.setBounds (0, 0, 60, 30);
    // The knob rests 5 pixels from the end: x = 5 when off, and 60 - 20 - 5 = 35 when on.
    EXPECT_EQ (sw.knob.getBounds(), juce::Rectangle<int> (5, 5, 20, 20));
    EXPECT_FALSE (takesClicks (sw.knob));

    paintToImage (sw);
    // The painted goal lies one pixel further out than the resting place, 4 instead of 5. With no
    // animation running the animator would report the current bounds, so the 4 shows that painting
    // started one.
    EXPECT_EQ (sw.animator.getComponentDestination (&sw.knob), juce::Rectangle<int> (4, 5, 20, 20));

    sw.setToggleState (true, juce::dontSendNotification);
    // Called by hand because the size has not changed, so setting the same bounds would not lay
    // the knob out again.
    sw.resized();
    EXPECT_EQ (sw.knob.getBounds(), juce::Rectangle<int> (35, 5, 20, 20));
    auto image = paintToImage (sw);
    EXPECT_EQ (sw.animator.getComponentDestination (&sw.knob), juce::Rectangle<int> (36, 5, 20, 20));

    // the translucent "on" track laid down twice, away from the knob
    auto twice = juce::Colours::transparentBlack.overlaidWith (juce::Colour (0xe61a6699))
                     .overlaidWith (juce::Colour (0xe61a6699));
    // Each layer covers about 90 percent, so two of them cover about 99. The tolerance allows for
    // rounding in the premultiplied pixels.
    EXPECT_TRUE (near (image.getPixelAt (14, 15), twice, 3)) << image.getPixelAt (14, 15).toString();

    // a click toggles it and reaches the listeners
    int clicks = 0;
    sw.onClick = [&clicks] { ++clicks; };
    // JUCE does not let a hidden button go into its down state, so the click would be lost.
    sw.setVisible (true);
    // Button narrows the access to its mouse handlers; through the base class they can be called.
    juce::Component& asComponent = sw;
    asComponent.mouseDown (mouseEvent (sw, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)));
    asComponent.mouseUp (mouseEvent (sw, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)));
    EXPECT_FALSE (sw.getToggleState());
    EXPECT_EQ (clicks, 1);
}

TEST (SwitchButton, InstallsItsColoursOnlyWhereTheDefaultLookAndFeelHasNone)
{
    auto& lf = juce::LookAndFeel::getDefaultLookAndFeel();
    // Set before the button exists: its constructor must leave this colour alone and still add the
    // missing ones, such as the knob colour.
    lf.setColour (SwitchButton::trackOnColourId, juce::Colours::orange);
    SwitchButton sw ("s");
    EXPECT_EQ (lf.findColour (SwitchButton::trackOnColourId), juce::Colours::orange);
    EXPECT_EQ (lf.findColour (SwitchButton::knobColourId), juce::Colour (0xffdddddd));
}

// The private look-and-feel knows none of the switch's colour ids, so the knob must get its colour
// from elsewhere. Pixel (10, 10) is the middle of the 20 x 20 knob.
TEST (SwitchButton, KeepsItsColoursInsideAComponentWithAPrivateLookAndFeel)
{
    juce::LookAndFeel_V4 privateLookAndFeel;
    juce::Component holder;
    holder.setLookAndFeel (&privateLookAndFeel);
    SwitchButton sw ("s");
    holder.addAndMakeVisible (sw);
    sw.setBounds (0, 0, 60, 30);
    EXPECT_EQ (paintToImage (sw.knob).getPixelAt (10, 10), juce::Colour (0xffdddddd));
    holder.setLookAndFeel (nullptr);
}

TEST (KavoSlider, ValueTextCountsSignificantDigits)
{
    struct Case
    {
        int decimals;
        double value;
        const char* text;
    };
    const Case cases[] = {
        { 2, 123.456, "1.2e+02 Hz" },
        { 0, 123.456, "123.46 Hz" },
        { 5, 0.5, "0.5 Hz" },
        { 7, 440.0, "440 Hz" },
    };
    for (auto& c : cases)
    {
        KavoSlider slider;
        slider.setTextValueSuffix (" Hz");
        // The number counts significant digits here, not decimal places: 2 turns 123.456 into
        // "1.2e+02". Zero gives five digits, hence "123.46", and trailing zeros are dropped.
        slider.setNumDecimalPlacesToDisplay (c.decimals);
        EXPECT_EQ (slider.getTextFromValue (c.value), c.text);
    }
}

TEST (KavoSlider, SnapsToWholeNumbersTiesToEvenOnlyWhenAsked)
{
    KavoSlider slider;
    EXPECT_DOUBLE_EQ (slider.snapValue (2.5, juce::Slider::absoluteDrag), 2.5);
    slider.snapToIntegers = true;
    // A tie tells the rounding rules apart: 2.5 goes down to 2 and 3.5 up to 4, both even, where
    // rounding halves up would give 3 and 4.
    EXPECT_DOUBLE_EQ (slider.snapValue (2.5, juce::Slider::absoluteDrag), 2.0);
    EXPECT_DOUBLE_EQ (slider.snapValue (3.5, juce::Slider::velocityDrag), 4.0);
    EXPECT_DOUBLE_EQ (slider.snapValue (-1.4, juce::Slider::absoluteDrag), -1.0);
}

TEST (KavoSlider, IncDecButtonsStepByTheirOwnStepOnASliderWithoutAnInterval)
{
    KavoSlider slider (juce::Slider::IncDecButtons, juce::Slider::TextBoxAbove);
    // Set before the buttons are rebuilt below. The range has an interval of 0, which gives the
    // buttons no step of its own.
    slider.incDecStep = 1.0;
    slider.setRange (10.0, 900.0, 0.0);
    slider.setTextBoxStyle (juce::Slider::TextBoxAbove, true, 100, 20); // rebuilds the buttons
    slider.setValue (120.25, juce::dontSendNotification);
    EXPECT_DOUBLE_EQ (slider.getValue(), 120.25); // set values keep their fraction

    // The buttons are private to the slider, so they are found among its children, with the
    // increasing one first.
    std::vector<juce::Button*> buttons;
    for (auto* child : slider.getChildren())
        if (auto* b = dynamic_cast<juce::Button*> (child))
            buttons.push_back (b);
    ASSERT_EQ (buttons.size(), 2u);
    buttons[0]->onClick(); // what a click on "+" runs
    EXPECT_DOUBLE_EQ (slider.getValue(), 121.25);
    buttons[1]->onClick();
    buttons[1]->onClick();
    EXPECT_DOUBLE_EQ (slider.getValue(), 119.25);

    // Snapping rounds the stepped value too, and the range still holds.
    slider.snapToIntegers = true;
    slider.setValue (899.6, juce::dontSendNotification);
    buttons[0]->onClick();
    // 899.6 + 1 = 900.6 rounds to 901, which the upper end of the range brings back to 900.
    EXPECT_DOUBLE_EQ (slider.getValue(), 900.0);
}

TEST (KavoSmiley, FaceBoxFeaturesAndBigSmile)
{
    KavoSmiley smiley;
    smiley.setBounds (0, 0, 100, 50);
    // The face is a square of 40 in the middle: (100 - 40) / 2 = 30 and (50 - 40) / 2 = 5.
    EXPECT_EQ (smiley.faceRect, (juce::Rectangle<float> (30, 5, 40, 40)));
    EXPECT_FALSE (takesClicks (smiley));

    auto image = paintToImage (smiley);
    EXPECT_EQ (image.getPixelAt (50, 40), juce::Colour (0xff00ff33)); // face below the mouth
    EXPECT_EQ (image.getPixelAt (20, 25).getAlpha(), 0);              // beside the face
    EXPECT_EQ (image.getPixelAt (42, 17), juce::Colours::black);      // left eye at (30 + 13.3/1.04 ...)

    // the big smile fills the mouth; the flag alone (no new size) is enough
    const juce::Point<int> insideMouth (50, 32);
    // Read before the flag changes, to show that the ordinary mouth line does not touch this
    // pixel.
    EXPECT_EQ (image.getPixelAt (insideMouth.x, insideMouth.y), juce::Colour (0xff00ff33));
    smiley.openMouth = true;
    image = paintToImage (smiley);
    EXPECT_EQ (image.getPixelAt (insideMouth.x, insideMouth.y), juce::Colours::black);

    smiley.showFeatures = false;
    image = paintToImage (smiley);
    EXPECT_EQ (image.getPixelAt (42, 17), juce::Colour (0xff00ff33));
}

TEST (KavoDrawableButton, ImageBoundsPerLayout)
{
    struct Case
    {
        // An int because the values come from two enums: JUCE's button styles and the extra ones
        // of KavoDrawableButton.
        int style;
        float fraction;
        juce::Rectangle<float> expected; // of a 100 x 50 button, edge indent 3
    };
    const Case cases[] = {
        { juce::DrawableButton::ImageStretched, 0.75f, { 0, 0, 100, 50 } },
        { juce::DrawableButton::ImageFitted, 0.75f, { 3, 3, 94, 44 } },
        { juce::DrawableButton::ImageAboveTextLabel, 0.75f, { 3, 3, 94, 34 } },
        { juce::DrawableButton::ImageOnButtonBackground, 0.5f, { 25, 12, 50, 26 } }, // 12.5 rounds to even
        { KavoDrawableButton::ImageBelowTextLabel, 0.75f, { 3, 15, 94, 32 } },
        { KavoDrawableButton::ImageLeftOfTextLabel, 0.75f, { 3, 3, 69, 44 } },
        { KavoDrawableButton::ImageRightOfTextLabel, 0.75f, { 28, 3, 69, 44 } },
    };
    // The inner width is 100 - 2 x 3 = 94. A label beside the image takes a quarter of the button,
    // 25, which leaves 69 and starts the image at 3 + 25 = 28 when the label is on the left. At
    // fraction 0.5 the height runs from 12.5 to 37.5; rounding both edges to even gives 12 to 38,
    // so 26 instead of 25.
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.style);
        KavoDrawableButton button ("icon", c.style);
        button.imageFraction = c.fraction;
        button.setSize (100, 50);
        EXPECT_EQ (button.getImageBounds(), c.expected);
        EXPECT_EQ (button.getLayoutStyle(), c.style);
    }
}

TEST (KavoDrawableButton, BackgroundDrawingGoesBehindTheButton)
{
    KavoDrawableButton button ("icon", juce::DrawableButton::ImageFitted);
    button.setBounds (0, 0, 40, 40);
    auto background = std::make_unique<juce::DrawableRectangle>();
    background->setRectangle (juce::Parallelogram<float> (juce::Rectangle<float> (0, 0, 10, 10)));
    background->setFill (juce::Colours::red);
    button.backgroundDrawable = std::move (background);
    // The drawing itself is only 10 x 10, so red at (20, 20) shows that it was stretched.
    EXPECT_EQ (paintToImage (button).getPixelAt (20, 20), juce::Colours::red); // stretched over the bounds
}

TEST (DrawableComponent, ShowsItsDrawableInItsOwnCoordinatesAndFollowsChanges)
{
    auto path = std::make_unique<juce::DrawablePath>();
    juce::Path square;
    square.addRectangle (10, 10, 10, 10);
    path->setPath (square);
    path->setFill (juce::Colours::blue);

    auto shown = DrawableComponent::create (std::move (path));
    shown->setBounds (0, 0, 40, 40);
    auto image = paintToImage (*shown);
    // The square keeps its place at 10 to 20 and is not moved to the component's corner.
    EXPECT_EQ (image.getPixelAt (15, 15), juce::Colours::blue);
    EXPECT_EQ (image.getPixelAt (5, 5).getAlpha(), 0);

    // Changing the drawable is enough; the component needs no call to show it at the next paint.
    shown->getDrawableAs<juce::DrawablePath>()->setFill (juce::Colours::green);
    EXPECT_EQ (paintToImage (*shown).getPixelAt (15, 15), juce::Colours::green);

    // a drawable kept by its owner outlives the component that shows it
    juce::DrawableRectangle kept;
    {
        // Given by reference, the drawable becomes a child for as long as the view lives. The view
        // must only remove it when destroyed, not delete it, as it belongs to this test.
        DrawableComponent view (kept);
        EXPECT_EQ (kept.getParentComponent(), &view);
    }
    EXPECT_EQ (kept.getParentComponent(), nullptr);
}
