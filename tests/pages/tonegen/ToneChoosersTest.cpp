// The interval chooser, the play-type chooser with its icons, and their screens.
#include "ToneGenTestSupport.h"
#include "model/MeterSubdivInfo.h"
#include "pages/tonegen/IntervalChooser.h"
#include "pages/tonegen/TonePlayTypeChooser.h"
#include "pages/tonegen/TonePlayTypeIcons.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"
#include "support/gui/WidgetTestHelpers.h"
#include "widgets/MVXLookAndFeel.h"

using namespace tonegentest;

namespace
{
// Keeps the reports in order with the chooser that sent them, so a test can check the sender and
// the slot as well as the interval.
struct IntervalCalls : IntervalChooser::Listener
{
    void intervalChooserChanged (IntervalChooser* c, int slot, int interval) override
    {
        calls.push_back ({ c, slot, interval });
    }
    struct Call
    {
        IntervalChooser* chooser;
        int slot, interval;
        // Comparing whole vectors of calls with EXPECT_EQ needs this operator.
        bool operator== (const Call&) const = default;
    };
    std::vector<Call> calls;
};

// The row is all that the chooser reports besides itself, and repeated rows are kept as separate
// entries.
struct PlayTypeCalls : TonePlayTypeChooser::Listener
{
    void tonePlayChooserChanged (TonePlayTypeChooser*, int row) override { rows.push_back (row); }
    std::vector<int> rows;
};

class ToneChoosers : public ToneGenTest
{
protected:
    // The look-and-feel and the catalogue must be in place before a test builds a chooser.
    ToneChoosers()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        state().meterSubdivInfo = new MeterSubdivInfo(); // deleted by the controller
        // The interval chooser takes its rows from this catalogue.
        state().meterSubdivInfo->initMeterInfo();
    }
    // The body runs before the members are destroyed, so the default look-and-feel is taken back
    // while the object still exists.
    ~ToneChoosers() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    /** Opens the chooser as the sound page does. */
    void open (IntervalChooser& chooser, int slot, int interval)
    {
        // The order matters: the listener comes first so that a report made while opening would be
        // caught, the rows are loaded before one can be selected, and updateSelectedState comes
        // last because it reads the interval.
        chooser.setSize (70, 250);
        chooser.addListener (&intervalCalls);
        chooser.refreshData();
        chooser.slot = slot;
        chooser.interval = interval;
        chooser.updateSelectedState();
    }

    MVXLookAndFeel lookAndFeel;
    IntervalCalls intervalCalls;
};
} // namespace

// The rows run from -12 to 12 semitones, so row = interval + 12: 7 selects row 19. Intervals of 13
// and -13 fall outside the 25 rows and select none.
TEST_F (ToneChoosers, IntervalChooserSelectsTheOpenersIntervalWithoutReportingIt)
{
    struct Case
    {
        int interval, selectedRow;
    };
    for (const auto& c :
         { Case{ 0, 12 }, Case{ -12, 0 }, Case{ 12, 24 }, Case{ 7, 19 }, Case{ 13, -1 }, Case{ -13, -1 } })
    {
        IntervalChooser chooser;
        open (chooser, 1, c.interval);
        EXPECT_EQ (chooser.listBox.getSelectedRow(), c.selectedRow) << c.interval;
        // The remembered row must follow the selection, because it is what tells a new choice from
        // the one already made.
        EXPECT_EQ (chooser.lastSelectedRow, c.selectedRow) << c.interval;
    }
    // Re-opening onto another interval, then onto none, reports nothing either.
    IntervalChooser chooser;
    open (chooser, 0, 3);
    // An interval of 20 would be row 32, so the earlier selection of row 15 has to be cleared
    // rather than left standing.
    chooser.interval = 20;
    chooser.updateSelectedState();
    EXPECT_EQ (chooser.listBox.getSelectedRow(), -1);
    EXPECT_TRUE (intervalCalls.calls.empty());
    // Row 12 is interval 0; row 25 is one past the end and gives an empty name.
    EXPECT_EQ (chooser.getNameForRow (12), "U");
    EXPECT_EQ (chooser.getNameForRow (25), "");
}

