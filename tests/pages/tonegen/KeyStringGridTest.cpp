/*
 * Tests a grid of string pads: how it lays them out, which pad a touch belongs to, how segments
 * switch and what a pad paints. A recorder listens to the grid and keeps its callbacks as text,
 * while configure() fills the grid's public fields and then rebuilds it, which has to happen
 * before pads are touched or inspected. Touch tests go through a simulated mouse or call the touch
 * methods with an explicit touch index. Painting is checked by reading single pixels from an image
 * of one pad. The string pictures are tested by themselves, and two pages are drawn as screens.
 */
#include "pages/tonegen/KeyStringGrid.h"

#include "pages/tonegen/StringPictures.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"
#include "support/gui/WidgetTestHelpers.h"
#include "widgets/MVXLookAndFeel.h"

#include <gtest/gtest.h>
#include <set>

namespace
{
// Keeps the grid's callbacks in order. Pad events also store the grid's reportingTouch, read
// during the callback because the grid resets it to -1 afterwards; segment events add no touch, so
// the two lists can differ in length.
struct Recorder : KeyStringGridListener
{
    void itemPressed (KeyStringGrid* grid, int pad, const juce::MouseEvent*) override
    {
        events.push_back ("press " + std::to_string (pad));
        touches.push_back (grid->reportingTouch);
    }
    void itemMoved (KeyStringGrid* grid, int from, int to, const juce::MouseEvent*) override
    {
        events.push_back ("move " + std::to_string (from) + ">" + std::to_string (to));
        touches.push_back (grid->reportingTouch);
    }
    void itemReleased (KeyStringGrid* grid, int pad, const juce::MouseEvent*) override
    {
        events.push_back ("release " + std::to_string (pad));
        touches.push_back (grid->reportingTouch);
    }
    void segmentChanged (KeyStringGrid*, int segment) override
    {
        events.push_back ("segment " + std::to_string (segment));
    }
    // Hands out the events and empties the list, so each check sees what came since the last one.
    // The touches are not cleared.
    std::vector<std::string> take() { return std::exchange (events, {}); }
    std::vector<std::string> events;
    std::vector<int> touches; // the touch the grid reported each pad event for
};

using Events = std::vector<std::string>;

/** Sets the grid up as its owner does: pad count, segments with their toggle
    buttons in the segment bar, then a rebuild. No sizes: one unsegmented row. */
void configure (KeyStringGrid& grid, int pads, std::vector<int> sizes = {}, int current = 0)
{
    grid.numPads = pads;
    grid.segmentSizes.clearQuick();
    for (int size : sizes)
        grid.segmentSizes.add (size);
    // With no sizes this is still one segment, since the grid is then a single row.
    grid.numSegments = juce::jmax (1, (int)sizes.size());
    grid.segmentButtons.clear();
    grid.segmentNames.clear();
    for (int i = 0; i < (int)sizes.size(); ++i)
    {
        auto* button = grid.segmentButtons.add (new juce::TextButton (i == 0 ? "Low" : "High"));
        grid.segmentNames.add (button->getButtonText());
        button->setClickingTogglesState (true);
        button->setExplicitFocusOrder (i);
        // Set without notification and before the grid listens, so preparing the buttons is not
        // taken for a user's switch. A current segment out of range leaves every button off.
        button->setToggleState (i == current, juce::dontSendNotification);
        button->setConnectedEdges (i == 0 ? juce::Button::ConnectedOnRight : juce::Button::ConnectedOnLeft);
        button->setColour (juce::TextButton::buttonColourId, juce::Colour (0xb21a1a1a));
        button->setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xe6333333));
        button->setColour (juce::TextButton::textColourOffId, juce::Colour (0xe6ffffff));
        button->setColour (juce::TextButton::textColourOnId, juce::Colour (0xffffff66));
        button->addListener (&grid);
        grid.segmentBar.addAndMakeVisible (button);
    }
    // The segment must be set before the rebuild, which decides from it which pads to show.
    grid.currentSegment = current;
    grid.refreshGrid (true);
}

// Returns pad indices, not positions on screen: the second of two threes gives 3, 4, 5.
std::set<int> visiblePads (const KeyStringGrid& grid)
{
    std::set<int> shown;
    for (int i = 0; i < grid.pads.size(); ++i)
        if (grid.pads[i]->isVisible())
            shown.insert (i);
    return shown;
}

class KeyStringGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Six pads fit this width exactly: 5 for the left margin plus 6 times 51, a pad of 50 and
        // its gap, make 311.
        grid.setSize (311, 300);
        grid.addListener (&recorder);
    }

    /** A mouse event on the grid at a point, for the touch-index entry points. */
    juce::MouseEvent at (float x, float y) { return widgettest::mouseEvent (grid, {}, juce::Point<float> (x, y)); }

    KeyStringGrid grid;
    Recorder recorder;
};

// Checks visibility, the segment bar and exact bounds for plain and segmented rows. Where segments
// and sizes disagree, or the current segment does not exist, the grid falls back to one row of all
// pads without a bar.
TEST_F (KeyStringGridTest, PadsFillTheRowOfTheCurrentSegment)
{
    struct Case
    {
        const char* name;
        int gridWidth, pads;
        std::vector<int> sizes;
        int current;
        // A value above 0 replaces the segment count after configure(), to make it disagree with
        // the number of sizes.
        int segments; // 0: as many as sizes
        std::set<int> shown;
        // The widths agree with (grid width - 5) / shown pads - 1 in whole numbers: 303 / 3 - 1 =
        // 100, 303 / 2 - 1 = 150 and 303 / 6 - 1 = 49. The top is 4 without a bar and 41 below the
        // bar of height 40.
        int padWidth, top;
        bool bar;
    };
    const Case cases[] = {
        { "one row of six", 311, 6, {}, 0, 0, { 0, 1, 2, 3, 4, 5 }, 50, 4, false },
        { "second of two threes", 308, 6, { 3, 3 }, 1, 0, { 3, 4, 5 }, 100, 41, true },
        { "first of a two and a four", 308, 6, { 2, 4 }, 0, 0, { 0, 1 }, 150, 41, true },
        { "two segments but one size", 308, 6, { 6 }, 0, 2, { 0, 1, 2, 3, 4, 5 }, 49, 4, false },
        { "current segment out of range", 308, 6, { 3, 3 }, 2, 0, { 0, 1, 2, 3, 4, 5 }, 49, 4, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        grid.setSize (c.gridWidth, 300);
        configure (grid, c.pads, c.sizes, c.current);
        if (c.segments > 0)
        {
            grid.numSegments = c.segments;
            grid.refreshSizes();
        }
        EXPECT_EQ (visiblePads (grid), c.shown);
        EXPECT_EQ (grid.segmentBar.isVisible(), c.bar);
        const int h = 300 - c.top;
        // Counts shown pads from the left, because the pad index does not give the place: in the
        // second of two threes pad 3 is slot 0 at x = 5 and pad 4 is slot 1 at x = 106.
        int slot = 0;
        for (int i : c.shown)
        {
            const auto& pad = *grid.pads[i];
            EXPECT_EQ (pad.getBounds(), juce::Rectangle<int> (5 + slot++ * (c.padWidth + 1), c.top, c.padWidth, h))
                << "pad " << i;
            EXPECT_EQ (pad.nameLabel.getBounds(), juce::Rectangle<int> (0, 0, c.padWidth, 20));
            EXPECT_EQ (pad.stringImage.getBounds(), juce::Rectangle<int> (5, 20, c.padWidth - 10, h - 20));
            // Half width, centred: the picture's middle is the pad's middle.
            const auto drawn = pad.stringImage.getBounds().toFloat().transformedBy (pad.stringImage.getTransform());
            // The component's bounds stay full size and its transform does the narrowing. For a
            // pad 50 wide the bounds are 40 wide and the drawn picture 20, centred near x = 25.
            EXPECT_FLOAT_EQ (drawn.getWidth(), (float)(c.padWidth - 10) * 0.5f);
            EXPECT_NEAR (drawn.getCentreX(), c.padWidth * 0.5f, 0.5f);
        }
    }

    // The bar of the second case, with its two buttons side by side.
    grid.setSize (308, 300);
    configure (grid, 6, { 3, 3 }, 1);
    // The bar leaves 25 free on both sides of the 308, and its 258 are split into two buttons of
    // 129.
    EXPECT_EQ (grid.segmentBar.getBounds(), juce::Rectangle<int> (25, 0, 258, 40));
    EXPECT_EQ (grid.segmentButtons[1]->getBounds(), juce::Rectangle<int> (129, 0, 129, 40));
    EXPECT_EQ (grid.findTouchPad ({ 10, 100 }), 3) << "the first pad on screen is pad 3";
}

// A touch reports its first pad, then a move whenever it reaches a different pad, then a release.
// Margins and gaps report nothing of their own.
TEST_F (KeyStringGridTest, PressesAndMovesReportOnlyPads)
{
    configure (grid, 6); // pads 50 wide from x = 5, one-pixel gaps: pad 0 is 5..54, pad 1 56..105
    kittest::DesktopMouse mouse (grid);

    // The last pad covers x = 260 to 309, so 310 is just past it.
    for (auto p : { juce::Point<float> (55, 100), { 2, 100 }, { 30, 2 }, { 310, 100 } })
        mouse.click (p); // a gap, the left and top margins, past the last pad
    EXPECT_TRUE (recorder.take().empty());

    mouse.press ({ 30, 100 });
    mouse.moveTo ({ 45, 200 });  // within the pad
    mouse.moveTo ({ 55, 200 });  // into the gap: still on pad 0
    mouse.moveTo ({ 60, 200 });  // onto pad 1
    // Pad 3 covers 158 to 207. The jump over pad 2 gives one event from the last pad held to the
    // new one, with no stop in between.
    mouse.moveTo ({ 200, 200 }); // across to pad 3
    mouse.release ({ 200, 200 });
    EXPECT_EQ (recorder.take(), (Events{ "press 0", "move 0>1", "move 1>3", "release 3" }));
    // The last pad touched is remembered after the release, while the entry for the touch itself
    // is gone.
    EXPECT_EQ (grid.lastTouchedPad, 3);
    EXPECT_TRUE (grid.touchPads.empty());

    // A touch that starts off every pad reports nothing, even once it reaches one.
    mouse.press ({ 55, 100 });
    mouse.moveTo ({ 80, 100 });
    mouse.release ({ 80, 100 });
    EXPECT_TRUE (recorder.take().empty());

    // With no pads at all, a press at a place that was on pad 0 must find nothing.
    configure (grid, 0);
    mouse.click ({ 30, 100 });
    EXPECT_TRUE (recorder.take().empty());
}

// Two touches overlap on one pad, and each must move and release by itself. The x values 80 and 90
// are both on pad 1 and 140 is on pad 2, so lifting touch 0 still releases pad 1 after touch 1 has
// left it.
TEST_F (KeyStringGridTest, EveryTouchKeepsItsOwnPad)
{
    configure (grid, 6);
    grid.touchDown (0, at (80, 100));
    grid.touchDown (1, at (90, 150)); // the same pad, another finger
    grid.touchDrag (1, at (140, 150));
    grid.touchUp (0, at (80, 100));
    grid.touchUp (1, at (140, 150));
    // The finished touch has no pad any more, so this adds no sixth event.
    grid.touchUp (1, at (140, 150)); // a second release of a finished touch
    EXPECT_EQ (recorder.take(), (Events{ "press 1", "press 1", "move 1>2", "release 1", "release 2" }));
    EXPECT_EQ (recorder.touches, (std::vector<int>{ 0, 1, 1, 0, 1 })) << "each event names its own touch";
    EXPECT_EQ (grid.reportingTouch, -1);
}

TEST_F (KeyStringGridTest, SegmentButtonsSwitchTheShownPadsAndTellTheListenersOnce)
{
    grid.setSize (308, 300);
    configure (grid, 6, { 3, 3 }, 1);
    kittest::DesktopMouse mouse (grid);
    // Both points are given in grid coordinates: 25 is the bar's left edge, 60 lies in the first
    // button (0 to 128) and 190 in the second (129 to 257).
    const juce::Point<float> low (25 + 60, 20), high (25 + 190, 20);

    // The buttons toggle when clicked, so this click by itself would turn the shown segment's
    // button off. The grid must keep it on and tell nobody.
    mouse.click (high); // the segment already shown
    EXPECT_TRUE (recorder.take().empty());
    EXPECT_EQ (visiblePads (grid), (std::set<int>{ 3, 4, 5 }));
    EXPECT_TRUE (grid.segmentButtons[1]->getToggleState()) << "its button stays on";

    mouse.click (low);
    // Two buttons change their toggle state here, yet the listeners hear of one switch.
    EXPECT_EQ (recorder.take(), (Events{ "segment 0" }));
    EXPECT_EQ (grid.currentSegment, 0);
    EXPECT_EQ (visiblePads (grid), (std::set<int>{ 0, 1, 2 }));
    EXPECT_TRUE (grid.segmentButtons[0]->getToggleState());
    EXPECT_FALSE (grid.segmentButtons[1]->getToggleState());
    EXPECT_EQ (grid.findTouchPad ({ 10, 100 }), 0);
}

// Paints one pad in each tuning style and samples three heights down its middle. Then it checks
// the selected background and pad numbers that have no pad.
TEST_F (KeyStringGridTest, TuningHighlightAndSoundingBackground)
{
    configure (grid, 6);
    EXPECT_EQ (grid.pads[0]->nameLabel.getText(), "Empty");
    auto& pad = *grid.pads[2];
    const int w = pad.getWidth(), h = pad.getHeight();
    // The height below the name label of 20. For a pad 296 high it is 276, so the samples lie at y
    // = 75, 158 and 241.
    const float inner = (float)(h - 20);
    const juce::Point<int> topBand (w / 2, 20 + (int)(0.2f * inner)), middle (w / 2, 20 + (int)(0.5f * inner)),
        bottomBand (w / 2, h - (int)(0.2f * inner));

    struct Case
    {
        KeyStringGridActiveStyle style;
        // Sharp lights the top, flat the bottom, and in tune all three. The "very" styles light
        // the same band as the plain ones, in farColour instead of nearColour.
        std::array<bool, 3> lit; // top band, middle, bottom band
        juce::Colour colour;
    };
    const Case cases[] = {
        { StyleSharp, { true, false, false }, pad.nearColour },
        { StyleVerySharp, { true, false, false }, pad.farColour },
        { StyleFlat, { false, false, true }, pad.nearColour },
        { StyleVeryFlat, { false, false, true }, pad.farColour },
        { StyleInTune, { true, true, true }, pad.inTuneColour },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int)c.style);
        grid.setActive (c.style, 2);
        const auto image = widgettest::paintToImage (pad);
        // The highlight is painted at 80 percent of the colour's alpha. The comparison allows a
        // difference of 3 for rounding.
        const auto lit = c.colour.withMultipliedAlpha (0.8f);
        const juce::Point<int> points[] = { topBand, middle, bottomBand };
        for (size_t i = 0; i < 3; ++i)
        {
            const auto pixel = image.getPixelAt (points[i].x, points[i].y);
            if (c.lit[i])
                EXPECT_TRUE (widgettest::near (pixel, lit, 3)) << i << ": " << pixel.toDisplayString (true);
            else
                EXPECT_EQ (pixel.getAlpha(), 0) << i;
        }
        // The name has the same colour in all five styles and gets another once the style is
        // cleared.
        EXPECT_EQ (pad.nameLabel.findColour (juce::Label::textColourId).getARGB(), 0xff00ffffu);
    }

    grid.setActive (StyleNone, 2);
    const auto cleared = widgettest::paintToImage (pad);
    EXPECT_EQ (cleared.getPixelAt (middle.x, middle.y).getAlpha(), 0);
    EXPECT_EQ (pad.nameLabel.findColour (juce::Label::textColourId).getARGB(), 0xfff5f5f5u);

    // Sampled near the lower left corner: x = 2 is left of the string image, which starts at x =
    // 5, so the picture can't cover the background there.
    grid.setSelected (true, 2);
    EXPECT_TRUE (
        widgettest::near (widgettest::paintToImage (pad).getPixelAt (2, h - 2), pad.selectedBackgroundColour, 3));
    grid.setSelected (false, 2);
    EXPECT_EQ (widgettest::paintToImage (pad).getPixelAt (2, h - 2).getAlpha(), 0);

    // Pads out of range, also one counted but not yet built, change nothing.
    grid.numPads = 8;
    for (int outside : { -1, 6, 7, 8 })
    {
        grid.setActive (StyleInTune, outside);
        grid.setSelected (true, outside);
    }
    for (auto* p : grid.pads)
    {
        EXPECT_EQ (p->activeStyle, StyleNone);
        EXPECT_FALSE (p->selected);
    }
}

