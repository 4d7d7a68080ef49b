// The statistics page: its modes, the calendar's range and today's cached answer.
#include "pages/stats/StatsPage.h"

#include "pages/stats/StatsViewTestSupport.h"
#include "support/LocalTime.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"

#include <sstream>

namespace
{
using statsviewtest::day;

/** Central European time; today is Wednesday 20 March 2024, 14:00. */
class StatsPageTest : public statsviewtest::StatsViewTest
{
protected:
    // The store's clock reads wall at each call, so the store and the page agree that today is 20
    // March, and a later change of wall would be seen too.
    void SetUp() override
    {
        StatsViewTest::SetUp();
        wall = mvtest::localTime (2024, 3, 20, 14, 0, 0);
        stats.setClock ([this] { return wall; });
        AppState::getInstance()->mainComponentServices = &services;
    }

    // The page goes before the services pointer is cleared, so it never outlives the services it
    // can reach.
    void TearDown() override
    {
        page = nullptr;
        AppState::getInstance()->mainComponentServices = nullptr;
        StatsViewTest::TearDown();
    }

    // The page makes its own data model from these sources; the store is handed over as a function
    // returning the fixture's. A JUCE component starts hidden, so setVisible (true) is a real
    // change of visibility here.
    StatsPage& makePage (int w = 400, int h = 800)
    {
        StatsOverviewPageDataModel::Sources sources;
        sources.store = [this] { return &stats; };
        page = std::make_unique<StatsPage> (sources);
        page->setSize (w, h);
        page->setVisible (true);
        return *page;
    }

    // Adds a practice a day for 25 days, leaving out those where back % 5 is 3 (17 March, 12
    // March, 7 March and so on). The lengths run from 1200 to 1470 with back % 4.
    void addWeeksOfPractice()
    {
        for (int back = 0; back <= 24; ++back)
            if (back % 5 != 3)
                addPractice (mvtest::localTime (2024, 3, 20, 9, 30, 0) - back * 86400.0, 1200.0 + 90.0 * (back % 4));
        updateStreaks();
    }

    // Waits until the body shows the data of the range now selected. Comparing ranges keeps an
    // answer for an earlier selection from ending the wait.
    bool answered()
    {
        return kittest::runMessageLoopUntil (
            [&] {
                return page->getOverview().getBody().getShownData().range == page->getOverview().getSelectedDateRange();
            });
    }

    // The same rule as for the overview page's tests; 20 March is before the change on 31 March,
    // so standard time applies.
    mvtest::ScopedTimeZone zone{ "CET-1CEST,M3.5.0,M10.5.0/3" };
    std::unique_ptr<StatsPage> page;
};
} // namespace

