/*
 * Checks how DurationChooser turns its hour, minute and second lists into one duration and back.
 * updateDuration sets the rows from a value and must stay silent; taps and notifyDurationChange go
 * the other way and arrive in a vector of reported values. The fixture's tap sends a press and a
 * release straight to the row component. The last test takes the list model by itself, with its
 * names and its painting.
 */
#include "widgets/DurationChooser.h"

#include "support/gui/WidgetTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
struct ChooserFixture : ::testing::Test
{
    ChooserFixture()
    {
        chooser.setSize (360, 220);
        chooser.onDurationChanged = [this] (double d) { reported.push_back (d); };
    }

    // Presses and lifts a finger on a row, as the list's own row component sees it.
    void tap (juce::ListBox& list, int row)
    {
        // A list box has components only for the rows in view, so the row is scrolled in before it
        // is looked up.
        list.scrollToEnsureRowIsOnscreen (row);
        auto* rowComponent = list.getComponentAt (list.getRowPosition (row, true).getCentre());
        ASSERT_NE (rowComponent, nullptr) << row;
        ASSERT_NE (rowComponent, &list) << row;
        auto e = widgettest::mouseEvent (*rowComponent, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
        const int before = list.getSelectedRow();
        rowComponent->mouseDown (e);
        EXPECT_EQ (list.getSelectedRow(), before); // nothing is chosen on the press
        rowComponent->mouseUp (e);
    }

    std::vector<int> shownRows() const
    {
        return { chooser.hoursList.getSelectedRow(), chooser.minutesList.getSelectedRow(),
                 chooser.secondsList.getSelectedRow() };
    }

    // Hours are shown and the seconds go in steps of 1.
    DurationChooser chooser{ true, 1 };
    std::vector<double> reported;
};
} // namespace

TEST_F (ChooserFixture, UpdateDurationShowsTheRowsWithoutReporting)
{
    struct Case
    {
        double seconds;
        std::vector<int> rows; // hours, minutes, seconds
    };
    // 3725 is 1 × 3600 + 2 × 60 + 5. Fractions are cut off, so 59.9 shows 59, and zero or negative
    // input shows the minimum of one second.
    const Case cases[] = {
        { 0.0, { 0, 0, 1 } },
        { -5.0, { 0, 0, 1 } },
        { 3725.0, { 1, 2, 5 } },
        { 59.9, { 0, 0, 59 } },
        { 23 * 3600.0 + 59 * 60 + 59, { 23, 59, 59 } },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.seconds);
        chooser.updateDuration (c.seconds);
        EXPECT_EQ (shownRows(), c.rows);
    }
    EXPECT_TRUE (reported.empty());
    EXPECT_EQ (chooser.secondsList.getNumSelectedRows(), 1);
}

TEST_F (ChooserFixture, TappedRowsReportTheDurationAndZeroBecomesOneSecond)
{
    chooser.updateDuration (3725.0);
    tap (chooser.hoursList, 0);
    tap (chooser.minutesList, 0);
    tap (chooser.secondsList, 0);
    // From 1:02:05, hour 0 leaves 125 and minute 0 leaves 5. Second 0 would make the total zero,
    // so 1 is reported and the list moves to row 1. That is why minute 30 below gives 1801, not
    // 1800.
    EXPECT_EQ (reported, (std::vector<double>{ 125.0, 5.0, 1.0 }));
    EXPECT_EQ (chooser.secondsList.getSelectedRow(), 1);

    tap (chooser.minutesList, 30);
    EXPECT_EQ (reported.back(), 1801.0);
}

TEST_F (ChooserFixture, TheRowTappedLastReportsNothingUntilAnotherIsShown)
{
    chooser.updateDuration (60.0);
    tap (chooser.secondsList, 5);
    tap (chooser.minutesList, 3);
    tap (chooser.secondsList, 5); // another list changed in between: still nothing
    EXPECT_EQ (reported, (std::vector<double>{ 65.0, 185.0 }));

    // the owner shows another duration; the row tapped before is a new choice again
    chooser.updateDuration (250.0);
    // 250 is 4:10, so second 5 is a change again and gives 4 × 60 + 5 = 245.
    tap (chooser.secondsList, 5);
    EXPECT_EQ (reported, (std::vector<double>{ 65.0, 185.0, 245.0 }));
}

TEST (DurationChooser, AFreshChooserCountsListsWithoutAChoiceAsZero)
{
    DurationChooser chooser (true, 5);
    std::vector<double> reported;
    chooser.onDurationChanged = [&] (double d) { reported.push_back (d); };
    chooser.secondsList.selectRow (3);
    // Selecting a row from code reports nothing by itself, so the report is asked for here and
    // arrives exactly once.
    chooser.notifyDurationChange();
    EXPECT_EQ (reported, (std::vector<double>{ 15.0 })); // three rows of 5 seconds

    DurationChooser noHours (false, 1);
    EXPECT_FALSE (noHours.hoursList.isVisible());
    noHours.updateDuration (4000.0); // 1 h 6 min 40 s shown as minute row 66, beyond the list
    EXPECT_EQ (noHours.minutesList.getSelectedRow(), -1);
    EXPECT_EQ (noHours.secondsList.getSelectedRow(), 40);
}

TEST (DurationListModel, RowsAreTheNumbersAndPaintRightAligned)
{
    // The argument is the highest number, not the count, so 23 makes 24 rows from 0 to 23.
    DurationListModel model (23);
    EXPECT_EQ (model.getNumRows(), 24);
    EXPECT_EQ (model.getNameForRow (23), "23");
    EXPECT_EQ (model.getNameForRow (24), "");

    juce::Image image (juce::Image::ARGB, 60, 26, true);
    {
        juce::Graphics g (image);
        model.paintListBoxItem (7, g, 60, 26, true);
        // Row 99 does not exist. Painting it over row 7 must leave the picture as it is.
        model.paintListBoxItem (99, g, 60, 26, true);
    }
    EXPECT_EQ (image.getPixelAt (2, 2), model.selectedColour);
    // Finds the leftmost column holding a pixel that differs from the fill. Beyond 40 means the
    // digit keeps to the last 20 of the 60 pixels.
    int textLeft = 60;
    for (int x = 0; x < 60; ++x)
        for (int y = 0; y < 26; ++y)
            if (image.getPixelAt (x, y) != model.selectedColour)
                textLeft = juce::jmin (textLeft, x);
    EXPECT_GT (textLeft, 40); // one digit at the right edge
}