TEST_F (KeyStringGridTest, StringPicturesByKindCode)
{
    // Pairs of kind code and picture number. Codes below the table, such as -4, give picture 1,
    // and codes above 20 give picture 2.
    const std::pair<int, int> kinds[] = { { -4, 1 }, { 0, 1 },  { 3, 1 },  { 4, 2 },  { 5, 2 },  { 6, 3 },
                                          { 7, 4 },  { 8, 4 },  { 9, 5 },  { 10, 5 }, { 11, 1 }, { 12, 1 },
                                          { 13, 6 }, { 14, 6 }, { 15, 7 }, { 16, 7 }, { 17, 8 }, { 18, 8 },
                                          { 19, 9 }, { 20, 9 }, { 21, 2 }, { 99, 2 } };
    for (auto [code, picture] : kinds)
        EXPECT_EQ (StringPictures::pictureForStringKind (code), picture) << "code " << code;

    // Nine different pictures, each a string down the middle on a clear ground.
    std::set<juce::uint32> middles;
    for (int picture = 1; picture <= StringPictures::numPictures; ++picture)
    {
        const auto image = StringPictures::get (picture);
        // Stops here if the size is wrong, because the pixel reads below depend on it.
        ASSERT_EQ (image.getBounds(), juce::Rectangle<int> (StringPictures::width, StringPictures::height));
        EXPECT_EQ (image.getPixelAt (1, 500).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (StringPictures::width / 2, 500).getAlpha(), 255);
        // Folds row 500 into one number, with unsigned overflow wrapping. Equal rows give equal
        // numbers, so as many different numbers as pictures proves that no two rows are the same.
        juce::uint32 signature = 0;
        for (int x = 0; x < StringPictures::width; ++x)
            signature = signature * 31 + image.getPixelAt (x, 500).getARGB();
        middles.insert (signature);
    }
    EXPECT_EQ (middles.size(), (size_t)StringPictures::numPictures);
    // Picture 0 lies outside the range from 1 and gives the same pixel as picture 1.
    EXPECT_EQ (StringPictures::get (0).getPixelAt (20, 500), StringPictures::get (1).getPixelAt (20, 500));
}

