/*
 * Checks the colours, rectangles and pixels that MVXLookAndFeel produces. Some tests call a
 * drawing or layout method directly, while others install the look-and-feel on a real JUCE
 * component, paint that into an off-screen image and read single pixels back. Each test builds its
 * own look-and-feel before the component that uses it and detaches it with setLookAndFeel
 * (nullptr) before both go out of scope. Sizes are small and fixed, so each expected coordinate
 * can be worked out by hand from the bounds set in the test.
 */
#include "support/gui/WidgetTestHelpers.h"
#include "widgets/KavoDrawableButton.h"
#include "widgets/MVXLookAndFeel.h"

#include <gtest/gtest.h>

using namespace widgettest;

namespace
{
// Notes the rectangle the toggle button drawing hands to drawTickBox. It then forwards to the real
// method, because the test reads the painted pixels as well as the rectangle.
struct TickBoxRecorder : MVXLookAndFeel
{
    void drawTickBox (juce::Graphics& g, juce::Component& c, float x, float y, float w, float h, bool ticked,
                      bool enabled, bool over, bool down) override
    {
        box = { x, y, w, h };
        MVXLookAndFeel::drawTickBox (g, c, x, y, w, h, ticked, enabled, over, down);
    }
    // Holds the latest call only, and stays empty until a toggle button has been painted.
    juce::Rectangle<float> box;
};

// Gives an ARGB image in plain memory. With the default fill, an alpha of 0 at a pixel afterwards
// means that nothing was drawn there.
juce::Image blank (int w, int h, juce::Colour fill = juce::Colours::transparentBlack)
{
    juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    image.clear (image.getBounds(), fill);
    return image;
}
} // namespace

TEST (MVXLookAndFeelDrawing, ColourTableAndScheme)
{
    MVXLookAndFeel lf;
    EXPECT_EQ (lf.findColour (juce::TextButton::buttonColourId), juce::Colour (0xb2262626));
    EXPECT_EQ (lf.findColour (juce::Slider::thumbColourId), juce::Colour (0xe61a6699));
    EXPECT_EQ (lf.findColour (MVXLookAndFeel::drawableDownColourId), juce::Colour (0x4ccccccc));
    // the scheme's two late changes do not reach the ids filled from it
    EXPECT_EQ (lf.getCurrentColourScheme().getUIColour (juce::LookAndFeel_V4::ColourScheme::widgetBackground),
               juce::Colour (0xff1a1a1a));
    // 0xff323e44 is the window background of JUCE's stock dark scheme. LookAndFeel_V4 copies
    // scheme colours into the colour ids when it is constructed or given a whole new scheme, so a
    // single UI colour changed afterwards leaves the ids as they were.
    EXPECT_EQ (lf.findColour (juce::ResizableWindow::backgroundColourId), juce::Colour (0xff323e44));
}

TEST (MVXLookAndFeelDrawing, ToggleButtonTickBoxAndTick)
{
    TickBoxRecorder lf;
    juce::ToggleButton toggle ("Remember");
    toggle.setLookAndFeel (&lf);
    toggle.setBounds (0, 0, 200, 40);
    toggle.setToggleState (true, juce::dontSendNotification);

    auto image = paintToImage (toggle);
    // The box is centred in the height of 40: (40 - 16.5) / 2 = 11.75.
    EXPECT_EQ (lf.box, (juce::Rectangle<float> (4.0f, 11.75f, 16.5f, 16.5f)));
    // the outline in the focused-outline colour on the box's left edge, the
    // tick in the tick colour inside the box
    EXPECT_GT (image.getPixelAt (4, 20).getAlpha(), 0x60);
    // The tick is an antialiased shape, so the test searches the inside of the box for one pixel
    // close to the full tick colour instead of relying on a fixed position.
    bool tickColourFound = false;
    for (int x = 6; x < 18 && !tickColourFound; ++x)
        for (int y = 12; y < 27 && !tickColourFound; ++y)
            tickColourFound = near (image.getPixelAt (x, y), juce::Colour (0xff66ccff), 8);
    EXPECT_TRUE (tickColourFound);

    // The same area is searched again, but now no pixel may come near the enabled colour: a
    // disabled toggle has to draw its tick differently or not at all.
    toggle.setEnabled (false);
    image = paintToImage (toggle);
    for (int x = 6; x < 18; ++x)
        for (int y = 12; y < 27; ++y)
            EXPECT_FALSE (near (image.getPixelAt (x, y), juce::Colour (0xff66ccff), 8));
    toggle.setLookAndFeel (nullptr);
}

