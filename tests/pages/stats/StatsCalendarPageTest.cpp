// The statistics calendar: its day cells, month grids, scrolling and range picking.
#include "pages/stats/StatsCalendarPage.h"

#include "pages/stats/StatsViewTestSupport.h"
#include "state/StatsCalendar.h"
#include "support/LocalTime.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"
#include "support/gui/WidgetTestHelpers.h"

namespace
{
using Date = DateRange::Date;
using Data = StatsOverviewPageDataModel::Data;
using statsviewtest::day;

// Drives the calendar page against a real data model at a fixed local time, with the page's
// button, title and callback supplied by the fixture. Tests open a page through makePage, reach
// its months and days through blockOf and cellOf, and tap cells by sending them mouse events;
// chosen ranges collect in a list. Day data arrives asynchronously, so tests that need it run the
// message loop until the cells hold their answers. Other tests check single cells on their own,
// without a page.
struct CountingListener : StatsOverviewPageDataModel::Listener
{
    void onDataModelWorkStatusChanged (bool) override { ++workChanges; }
    void onDataModelDataFetched (const Data&) override { ++answers; }
    int workChanges = 0, answers = 0;
};

/** Central European time; today is Wednesday 20 March 2024, 14:00, after
    three weeks of daily practice (but Sundays). */
class StatsCalendarTest : public statsviewtest::StatsViewTest
{
protected:
    // The time is set after the base class has set up and before the model is made, so the model
    // never sees another today. The zone is a member and already in force when localTime is
    // called.
    void SetUp() override
    {
        StatsViewTest::SetUp();
        wall = mvtest::localTime (2024, 3, 20, 14, 0, 0);
        model = makeDataModel();
    }

    // The page holds a reference to the model and must go first; both go before the base class
    // takes down what they were built on.
    void TearDown() override
    {
        page = nullptr;
        model = nullptr;
        StatsViewTest::TearDown();
    }

    void addWeeksOfPractice()
    {
        for (int back = 1; back <= 21; ++back)
        {
            // Going back in steps of 86400 s keeps the local time at 18:00, because no clock
            // change lies between 28 February and 19 March. Counting from 1 leaves today without
            // practice, as 18:00 today would still be in the future.
            const double start = mvtest::localTime (2024, 3, 20, 18, 0, 0) - back * 86400.0;
            // Weekday 0 is Sunday. The 3rd, 10th and 17th of March drop out, which leaves 18 days
            // of practice.
            if (StatsCalendar::localDayOf (start).day_of_week().as_number() != 0)
                addPractice (start, 600.0 + 120.0 * (back % 5));
        }
        // Runs once, after all the days are stored, so that the streaks take in every one of them.
        updateStreaks();
    }

    // The default height of 756 is part of the tests: the expected months and positions in the
    // scrolling test are worked out from it.
    StatsCalendarPage& makePage (int w = 400, int h = 756)
    {
        page = std::make_unique<StatsCalendarPage> (*model, actionButton, title,
                                                    [this] (const DateRange& r) { chosen.push_back (r); });
        page->setSize (w, h);
        return *page;
    }

    // Blocks are found by the first day of their month, so any other date finds nothing. The
    // result is null for a month that is not laid out at the moment.
    const StatsCalendarPage::Group* blockOf (Date month) const
    {
        for (auto& block : page->getMonthBlocks())
            if (block->getMonth() == month)
                return block.get();
        return nullptr;
    }

    // The date's month must be in view, since cells exist only inside laid out months. Cells are
    // stored in day order from 0: the 12th is at index 11.
    StatsCalendarCell& cellOf (Date date)
    {
        auto* block = blockOf (Date (date.year(), date.month(), 1));
        EXPECT_NE (block, nullptr);
        return *block->getMonthComponent().getCells().at ((size_t)date.day() - 1);
    }

    // Sends only the release of the button, with no drag before it, which the cell takes as a tap.
    void tapDay (Date date)
    {
        auto& cell = cellOf (date);
        cell.mouseUp (widgettest::mouseEvent (cell, juce::ModifierKeys::leftButtonModifier));
    }