/** The grid as its page lays it out and names its pads. */
struct GridOnPage : juce::Component
{
    GridOnPage() { addAndMakeVisible (grid); }
    void resized() override
    {
        grid.setBounds (getLocalBounds());
        // The rebuild comes before the names and pictures, which are set on the pads it leaves in
        // place.
        grid.refreshGrid (true);
        const char* names[] = { "E2", "A2", "D3", "G3", "B3", "E4" };
        // Through pictureForStringKind, 4 gives picture 2 for the three low strings and 0 gives
        // picture 1 for the three high ones.
        const int kinds[] = { 4, 4, 4, 0, 0, 0 };
        for (int i = 0; i < grid.pads.size(); ++i)
        {
            grid.pads[i]->nameLabel.setText (names[i % 6], juce::dontSendNotification);
            grid.pads[i]->stringImage.setImage (
                StringPictures::get (StringPictures::pictureForStringKind (kinds[i % 6])));
        }
    }
    KeyStringGrid grid;
};

TEST_F (KeyStringGridTest, Screens)
{
    // Declared outside both blocks, so it outlives the pages that use it.
    MVXLookAndFeel lookAndFeel;
    const juce::Colour pageGround (0xff141414);
    {
        GridOnPage page;
        page.setLookAndFeel (&lookAndFeel);
        configure (page.grid, 6);
        // Sizing the page runs resized(), which rebuilds the grid. It therefore follows
        // configure(), and the selection and tuning marks follow it.
        page.setSize (420, 320);
        page.grid.setSelected (true, 1);
        page.grid.setActive (StyleSharp, 1);
        page.grid.setActive (StyleInTune, 3);
        page.grid.setActive (StyleVeryFlat, 5);
        widgettest::writeScreen (page, 420, 320, "KeyStringGrid-plain", pageGround);
        page.setLookAndFeel (nullptr);
    }
    {
        GridOnPage page;
        page.setLookAndFeel (&lookAndFeel);
        configure (page.grid, 6, { 3, 3 }, 1);
        page.setSize (420, 320);
        // Segment 1 shows pads 3 to 5, so pad 4 is the middle one on this screen.
        page.grid.setSelected (true, 4);
        page.grid.setActive (StyleFlat, 4);
        widgettest::writeScreen (page, 420, 320, "KeyStringGrid-segmented", pageGround);
        page.setLookAndFeel (nullptr);
    }
}
} // namespace