TEST (MVXLookAndFeelDrawing, CallOutBackgroundFillStrokeAndCachedShadow)
{
    MVXLookAndFeel lf;
    juce::Component content;
    content.setSize (100, 60);
    juce::Component parent;
    parent.setBounds (0, 0, 400, 400);
    // The box supplies the component and the image size only; the outline drawn below is the
    // hand-made path, covering x 20 to 80 and y 20 to 60. Content and parent are declared first
    // because the box refers to both and must be destroyed before them.
    juce::CallOutBox box (content, { 150, 20, 20, 20 }, &parent);

    juce::Path path;
    path.addRectangle (20.0f, 20.0f, 60.0f, 40.0f);
    // Passed by reference: the first call fills it with the shadow, and later calls are expected
    // to reuse it.
    juce::Image cached;
    auto image = blank (box.getWidth(), box.getHeight());
    {
        juce::Graphics g (image);
        lf.drawCallOutBoxBackground (box, g, path, cached);
    }
    EXPECT_EQ (image.getPixelAt (50, 40), juce::Colour (0xff1a1a1a));
    // the 1-pixel edge: 0xcc4c4c4c over the fill inside, over the shadow outside
    auto edge = image.getPixelAt (50, 19);
    // Only a lower bound, since the edge is translucent and the shadow beneath it darkens the
    // result.
    EXPECT_GT (edge.getRed(), 0x30);
    EXPECT_GT (image.getPixelAt (50, 64).getAlpha(), 0); // the shadow below the path

    ASSERT_TRUE (cached.isValid());
    // The address of the pixel memory identifies the rendered shadow. A second rendering into a
    // new image would give another address even if its pixels were equal, so comparing pixels
    // would not show whether the cache was used.
    const auto* shadowPixels = juce::Image::BitmapData (cached, juce::Image::BitmapData::readOnly).data;
    {
        juce::Graphics g (image);
        lf.drawCallOutBoxBackground (box, g, path, cached);
    }
    EXPECT_EQ (juce::Image::BitmapData (cached, juce::Image::BitmapData::readOnly).data, shadowPixels);
}

TEST (MVXLookAndFeelDrawing, SliderPopupAndTextBoxFollowTheStyle)
{
    MVXLookAndFeel lf;
    juce::Component screen;
    // At position 0, 0 the slider's y is the same in its parent and in the top-level component.
    screen.setBounds (0, 0, 400, 400);
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight);
    slider.setLookAndFeel (&lf);
    screen.addAndMakeVisible (slider);

    slider.setBounds (10, 59, 100, 20);
    // These two positions pin the limit: at y = 59 there is too little room above and the popup
    // goes below, at y = 60 it goes above.
    EXPECT_EQ (lf.getSliderPopupPlacement (slider), juce::BubbleComponent::below);
    slider.setBounds (10, 60, 100, 20);
    EXPECT_EQ (lf.getSliderPopupPlacement (slider), juce::BubbleComponent::above);

    // createSliderTextBox returns a new label that the caller owns.
    std::unique_ptr<juce::Label> box (lf.createSliderTextBox (slider));
    EXPECT_EQ (box->getJustificationType(), juce::Justification::centredRight);
    EXPECT_EQ (slider.findColour (juce::Slider::textBoxOutlineColourId), juce::Colour (0x804c4c4c));

    juce::Slider bar (juce::Slider::LinearBarVertical, juce::Slider::TextBoxAbove);
    // Setting the look-and-feel makes a slider rebuild its text box through it, so no direct
    // createSliderTextBox call is needed here. The same colour id gives another result than for
    // the slider above, so the outline colour depends on the slider's style and not on the colour
    // table alone.
    bar.setLookAndFeel (&lf);
    EXPECT_TRUE (bar.findColour (juce::Slider::textBoxOutlineColourId).isTransparent());
    bar.setLookAndFeel (nullptr);
    slider.setLookAndFeel (nullptr);
}