TEST_F (ToneChoosers, IntervalChooserReportsANewRowOnce)
{
    IntervalChooser chooser;
    open (chooser, 2, 0);
    kittest::clickRow (chooser.listBox, 12); // the row already chosen
    EXPECT_TRUE (intervalCalls.calls.empty());

    // The list is 250 px high and may not show row 15, and a click can only land on a row that is
    // on screen.
    chooser.listBox.scrollToEnsureRowIsOnscreen (15);
    kittest::clickRow (chooser.listBox, 15);
    // Row 15 is reported as interval 15 - 12 = 3, together with slot 2 from the opening.
    EXPECT_EQ (intervalCalls.calls, (std::vector<IntervalCalls::Call>{ { &chooser, 2, 3 } }));
    EXPECT_EQ (chooser.interval, 3);
    kittest::clickRow (chooser.listBox, 15);
    EXPECT_EQ (intervalCalls.calls.size(), 1u) << "choosing it again is no change";

    chooser.listBox.deselectAllRows(); // the list reports a cleared selection as row -1
    // Row -1 would work out as interval -13, so it must be ignored and not passed on.
    EXPECT_EQ (intervalCalls.calls.size(), 1u);
}

TEST_F (ToneChoosers, IntervalChooserIsEmptyWithoutTheCatalogue)
{
    // The pointer is cleared as well, both as the condition under test and so that the controller
    // does not delete the catalogue again.
    delete state().meterSubdivInfo;
    state().meterSubdivInfo = nullptr;
    IntervalChooser chooser;
    open (chooser, 0, 0);
    EXPECT_EQ (chooser.getNumRows(), 0);
    EXPECT_EQ (chooser.getNameForRow (0), "");
    EXPECT_TRUE (intervalCalls.calls.empty());
}

// Play types 1 and 2 share the third row, and type 3 takes the second. Going back from row 2 gives
// type 2, so type 1 does not survive the round trip.
TEST_F (ToneChoosers, PlayTypeChooserMarksTheActiveTypesRowAndReportsEveryClick)
{
    struct Case
    {
        int playType, currentRow;
    };
    for (const auto& c : { Case{ 0, 0 }, Case{ 1, 2 }, Case{ 2, 2 }, Case{ 3, 1 } })
    {
        // The chooser reads the play type as it is built, so the setting has to come first.
        config().tone_play_type = c.playType;
        TonePlayTypeChooser chooser;
        EXPECT_EQ (chooser.currentRow, c.currentRow) << c.playType;
        EXPECT_EQ (TonePlayTypeChooser::rowForPlayType (c.playType), c.currentRow);
        EXPECT_EQ (TonePlayTypeChooser::playTypeForRow (c.currentRow), c.playType == 1 ? 2 : c.playType);
    }

    config().tone_play_type = 2;
    TonePlayTypeChooser chooser;
    EXPECT_EQ (chooser.getBounds(), juce::Rectangle<int> (0, 0, 165, 138));
    EXPECT_EQ (chooser.getNumRows(), 3);
    EXPECT_EQ (chooser.getNameForRow (1), "Pitch Grid");
    EXPECT_EQ (chooser.getNameForRow (3), "");
    PlayTypeCalls calls;
    chooser.addListener (&calls);
    // Unlike the interval chooser, this one reports a click on the row already chosen.
    for (int row : { 2, 0, 0, 2 })
        kittest::clickRow (chooser.listBox, row);
    EXPECT_EQ (calls.rows, (std::vector<int>{ 2, 0, 0, 2 })) << "the current row and a repeated row too";

    // The current row's name is drawn in its own colour.
    const auto image = widgettest::paintToImage (chooser);
    // Looks for one matching pixel in a row 44 px high, between x 50 and 159. The tolerance of 12
    // allows for rounding where the text is blended.
    auto hasColour = [&image] (int top, juce::Colour colour)
    {
        for (int y = top; y < top + 44; ++y)
            for (int x = 50; x < 160; ++x)
                if (widgettest::near (image.getPixelAt (x, y), colour, 12))
                    return true;
        return false;
    };
    // The text colour is laid over the background first, because the image holds the blended
    // result and not the colour as it was set.
    const auto current = juce::Colour (0xff1a1a1a).overlaidWith (chooser.currentRowTextColour);
    EXPECT_FALSE (hasColour (2, current));
    // The third row starts two rows of 44 px below the first, which begins at y 2.
    EXPECT_TRUE (hasColour (2 + 88, current)) << "Keyboard, the third row";
}