TEST_F (StatsPageTest, EachModeShowsItsSubviewButtonsAndTitle)
{
    // This local name hides the fixture's stats member, the store: in this test stats is the page.
    auto& stats = makePage();
    EXPECT_EQ (stats.getMode(), StatsPage::overviewMode);
    EXPECT_EQ (stats.getSelectedDateRange(), DateRange (day (2024, 3, 20)));
    EXPECT_TRUE (stats.isOpaque());

    // One step of a walk through the modes: how to enter the mode, then what has to be visible in
    // it. Each step starts from the mode the row before left behind, so the rows can't be
    // reordered freely.
    struct Case
    {
        std::function<void()> enter;
        StatsPage::Mode mode;
        const char* title;
        bool overview, card, calendar, close, back, action, calendarButton;
    };
    // The walk goes to the calendar, back by choosing a day, to the streaks, back by the back
    // button, to the streaks again and back by the card's own close button. Both ways out of the
    // streaks are covered.
    const Case cases[] = {
        { [&] { stats.getCalendarButton().onClick(); }, StatsPage::calendarMode, "Activity", false, false, true, true,
          false, true, false },
        { [&] { stats.getCalendar().setSelectedDateRange (DateRange (day (2024, 3, 12)), juce::sendNotification); },
          StatsPage::overviewMode, "Activity", true, false, false, true, false, false, true },
        { [&] { stats.getOverview().getBody().onStreakTapped(); }, StatsPage::streaksMode, "", false, true, false,
          false, true, false, false },
        { [&] { stats.getBackButton().onPlainClick(); }, StatsPage::overviewMode, "Activity", true, false, false, true,
          false, false, true },
        { [&] { stats.getOverview().getBody().onStreakTapped(); }, StatsPage::streaksMode, "", false, true, false,
          false, true, false, false },
        { [&] { stats.getStreaksCard().onClose(); }, StatsPage::overviewMode, "Activity", true, false, false, true,
          false, false, true },
    };
    for (const auto& c : cases)
    {
        // The callbacks are called directly and no message loop runs before the checks, so the
        // mode has to change within the call.
        c.enter();
        SCOPED_TRACE ((int)c.mode);
        EXPECT_EQ (stats.getMode(), c.mode);
        EXPECT_EQ (stats.getTitle().getText(), c.title);
        EXPECT_EQ (stats.getOverview().isVisible(), c.overview);
        EXPECT_EQ (stats.getStreaksCard().isVisible(), c.card);
        EXPECT_EQ (stats.getCalendar().isVisible(), c.calendar);
        EXPECT_EQ (stats.getCloseButton().isVisible(), c.close);
        EXPECT_EQ (stats.getBackButton().isVisible(), c.back);
        EXPECT_EQ (stats.getCalendarActionButton().isVisible(), c.action);
        EXPECT_EQ (stats.getCalendarButton().isVisible(), c.calendarButton);
        // The bar's full-width title and action button leave the corner buttons
        // reachable, the close button over the whole of its area.
        if (c.close)
            for (const auto at :
                 { juce::Point<int> (380, 22), { 362, 2 }, { 398, 2 }, { 362, 42 }, { 380, 42 }, { 398, 42 } })
                EXPECT_EQ (stats.getComponentAt (at), &stats.getCloseButton()) << at.toString();
        if (c.calendarButton)
            EXPECT_EQ (stats.getComponentAt (20, 22), &stats.getCalendarButton());
    }
    // The text starts with an angle mark outside ASCII, so its UTF-8 bytes go through
    // CharPointer_UTF8; juce::String's plain constructor from a char pointer expects ASCII.
    EXPECT_EQ (stats.getBackButton().getButtonText(), juce::String (juce::CharPointer_UTF8 ("\xe2\x9d\xae Activity")));
    EXPECT_EQ (stats.getCalendarActionButton().getButtonText(), "Select Range");
    // The bar takes the top 44 px and the overview the rest: 800 - 44 = 756.
    EXPECT_EQ (stats.getOverview().getBounds(), juce::Rectangle<int> (0, 44, 400, 756));
    // The button covers x from 360 to 399 and y from 0 to 43, so the points tried in the loop, 362
    // to 398 and 2 to 42, are just inside its edges.
    EXPECT_EQ (stats.getCloseButton().getBounds(), juce::Rectangle<int> (360, 0, 40, 44));

    // The close button asks the main window to fade the view out, after the click.
    stats.getCloseButton().onClick();
    // The request is posted and not made within the click, so it appears only after the message
    // loop has run.
    EXPECT_TRUE (services.statsViewRequests.empty());
    kittest::runMessageLoop (20);
    EXPECT_EQ (services.statsViewRequests, (std::vector<std::pair<bool, bool>>{ { false, true } }));
}

TEST_F (StatsPageTest, ARangeChosenInTheCalendarShowsInTheOverview)
{
    addWeeksOfPractice();
    auto& stats = makePage();
    stats.getCalendarButton().onClick();
    const DateRange range (day (2024, 3, 4), day (2024, 3, 10));

    std::ostringstream captured;
    // Diverts std::cerr to read the line the page prints. The old buffer has to be put back before
    // captured is destroyed, or later output would go to a dead buffer.
    auto* previous = std::cerr.rdbuf (captured.rdbuf());
    stats.getCalendarActionButton().onPlainClick();
    // Puts the calendar directly in the state of awaiting the second date, so the range set next
    // arrives as a finished choice.
    stats.getCalendar().setState (StatsCalendarPage::secondDateState);
    stats.getCalendar().setSelectedDateRange (range, juce::sendNotification);
    std::cerr.rdbuf (previous);

    // The escaped bytes are a right arrow in UTF-8. The text is complete once the setter returns,
    // so no waiting is needed.
    EXPECT_EQ (captured.str(), "Set selected date range 4 Mar 2024 \xe2\x86\x92 10 Mar 2024\n");
    EXPECT_EQ (stats.getMode(), StatsPage::overviewMode);
    EXPECT_EQ (stats.getSelectedDateRange(), range);
    EXPECT_EQ (stats.getOverview().getSelectedDateRange(), range);
    // The calendar keeps the selection in its month blocks, so a block left behind would still
    // draw the old one.
    for (auto& block : stats.getCalendar().getMonthBlocks())
        EXPECT_EQ (block->getMonthComponent().getSelectedDateRange(), range);
    ASSERT_TRUE (answered());
    // 4 to 10 March are back = 16 down to 10. Only 13 (7 March) is left out, so six days of
    // practice fall in the range.
    EXPECT_GT (stats.getOverview().getBody().getShownData().sessionStats.count, 3);
}