// With the box on the right, 200 - 60 leaves 140, and a thumb radius of 30 off each end leaves 80
// starting at x = 30. With the box above, the width is 200 - 60 = 140 and the height 40 - 20 = 20.
// Bars and rotary sliders have no thumb inset: a bar loses one pixel on each side, and a rotary
// slider only the height of its text box.
TEST (MVXLookAndFeelDrawing, SliderLayout)
{
    MVXLookAndFeel lf;
    struct Case
    {
        juce::Slider::SliderStyle style;
        juce::Slider::TextEntryBoxPosition position;
        juce::Rectangle<int> textBox, sliderArea;
    };
    // 200 x 40 sliders with a 60 x 20 text box; the thumb radius is min(30, 0.8 x 40) = 30
    const Case cases[] = {
        { juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight, { 140, 10, 60, 20 }, { 30, 0, 80, 40 } },
        { juce::Slider::LinearHorizontal, juce::Slider::TextBoxAbove, { 70, 0, 60, 20 }, { 30, 20, 140, 20 } },
        { juce::Slider::LinearBar, juce::Slider::TextBoxAbove, { 0, 3, 200, 34 }, { 1, 1, 198, 38 } },
        { juce::Slider::LinearBar, juce::Slider::TextBoxRight, { 0, 0, 200, 40 }, { 1, 1, 198, 38 } },
        { juce::Slider::Rotary, juce::Slider::TextBoxBelow, { 70, 20, 60, 20 }, { 0, 0, 200, 20 } },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String ((int)c.style) + " " + juce::String ((int)c.position));
        juce::Slider slider (c.style, c.position);
        slider.setTextBoxStyle (c.position, false, 60, 20);
        slider.setSize (200, 40);
        // The layout is asked for directly, so the slider does not need this look-and-feel
        // installed.
        auto layout = lf.getSliderLayout (slider);
        EXPECT_EQ (layout.textBoxBounds, c.textBox);
        EXPECT_EQ (layout.sliderBounds, c.sliderArea);
    }
}

TEST (MVXLookAndFeelDrawing, LabelCornersAndTransparentBackground)
{
    MVXLookAndFeel lf;
    juce::Label label ({}, "");
    label.setLookAndFeel (&lf);
    label.setBounds (0, 0, 60, 30);

    // transparent background and outline: nothing but (here no) text
    auto image = paintToImage (label);
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (30, 15).getAlpha(), 0);

    label.setColour (juce::Label::backgroundColourId, juce::Colours::red);
    image = paintToImage (label);
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0); // rounded corner
    EXPECT_EQ (image.getPixelAt (30, 15), juce::Colours::red);

    // The corner size is read at each paint, so changing it on an installed look-and-feel is
    // enough. With square corners the outline reaches pixel (0, 0), and the fill at (1, 1) shows
    // that it is one pixel wide.
    lf.labelCornerSize = 0.0f;
    label.setColour (juce::Label::outlineColourId, juce::Colours::white);
    image = paintToImage (label);
    EXPECT_EQ (image.getPixelAt (0, 0), juce::Colours::white);
    EXPECT_EQ (image.getPixelAt (1, 1), juce::Colours::red);
    label.setLookAndFeel (nullptr);
}

// The line belongs on the side where the bar meets its content. In a 40 x 20 bar that is the
// bottom row, y = 19, for tabs at the top, and the right-hand column, x = 39, for tabs at the
// left. The opposite side must stay untouched.
TEST (MVXLookAndFeelDrawing, TabLineFacesTheContent)
{
    MVXLookAndFeel lf;
    struct Case
    {
        juce::TabbedButtonBar::Orientation orientation;
        juce::Point<int> lit, dark;
    };
    const Case cases[] = {
        { juce::TabbedButtonBar::TabsAtTop, { 10, 19 }, { 10, 0 } },
        { juce::TabbedButtonBar::TabsAtBottom, { 10, 0 }, { 10, 19 } },
        { juce::TabbedButtonBar::TabsAtLeft, { 39, 10 }, { 0, 10 } },
        { juce::TabbedButtonBar::TabsAtRight, { 0, 10 }, { 39, 10 } },
    };
    for (auto& c : cases)
    {
        juce::TabbedButtonBar bar (c.orientation);
        bar.setLookAndFeel (&lf);
        // A fresh image for each orientation, or the line of the case before would still be there
        // at the dark point.
        auto image = blank (40, 20);
        juce::Graphics g (image);
        lf.drawTabAreaBehindFrontButton (bar, g, 40, 20);
        EXPECT_TRUE (
            near (image.getPixelAt (c.lit.x, c.lit.y), juce::Colour (0x804c4c4c))); // premultiplied storage rounds
        EXPECT_EQ (image.getPixelAt (c.dark.x, c.dark.y).getAlpha(), 0);
        bar.setLookAndFeel (nullptr);
    }
}