    // A POSIX zone rule: one hour ahead of UTC, with summer time from the last Sunday in March to
    // the last Sunday in October. In 2024 it starts on 31 March, after the fixture's today.
    mvtest::ScopedTimeZone zone{ "CET-1CEST,M3.5.0,M10.5.0/3" };
    std::unique_ptr<StatsOverviewPageDataModel> model;
    KavoTextButton actionButton;
    juce::Label title;
    std::vector<DateRange> chosen;
    std::unique_ptr<StatsCalendarPage> page;
};
} // namespace

// Weeks start on Sunday, so the rows are the empty cells before the 1st plus the days, divided by
// 7 and rounded up. March 2024 has 5 + 31 = 36 cells and needs 6 rows, or 276 px. Any day of the
// month may be passed, as the 15th and the 29th show.
TEST_F (StatsCalendarTest, MonthHeightsFollowTheirGridRows)
{
    struct Case
    {
        Date month;
        int rows;
    };
    const Case cases[] = { { day (2015, 2, 1), 4 },    // 28 days from a Sunday
                           { day (2024, 4, 1), 5 },    // Monday to Tuesday the 30th
                           { day (2024, 3, 15), 6 },   // Friday the 1st to Sunday the 31st
                           { day (2024, 2, 29), 5 } }; // leap February from a Thursday
    for (const auto& c : cases)
        EXPECT_EQ (StatsCalendarMonthComponent::getHeightForMonth (c.month), 46 * c.rows) << DateRange (c.month);
}

TEST_F (StatsCalendarTest, TapsAndRangePicksWalkTheStates)
{
    auto& calendar = makePage();
    EXPECT_EQ (calendar.getState(), StatsCalendarPage::idleState);
    EXPECT_EQ (actionButton.getButtonText(), "Select Range");
    EXPECT_EQ (title.getText(), "Activity");

    // Idle: a tap chooses the single day.
    tapDay (day (2024, 3, 12));
    ASSERT_EQ (chosen.size(), 1u);
    EXPECT_EQ (chosen.back(), DateRange (day (2024, 3, 12)));

    // A pick cancelled in either state restores the selection in every month.
    for (bool afterFirstTap : { false, true })
    {
        // The same button starts a pick and cancels it, depending on the state in which it is
        // pressed.
        actionButton.onPlainClick();
        EXPECT_EQ (calendar.getState(), StatsCalendarPage::firstDateState);
        EXPECT_EQ (title.getText(), "Select first date");
        if (afterFirstTap)
        {
            // February can be tapped without scrolling, because the default height shows it whole
            // above March.
            tapDay (day (2024, 2, 27));
            EXPECT_EQ (calendar.getState(), StatsCalendarPage::secondDateState);
            EXPECT_EQ (title.getText(), "Select second date");
            // The first tap already marks its day as a selection of one day, which is what
            // cancelling has to undo.
            EXPECT_EQ (cellOf (day (2024, 2, 27)).getSelection(), DateRange (day (2024, 2, 27)));
        }
        actionButton.onPlainClick();
        EXPECT_EQ (calendar.getState(), StatsCalendarPage::idleState);
        EXPECT_EQ (title.getText(), "Activity");
        // Each cell holds the whole selected range, not only its own share, so one cell per month
        // is enough to see that the old selection is back.
        for (auto& block : calendar.getMonthBlocks())
            EXPECT_EQ (block->getMonthComponent().getCells().front()->getSelection(), DateRange (day (2024, 3, 12)));
    }
    // Neither starting nor cancelling a pick reports a range.
    EXPECT_EQ (chosen.size(), 1u);

    // Both tap orders choose the same ordered range.
    for (auto [a, b] :
         { std::pair{ day (2024, 2, 27), day (2024, 3, 5) }, std::pair{ day (2024, 3, 5), day (2024, 2, 27) } })
    {
        actionButton.onPlainClick();
        tapDay (a);
        tapDay (b);
        EXPECT_EQ (chosen.back(), DateRange (day (2024, 2, 27), day (2024, 3, 5)));
        EXPECT_EQ (calendar.getSelectedDateRange(), chosen.back());
        // Hiding and showing the page brings it back to idle, which the next pass needs: its first
        // press of the button must start a pick, not cancel one.
        calendar.setVisible (false);
        calendar.setVisible (true); // shown again: idle
        EXPECT_EQ (calendar.getState(), StatsCalendarPage::idleState);
    }
    // One single day and two ranges: the first tap of each pick reported nothing.
    EXPECT_EQ (chosen.size(), 3u);
}