TEST_F (ToneChoosers, PlayTypeIconsAreDrawnAtTheirTabSizes)
{
    struct Case
    {
        int playType, width, height;
    };
    for (const auto& c : { Case{ 0, 70, 70 }, Case{ 1, 60, 60 }, Case{ 2, 60, 60 }, Case{ 3, 70, 66 } })
    {
        const auto icon = TonePlayTypeIcons::createIcon (c.playType);
        ASSERT_TRUE (icon.isValid()) << c.playType;
        EXPECT_EQ (icon.getBounds(), juce::Rectangle<int> (c.width, c.height));
        int inked = 0, other = 0;
        for (int y = 0; y < icon.getHeight(); ++y)
            for (int x = 0; x < icon.getWidth(); ++x)
            {
                const auto p = icon.getPixelAt (x, y);
                // Pixels more than half opaque count as drawn. A 70 x 70 icon needs over 490 of
                // them, which rules out an image that is valid but nearly blank.
                inked += p.getAlpha() > 128 ? 1 : 0;
                // Very faint pixels are left out because their colour is imprecise at low alpha.
                // For the others even the lowest channel must be near white, so a tint in one
                // channel is enough to fail.
                other += p.getAlpha() > 16 && juce::jmin (p.getRed(), p.getGreen(), p.getBlue()) < 245 ? 1 : 0;
            }
        EXPECT_GT (inked, icon.getWidth() * icon.getHeight() / 10) << c.playType;
        EXPECT_EQ (other, 0) << "white on transparent, tinted by its users";
    }
    // The types end at 3, and a type beyond them gives an invalid image instead of a blank one.
    EXPECT_FALSE (TonePlayTypeIcons::createIcon (4).isValid());
}

TEST_F (ToneChoosers, Screens)
{
    IntervalChooser intervals;
    open (intervals, 0, 7);
    widgettest::writeScreen (intervals, 70, 250, "interval-chooser");

    // One chooser for each current row, stacked.
    juce::Component stack;
    // Declared after the stack, so the choosers are destroyed first and leave it while it still
    // exists.
    std::vector<std::unique_ptr<TonePlayTypeChooser>> choosers;
    for (int playType : { 0, 3, 2 })
    {
        config().tone_play_type = playType;
        auto& chooser = *choosers.emplace_back (std::make_unique<TonePlayTypeChooser>());
        // The size already counts the chooser just added, so the three land at y 0, 138 and 276.
        chooser.setTopLeftPosition (0, 138 * ((int)choosers.size() - 1));
        stack.addAndMakeVisible (chooser);
    }
    // Row 0 is selected in the chooser whose current row is 1, so the picture shows both markings
    // at once.
    choosers[1]->listBox.selectRow (0); // a row the user has pressed
    widgettest::writeScreen (stack, 165, 3 * 138, "tone-play-type-chooser");

    // The four icons at their own sizes, as the tab bar gets them.
    struct Icons : juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colour (0xff1a1a1a));
            // The icons start at x 10, 90, 170 and 250; the last is 70 wide and ends at 320, which
            // leaves a margin of 10 in the picture's 330.
            for (int type = 0; type < 4; ++type)
                g.drawImageAt (TonePlayTypeIcons::createIcon (type), 10 + 80 * type, 10);
        }
    } icons;
    widgettest::writeScreen (icons, 330, 90, "tone-play-type-icons");
}