TEST_F (StatsPageTest, EveryVisibilityChangeForgetsTodayOnly)
{
    auto& stats = makePage();
    ASSERT_TRUE (answered());
    auto& model = stats.getDataModel();
    // The week contains today and still has to stay cached: what is forgotten is the answer for
    // today as a range of its own, not the ranges that include it.
    const DateRange today (day (2024, 3, 20)), yesterday (day (2024, 3, 19)),
        week (day (2024, 3, 17), day (2024, 3, 23));
    for (const auto& r : { yesterday, week })
        model.fetchDataForDate (r, false);
    StatsOverviewPageDataModel::Data data;
    ASSERT_TRUE (kittest::runMessageLoopUntil ([&] { return model.tryFetchDataForDate (week, data); }));

    // makePage() leaves the page visible, so starting with false makes each of the three calls a
    // real change.
    for (bool visible : { false, true, false })
    {
        // Asked for again in each round, because the round before made the model forget it.
        model.fetchDataForDate (today, false);
        ASSERT_TRUE (kittest::runMessageLoopUntil ([&] { return model.tryFetchDataForDate (today, data); }));
        stats.setVisible (visible);
        // No message loop runs after setVisible(), so today has to be dropped within that call.
        EXPECT_FALSE (model.tryFetchDataForDate (today, data));
        EXPECT_TRUE (model.tryFetchDataForDate (yesterday, data));
        EXPECT_TRUE (model.tryFetchDataForDate (week, data));
    }
}

TEST_F (StatsPageTest, RendersTheScreens)
{
    addWeeksOfPractice();
    sessionRunsFor (600.0);
    config().daily_goal_minutes_new = 25;
    auto& stats = makePage (400, 800);
    // Waits for the cells' circles as well as the spinner; answered() speaks for the body alone.
    auto allShown = [&]
    {
        for (auto& cell : stats.getOverview().getWeekStrip().getCellCache().getCellsInUse())
            if (cell->getCircle().getData().range != DateRange (cell->getDate()))
                return false;
        return !stats.getOverview().getSpinner().isVisible();
    };
    ASSERT_TRUE (answered());
    ASSERT_TRUE (kittest::runMessageLoopUntil (allShown));
    widgettest::writeScreen (stats, 400, 800, "stats-page-overview");

    stats.setMode (StatsPage::streaksMode);
    kittest::runMessageLoop (100);
    // The query runs in the background, so it has to finish before the card is drawn.
    finishBackgroundWork(); // the card's query
    widgettest::writeScreen (stats, 400, 800, "stats-page-streaks");

    stats.setMode (StatsPage::calendarMode);
    // Without a notification the page stays in calendar mode; with one, it would go back to the
    // overview.
    stats.getCalendar().setSelectedDateRange ({ day (2024, 3, 11), day (2024, 3, 14) }, juce::dontSendNotification);
    ASSERT_TRUE (kittest::runMessageLoopUntil (
        [&]
        {
            // Goes through the cells of all month blocks, as the picture needs the circles filled
            // in each of them.
            for (auto& block : stats.getCalendar().getMonthBlocks())
                for (auto& cell : block->getMonthComponent().getCells())
                    if (cell->getCircle().getData().range != DateRange (cell->getDate()))
                        return false;
            return true;
        }));
    widgettest::writeScreen (stats, 400, 800, "stats-page-calendar");

    stats.setMode (StatsPage::overviewMode);
    stats.setSize (1024, 768);
    // The strip is laid out anew for the wider page, so its cells are checked again before the
    // picture.
    ASSERT_TRUE (kittest::runMessageLoopUntil (allShown));
    widgettest::writeScreen (stats, 1024, 768, "stats-page-overview-wide");
}