TEST_F (StatsCalendarTest, OnlyMonthsInViewExistAndScrollingKeepsThem)
{
    auto& calendar = makePage (400, 756);
    // The months are listed from the newest to the oldest, as they stack upwards from the bottom.
    auto months = [&]
    {
        std::vector<Date> shown;
        for (auto& block : calendar.getMonthBlocks())
            shown.push_back (block->getMonth());
        return shown;
    };
    // At 0 this month sits at the bottom: March (6 rows, 356 px) and February (5 rows, 310 px) whole, January's end.
    EXPECT_EQ (months(), (std::vector<Date>{ day (2024, 3, 1), day (2024, 2, 1), day (2024, 1, 1) }));
    EXPECT_EQ (blockOf (day (2024, 3, 1))->getBounds(), juce::Rectangle<int> (5, 756 - 356, 390, 356));

    // The addresses are kept to prove that months staying in view keep their blocks instead of
    // getting new ones.
    const auto* february = blockOf (day (2024, 2, 1));
    const auto* january = blockOf (day (2024, 1, 1));
    // Scrolling by 400 moves everything down. March now starts at 800, below the page's 756, and
    // is dropped. February runs from 490 to 800 and January from 180 to 490, so December fills the
    // top.
    calendar.setScrollPosition (400.0);
    EXPECT_EQ (months(), (std::vector<Date>{ day (2024, 2, 1), day (2024, 1, 1), day (2023, 12, 1) }));
    EXPECT_EQ (blockOf (day (2024, 2, 1)), february);
    EXPECT_EQ (blockOf (day (2024, 1, 1)), january);
    EXPECT_EQ (february->getBottom(), 756 + 400 - 356);

    // A position far past the end is cut to the limit, and the page must still be filled with
    // months there.
    calendar.setScrollPosition (1.0e6);
    EXPECT_EQ (calendar.getScrollPosition(), StatsCalendarPage::scrollLimit);
    for (auto& block : calendar.getMonthBlocks())
        EXPECT_TRUE (block->getBounds().intersects (calendar.getLocalBounds())) << DateRange (block->getMonth());
    EXPECT_EQ (months().size(), 3u);
    EXPECT_LT (months().front(), day (2023, 3, 1)); // about 30 months back

    // A drag that starts on a cell scrolls, through the page's own mouse listener.
    calendar.setScrollPosition (0.0);
    kittest::DesktopMouse mouse (calendar);
    // Pulling down by 200 px brings older months in and raises the position. The check asks for
    // more than 150, so the drag need not be followed to the pixel.
    mouse.drag ({ 200.0f, 500.0f }, { 200.0f, 700.0f });
    EXPECT_GT (calendar.getScrollPosition(), 150.0);
    EXPECT_TRUE (chosen.empty()); // and is no tap
}

