// The simple/advanced chooser: the mode in force drawn in its own colour, the row
// names, and listeners told of every click, the current row's too.
#include "pages/metronome/MetTypeChooser.h"

#include "state/AppState.h"
#include "support/gui/ScreenShots.h"
#include "support/gui/WidgetTestHelpers.h"
#include "widgets/MVXLookAndFeel.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
// The mode flag sits in the application-wide config, so it is saved before each test and put back
// afterwards; otherwise one test would leave its mode to the next.
class MetTypeChooserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved = config().use_basic_met;
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    }
    void TearDown() override
    {
        // JUCE does not own the default look and feel, so it is unset while the fixture's member
        // still exists.
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        config().use_basic_met = saved;
    }
    static MVConfig& config() { return AppState::getInstance()->config; }

    /** How a row's name is drawn: the blue of the mode in force, or near white. */
    static bool drawnAsCurrent (MetTypeChooser& chooser, int row)
    {
        juce::Image image (juce::Image::ARGB, 161, 44, true);
        {
            // The inner scope ends the Graphics, which completes the drawing before the pixels are
            // read.
            juce::Graphics g (image);
            g.fillAll (juce::Colours::black);
            chooser.paintListBoxItem (row, g, image.getWidth(), image.getHeight(), false);
        }
        // Only the name's pixels right of the icon count.
        const juce::Rectangle<int> name (45, 0, 116, 44);
        // White is strong in blue too, so low red tells the two apart: a white pixel has red 255
        // and fails the limit of 140.
        const bool blue =
            widgettest::anyPixel (image, name, [] (juce::Colour c) { return c.getBlue() > 200 && c.getRed() < 140; });
        const bool white =
            widgettest::anyPixel (image, name, [] (juce::Colour c) { return c.getRed() > 200 && c.getBlue() > 200; });
        // Exactly one of the colours must be found; a name that is not drawn at all, or is drawn
        // in both, fails here.
        EXPECT_NE (blue, white);
        return blue;
    }

    struct Recorder : MetTypeChooser::Listener
    {
        std::vector<int> rows;
        // Runs after the row is recorded, so a test can change the listener list in the middle of
        // a notification.
        std::function<void()> onCall;
        void metTypeChooserChanged (MetTypeChooser*, int row) override
        {
            rows.push_back (row);
            if (onCall)
                onCall();
        }
    };

    MVXLookAndFeel lookAndFeel;
    bool saved = false;
};

TEST_F (MetTypeChooserTest, TheModeInForceIsDrawnInItsColourAndTheScreensShowBoth)
{
    for (bool simple : { true, false })
    {
        // Set before the chooser is built, since currentIndex is read below with no refresh in
        // between.
        config().use_basic_met = simple;
        MetTypeChooser chooser;
        EXPECT_EQ (chooser.getWidth(), 165);
        EXPECT_EQ (chooser.getHeight(), 92);
        EXPECT_EQ (chooser.listBox.getRowHeight(), 44);
        EXPECT_EQ (chooser.currentIndex, simple ? 0 : 1);
        EXPECT_EQ (drawnAsCurrent (chooser, 0), simple);
        EXPECT_EQ (drawnAsCurrent (chooser, 1), !simple);
        chooser.listBox.selectRow (simple ? 0 : 1);
        widgettest::writeScreen (chooser, 165, 92, simple ? "met-type-chooser-simple" : "met-type-chooser-advanced");
    }
}

TEST_F (MetTypeChooserTest, RowsHaveNamesOnlyWhereTheyExist)
{
    MetTypeChooser chooser;
    EXPECT_EQ (chooser.getNumRows(), 2);
    EXPECT_EQ (chooser.getNameForRow (0), "Simple");
    EXPECT_EQ (chooser.getNameForRow (1), "Advanced");
    // One before the first row and one past the last both give an empty name.
    EXPECT_EQ (chooser.getNameForRow (-1), "");
    EXPECT_EQ (chooser.getNameForRow (2), "");
}

TEST_F (MetTypeChooserTest, EveryClickReachesTheListenersInOrderAndChangesNothing)
{
    config().use_basic_met = true;
    MetTypeChooser chooser;
    Recorder first, second;
    chooser.addListener (&first);
    chooser.addListener (&second);

    const auto click = widgettest::mouseEvent (chooser, {});
    chooser.listBoxItemClicked (0, click); // the current row still tells
    EXPECT_EQ (first.rows, std::vector<int> ({ 0 }));
    EXPECT_EQ (second.rows, std::vector<int> ({ 0 }));
    EXPECT_TRUE (config().use_basic_met);
    EXPECT_EQ (chooser.currentIndex, 0);

    // A listener removed by the one before it is skipped.
    first.onCall = [&] { chooser.removeListener (&second); };
    chooser.listBoxItemClicked (1, click);
    EXPECT_EQ (first.rows, std::vector<int> ({ 0, 1 }));
    EXPECT_EQ (second.rows, std::vector<int> ({ 0 }));
    // The click on row 1 asked for the other mode, yet the flag stands: the chooser reports the
    // row, and storing the mode is up to a listener.
    EXPECT_TRUE (config().use_basic_met);
}
} // namespace
