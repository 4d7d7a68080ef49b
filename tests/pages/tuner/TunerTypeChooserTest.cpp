// The tuner type chooser: its rows and icons, which row is drawn as the tuner in
// use, and the taps it reports.
#include "pages/tuner/TunerTypeChooser.h"

#include "state/AppState.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"
#include "support/gui/WidgetTestHelpers.h"
#include "widgets/MVXLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
// Every test begins and ends without an AppState instance, so a config value set in one test
// cannot reach the next; config() creates the new instance on first use.
class TunerTypeChooserTest : public ::testing::Test
{
protected:
    TunerTypeChooserTest()
    {
        AppState::deleteInstance();
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    }
    ~TunerTypeChooserTest() override
    {
        // This body runs before the members are destroyed, so the default look and feel is reset
        // while lookAndFeel still exists. Without it the global default would point at a destroyed
        // object.
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        AppState::deleteInstance();
    }

    static MVConfig& config() { return AppState::getInstance()->config; }

    /** Whether some pixel of the row's text part has that colour (over the list's background). */
    static bool rowShows (const juce::Image& image, int row, juce::Colour colour)
    {
        // The offset of 2 is the list's own position in the chooser. With the 44 pixel rows that
        // the icon check assumes, row 0 covers y 2 to 46 and row 1 covers 46 to 90.
        const juce::Rectangle<int> text (50, 2 + row * TunerTypeChooser::rowHeight, 110, TunerTypeChooser::rowHeight);
        // The row colours are translucent, so they are blended over the background before
        // comparing. White at alpha 0xcc over 0x1a gives about 209 per channel, not 255.
        const auto drawn = juce::Colour (0xff1a1a1a).overlaidWith (colour);
        return widgettest::anyPixel (image, text, [&] (juce::Colour c) { return widgettest::near (c, drawn, 12); });
    }

    MVXLookAndFeel lookAndFeel;
};

// Keeps the reported rows in order of arrival, repeats included.
struct RowCalls : TunerTypeChooser::Listener
{
    void tunerTypeChooserChanged (TunerTypeChooser*, int row) override { rows.push_back (row); }
    std::vector<int> rows;
};
} // namespace

TEST_F (TunerTypeChooserTest, TheTunerInUseIsDrawnInTheCurrentRowColour)
{
    const juce::Colour current (0xe666ccff), other (0xccffffff);
    struct Case
    {
        int tuningPageType, currentRow;
    };
    // Of the values tried only 0 leads to row 0; the out-of-range 7 and -1 land on row 1 just as 1
    // does.
    for (const auto& c : { Case{ 0, 0 }, Case{ 1, 1 }, Case{ 7, 1 }, Case{ -1, 1 } })
    {
        // Set before the chooser is built, because currentRow is read straight after construction.
        config().tuning_page_type = c.tuningPageType;
        TunerTypeChooser chooser;
        EXPECT_EQ (chooser.currentRow, c.currentRow) << c.tuningPageType;
        const auto image = widgettest::paintToImage (chooser);
        EXPECT_TRUE (rowShows (image, c.currentRow, current)) << c.tuningPageType;
        EXPECT_FALSE (rowShows (image, 1 - c.currentRow, current)) << c.tuningPageType;
        EXPECT_TRUE (rowShows (image, 1 - c.currentRow, other)) << c.tuningPageType;
    }
}

TEST_F (TunerTypeChooserTest, RowsIconsAndEveryTapReported)
{
    TunerTypeChooser chooser;
    EXPECT_EQ (chooser.getBounds(), juce::Rectangle<int> (0, 0, 165, 92));
    EXPECT_EQ (chooser.listBox.getBounds(), juce::Rectangle<int> (2, 2, 161, 88));
    EXPECT_EQ (chooser.getNumRows(), 2);
    EXPECT_EQ (chooser.getNameForRow (0), "Target Tuner");
    EXPECT_EQ (chooser.getNameForRow (1), "String Tuner");
    for (const int outside : { -1, 2, 100 })
        EXPECT_EQ (chooser.getNameForRow (outside), "") << outside;
    for (const int type : { 0, 1 })
        EXPECT_EQ (TunerTypeChooser::createIcon (type).getBounds(), juce::Rectangle<int> (60, 60)) << type;
    EXPECT_FALSE (TunerTypeChooser::createIcon (2).isValid());

    // The icon of each row is drawn left of its name.
    const auto image = widgettest::paintToImage (chooser);
    for (const int row : { 0, 1 })
        EXPECT_TRUE (widgettest::anyPixel (image, { 4, 6 + 44 * row, 30, 32 },
                                           [] (juce::Colour c) { return c.getBrightness() > 0.6f; }))
            << row;

    RowCalls calls;
    chooser.addListener (&calls);
    // Row 0 is clicked twice so that a chooser reporting only changes of row would fail: it would
    // drop at least the second 0.
    for (const int row : { 0, 0, 1 })
        kittest::clickRow (chooser.listBox, row);
    EXPECT_EQ (calls.rows, (std::vector<int>{ 0, 0, 1 })) << "the current row too, and again";
}

TEST_F (TunerTypeChooserTest, RendersTheChooser)
{
    config().tuning_page_type = 0;
    TunerTypeChooser chooser;
    const auto image = widgettest::writeScreen (chooser, 165, 92, "tuner-type-chooser", juce::Colours::black);
    EXPECT_EQ (image.getBounds(), juce::Rectangle<int> (165, 92));
}