TEST_F (StatsCalendarTest, CellsColourTheirDayAndMergeTheSelection)
{
    // Scans the top left corner of the painted cell, where the day number stands, and returns the
    // first pixel brighter than 0.25, or transparent black if there is none. The limit lies below
    // the 0.31 of the grey for coming days, so even that dim number is found.
    const auto numberColourOf = [] (StatsCalendarCell& cell)
    {
        const auto image = widgettest::paintToImage (cell);
        std::optional<juce::Colour> found;
        for (int y = 2; y < 16 && !found; ++y)
            for (int x = 2; x < 16 && !found; ++x)
                if (image.getPixelAt (x, y).getBrightness() > 0.25f)
                    found = image.getPixelAt (x, y);
        return found.value_or (juce::Colours::transparentBlack);
    };
    // A selection away from all three days keeps its own colour out of the sampled corner.
    const DateRange elsewhere (day (2024, 3, 4));
    struct Case
    {
        Date date;
        juce::uint32 colour;
    };
    for (const auto& c : { Case{ day (2024, 3, 20), 0xffff822e }, Case{ day (2024, 3, 21), 0xff4f4f4f },
                           Case{ day (2024, 3, 19), 0xffd8d8d8 } })
    {
        StatsCalendarCell cell (c.date, elsewhere, StatsCalendarCell::monthMode);
        cell.setSize (40, 46);
        const auto colour = numberColourOf (cell);
        // Hue tells today from the greys: the orange has about 0.067 and a grey 0, further apart
        // than the tolerance.
        EXPECT_NEAR (colour.getHue(), juce::Colour (c.colour).getHue(), 0.05f) << DateRange (c.date);
        // Brightness tells the two greys apart: 0.85 for past days against 0.31 for coming ones.
        // The tolerance is wide because the first pixel found can lie on the soft edge of a digit.
        EXPECT_NEAR (colour.getBrightness(), juce::Colour (c.colour).getBrightness(), 0.35f) << DateRange (c.date);
    }

    // Month grid: Thu 7 to Sat 9 March (one week), Fri 8 to Mon 11 (across a week boundary).
    const auto shapeOf = [] (Date date, const DateRange& selection, StatsCalendarCell::Mode mode)
    {
        StatsCalendarCell cell (date, selection, mode);
        cell.setSize (40, 46);
        return cell.getSelectionShape().getBounds();
    };
    const DateRange inWeek (day (2024, 3, 7), day (2024, 3, 9));
    EXPECT_EQ (shapeOf (day (2024, 3, 7), inWeek, StatsCalendarCell::monthMode), juce::Rectangle<float> (1, 1, 39, 44));
    EXPECT_EQ (shapeOf (day (2024, 3, 8), inWeek, StatsCalendarCell::monthMode), juce::Rectangle<float> (0, 1, 40, 44));
    EXPECT_EQ (shapeOf (day (2024, 3, 9), inWeek, StatsCalendarCell::monthMode), juce::Rectangle<float> (0, 1, 39, 44));
    EXPECT_TRUE (shapeOf (day (2024, 3, 10), inWeek, StatsCalendarCell::monthMode).isEmpty());
    const DateRange acrossWeeks (day (2024, 3, 8), day (2024, 3, 11));
    // The range goes on to Sunday, but the month grid breaks the row after Saturday. Saturday
    // therefore closes on its right, and Sunday opens anew on its left.
    EXPECT_EQ (shapeOf (day (2024, 3, 9), acrossWeeks, StatsCalendarCell::monthMode),
               juce::Rectangle<float> (0, 1, 39, 44));
    EXPECT_EQ (shapeOf (day (2024, 3, 10), acrossWeeks, StatsCalendarCell::monthMode),
               juce::Rectangle<float> (1, 1, 39, 44));
    // Week mode runs across the Saturday.
    EXPECT_EQ (shapeOf (day (2024, 3, 9), acrossWeeks, StatsCalendarCell::weekMode),
               juce::Rectangle<float> (0, 1, 40, 44));

    // Corners are rounded only at open sides: the middle cell fills its corners.
    StatsCalendarCell middle (day (2024, 3, 8), inWeek, StatsCalendarCell::monthMode),
        left (day (2024, 3, 7), inWeek, StatsCalendarCell::monthMode);
    middle.setSize (40, 46);
    left.setSize (40, 46);
    // The points lie 0.3 px inside the corners of the shape's bounds, where a rounded corner
    // leaves them out and a square one takes them in.
    EXPECT_TRUE (middle.getSelectionShape().contains (0.3f, 1.3f));
    EXPECT_TRUE (middle.getSelectionShape().contains (39.7f, 44.7f));
    EXPECT_FALSE (left.getSelectionShape().contains (1.3f, 1.3f));
    EXPECT_TRUE (left.getSelectionShape().contains (39.7f, 1.3f));
}