TEST (MVXLookAndFeelDrawing, TabTextLongerThanItsTabIsNarrowedNotCut)
{
    MVXLookAndFeel lf;
    juce::TabbedButtonBar bar (juce::TabbedButtonBar::TabsAtBottom);
    bar.setLookAndFeel (&lf);
    // A low minimum scale lets the bar squeeze the tab into its 60 pixels; otherwise JUCE may move
    // a tab that does not fit into its extra-tabs menu.
    bar.setMinimumTabScaleFactor (0.1);
    bar.addTab ("Personalizado", juce::Colours::black, 0);
    bar.setBounds (0, 0, 60, 50);
    const auto image = paintToImage (bar);

    // Ink lies inside the tab, clear of both its ends.
    int inkColumns = 0;
    for (int x = 0; x < image.getWidth(); ++x)
    {
        bool ink = false;
        for (int y = 0; y < image.getHeight(); ++y)
            ink = ink || image.getPixelAt (x, y).getBrightness() > 0.4f;
        if (x < 2 || x >= 58)
            EXPECT_FALSE (ink) << "column " << x;
        inkColumns += ink ? 1 : 0;
    }
    // Without this the test would also pass with no text at all; the name has to fill more than
    // half of the tab's width.
    EXPECT_GT (inkColumns, 30);
    bar.setLookAndFeel (nullptr);
}

TEST (MVXLookAndFeelDrawing, TabTextKeepsBelowTheIconBandOfItsButton)
{
    MVXLookAndFeel lf;
    juce::TabbedButtonBar bar (juce::TabbedButtonBar::TabsAtBottom);
    bar.setLookAndFeel (&lf);
    bar.setMinimumTabScaleFactor (0.1);
    bar.addTab ("Tuner", juce::Colours::black, 0);
    bar.setBounds (0, 0, 70, 50);
    auto& button = *bar.getTabButton (0);
    EXPECT_EQ (MVXLookAndFeel::getTabTextArea (button), button.getTextArea()) << "no band, the whole area";

    // The band height is read from the button's properties whenever the text area is asked for, so
    // setting it after the layout still affects the next paint.
    button.getProperties().set (MVXLookAndFeel::tabIconBandProperty, 33);
    EXPECT_EQ (MVXLookAndFeel::getTabTextArea (button), button.getTextArea().withTrimmedTop (33));
    const auto image = paintToImage (bar);
    // Rows run from top up to but not including bottom, so (2, 33) covers 31 rows.
    auto inkInRows = [&image] (int top, int bottom)
    {
        return widgettest::anyPixel (image, { 0, top, image.getWidth(), bottom - top },
                                     [] (juce::Colour c) { return c.getBrightness() > 0.4f; });
    };
    EXPECT_FALSE (inkInRows (2, 33)) << "the band is left to the icon (below the front tab's line)";
    EXPECT_TRUE (inkInRows (33, 50));
    bar.setLookAndFeel (nullptr);
}

TEST (MVXLookAndFeelDrawing, DisabledIconButtonDimsItsLabelButKeepsTheOverlay)
{
    MVXLookAndFeel lf;
    KavoDrawableButton button ("Metronome", KavoDrawableButton::ImageLeftOfTextLabel);
    button.setLookAndFeel (&lf);
    button.setBounds (0, 0, 60, 30);
    button.setColour (juce::DrawableButton::textColourId, juce::Colours::white);
    button.setColour (juce::DrawableButton::backgroundColourId, juce::Colours::black);

    // brightest label pixel of the right-hand label band, which is max(20, 15) wide
    auto brightest = [] (const juce::Image& image)
    {
        int best = 0;
        for (int x = 36; x < 56; ++x)
            for (int y = 1; y < 29; ++y)
                best = juce::jmax (best, (int)image.getPixelAt (x, y).getRed());
        return best;
    };
    auto enabled = brightest (paintToImage (button));
    button.setEnabled (false);
    auto disabled = brightest (paintToImage (button));
    EXPECT_GT (enabled, 0xc0);
    // White text on black makes the red channel a direct measure of the text's opacity. If the
    // enabled label reaches 255, the disabled one must lie within 12 of 102.
    EXPECT_NEAR (disabled, enabled * 0.4, 12);
    // A second paint gives the same brightness, so the dimming does not build up from paint to
    // paint.
    EXPECT_EQ (brightest (paintToImage (button)), disabled);
    for (int x = 0; x < 36; ++x)
        EXPECT_LT (paintToImage (button).getPixelAt (x, 15).getRed(), 0x20) << x; // no text left of the band

    auto image = blank (60, 30);
    {
        juce::Graphics g (image);
        // Drawn directly to pass "mouse over" without a real mouse. The button is still disabled,
        // yet the overlay has its full strength: 0x14 of 255 times 0xcc is about 16 on black. The
        // pixel read lies left of the label band, which starts at x = 36.
        lf.drawDrawableButton (g, button, true, false);
    }
    EXPECT_EQ (image.getPixelAt (30, 15), juce::Colours::black.overlaidWith (juce::Colour (0x14cccccc)));
    button.setLookAndFeel (nullptr);
}