TEST_F (StatsCalendarTest, CellsShowCachedDaysAndAskQuietlyForTheRest)
{
    addWeeksOfPractice();
    CountingListener listener;
    model->addListener (&listener);
    const DateRange cachedDay (day (2024, 3, 18));
    // One day is fetched before the page exists, so that its cell can be told apart from those
    // that have to ask.
    model->fetchDataForDate (cachedDay, false);
    ASSERT_TRUE (kittest::runMessageLoopUntil ([&] { return listener.answers == 1; }));

    auto& calendar = makePage();
    EXPECT_EQ (cellOf (day (2024, 3, 18)).getCircle().getData().range, cachedDay); // at once
    EXPECT_GT (cellOf (day (2024, 3, 18)).getCircle().getData().sessionStats.count, 0);
    // The message loop has not run since the page was made, so no answer can have reached this
    // cell yet.
    EXPECT_TRUE (cellOf (day (2024, 3, 19)).getCircle().getData().range.isEmpty());

    // The others arrive without the working state, each into its own cell.
    ASSERT_TRUE (kittest::runMessageLoopUntil (
        [&] { return cellOf (day (2024, 3, 19)).getCircle().getData().range == DateRange (day (2024, 3, 19)); }));
    // The listener was there from the start, so this covers the fetch above as well as the cells'
    // own questions.
    EXPECT_EQ (listener.workChanges, 0);
    for (auto& block : calendar.getMonthBlocks())
        ASSERT_TRUE (kittest::runMessageLoopUntil (
            [&]
            {
                // Comparing each range with the cell's own date also catches an answer delivered
                // to the wrong cell. Coming days are waited for too.
                for (auto& cell : block->getMonthComponent().getCells())
                    if (cell->getCircle().getData().range != DateRange (cell->getDate()))
                        return false;
                return true;
            }));
    model->removeListener (&listener);
    // Days still to come show no face, answered or not.
    for (auto& block : calendar.getMonthBlocks())
        for (auto& cell : block->getMonthComponent().getCells())
            EXPECT_EQ (cell->getCircle().isVisible(), cell->getDate() <= day (2024, 3, 20))
                << (int)cell->getDate().month() << "/" << (int)cell->getDate().day();

    // The strip's cache hands out a recycled cell with an empty face.
    StatsCalendarCell::Cache cache;
    auto& cell = cache.get (day (2024, 3, 18), cachedDay, StatsCalendarCell::weekMode);
    Data answer;
    ASSERT_TRUE (model->tryFetchDataForDate (cachedDay, answer));
    EXPECT_TRUE (cell.provideData (answer));
    // Empty data does not belong to the cell's day, so the cell refuses it and reports false.
    EXPECT_FALSE (cell.provideData (Data{}));
    // From here on the cell belongs to the cache again, and the next get returns the same object
    // with a new date and mode. Data left over from the old day would show a wrong face.
    cache.reclaimAll();
    auto& recycled = cache.get (day (2024, 1, 2), cachedDay, StatsCalendarCell::monthMode);
    EXPECT_EQ (&recycled, &cell);
    EXPECT_EQ (recycled.getMode(), StatsCalendarCell::monthMode);
    EXPECT_TRUE (recycled.getCircle().getData().range.isEmpty());
    EXPECT_EQ (recycled.getCircle().getData().sessionStats.count, 0);
}

TEST_F (StatsCalendarTest, RendersTheScreens)
{
    addWeeksOfPractice();
    auto& calendar = makePage (400, 800);
    calendar.setSelectedDateRange ({ day (2024, 3, 11), day (2024, 3, 16) }, juce::dontSendNotification);
    // Pictures are taken only when every cell has its answer; otherwise some faces would still be
    // empty, depending on timing.
    auto allAnswered = [&]
    {
        for (auto& block : calendar.getMonthBlocks())
            for (auto& cell : block->getMonthComponent().getCells())
                if (cell->getCircle().getData().range != DateRange (cell->getDate()))
                    return false;
        return true;
    };
    ASSERT_TRUE (kittest::runMessageLoopUntil (allAnswered));
    widgettest::writeScreen (calendar, 400, 800, "stats-calendar", juce::Colours::black);
    calendar.setSize (1024, 768);
    // A new size can bring other months into view, whose cells have to ask first, so the wait is
    // repeated.
    ASSERT_TRUE (kittest::runMessageLoopUntil (allAnswered));
    widgettest::writeScreen (calendar, 1024, 768, "stats-calendar-wide", juce::Colours::black);

    calendar.setSize (400, 800);
    actionButton.onPlainClick();
    // The pick is left half done on purpose, so that the picture shows the page waiting for the
    // second date.
    tapDay (day (2024, 3, 4));
    EXPECT_EQ (title.getText(), "Select second date");
    widgettest::writeScreen (calendar, 400, 800, "stats-calendar-pick", juce::Colours::black);
}
