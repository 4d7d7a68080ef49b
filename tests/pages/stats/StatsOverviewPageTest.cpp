// The statistics overview page: its week strip, selection, spinner and layout.
#include "pages/stats/StatsOverviewPage.h"

#include "pages/stats/StatsViewTestSupport.h"
#include "support/LocalTime.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"
#include "support/gui/WidgetTestHelpers.h"

namespace
{
using Date = DateRange::Date;
using Data = StatsOverviewPageDataModel::Data;
using statsviewtest::day;

// Keeps, in call order, the work states and answered ranges the model reports. Tests compare the
// whole sequence: { true, false } means that one spell of work was announced and ended. The model
// outlives a listener made inside a test, so the test removes it again before returning.
struct RecordingListener : StatsOverviewPageDataModel::Listener
{
    void onDataModelWorkStatusChanged (bool working) override { workStates.push_back (working); }
    void onDataModelDataFetched (const Data& d) override { answers.push_back (d.range); }
    std::vector<bool> workStates;
    std::vector<DateRange> answers;
};

/** Central European time; today is Wednesday 3 April 2024, 14:00, after weeks
    of evening practice. */
class StatsOverviewPageTest : public statsviewtest::StatsViewTest
{
protected:
    // The base fixture comes first, then the clock, then the services pointer, so all three are in
    // place when the model is made.
    void SetUp() override
    {
        StatsViewTest::SetUp();
        wall = mvtest::localTime (2024, 4, 3, 14, 0, 0);
        AppState::getInstance()->mainComponentServices = &services;
        model = makeDataModel();
    }

    // Takes down in the reverse order: the page was built on a reference to the model, so it goes
    // first, and the services pointer is cleared once neither is left to use it.
    void TearDown() override
    {
        page = nullptr;
        model = nullptr;
        AppState::getInstance()->mainComponentServices = nullptr;
        StatsViewTest::TearDown();
    }

    // Adds one practice a day from 3 April backwards, leaving out the days where back % 6 is 2 (1
    // April, 26 March and so on), so the data has gaps. The lengths cycle with back % 7 from 900
    // to 1260; 2 April is back = 1 and gets 960. A step is a fixed 86400 seconds, so days before
    // the change to summer time on 31 March land at 08:00 local time instead of 09:00, still on
    // the intended date.
    void addWeeksOfPractice()
    {
        for (int back = 0; back <= 40; ++back)
            if (back % 6 != 2)
                addPractice (mvtest::localTime (2024, 4, 3, 9, 0, 0) - back * 86400.0, 900.0 + 60.0 * (back % 7));
        // Comes after the loop so that the streaks take in all the practice just added.
        updateStreaks();
    }

    // Builds the page on the fixture's model and hooks up both callbacks before the first layout,
    // so nothing reported from then on is missed. The default height of 756 is what an 800 px high
    // statistics page leaves below its 44 px bar.
    StatsOverviewPage& makePage (int w = 400, int h = 756)
    {
        page = std::make_unique<StatsOverviewPage> (*model);
        page->onRangeChanged = [this] (const DateRange& r) { notified.push_back (r); };
        page->onStreakTapped = [this] { ++streakRequests; };
        page->setSize (w, h);
        return *page;
    }

    // Runs the message loop until the spinner is hidden. This says nothing about the days the
    // strip asks for quietly, as those never show the spinner; stripAnswered() waits for them.
    bool settled()
    {
        return kittest::runMessageLoopUntil ([&] { return !page->getSpinner().isVisible(); });
    }

    /** Waits until every day the week strip shows has its answer in the cache. */
    bool stripAnswered()
    {
        return kittest::runMessageLoopUntil (
            [&]
            {
                Data data;
                // The cache can hold cells that are in use but have no parent, and so are not on
                // the strip; those are skipped. The data fetched is thrown away, as what counts is
                // whether the cache had an answer.
                for (auto& cell : page->getWeekStrip().getCellCache().getCellsInUse())
                    if (cell->getParentComponent() != nullptr &&
                        !model->tryFetchDataForDate (DateRange (cell->getDate()), data))
                        return false;
                return true;
            });
    }

    // Finds the cell on the strip for a date, or null if there is none, so callers check before
    // tapping it. The cell stays owned by the strip's cache.
    StatsCalendarCell* shownCell (Date date)
    {
        for (auto& cell : page->getWeekStrip().getCellCache().getCellsInUse())
            if (cell->getDate() == date && cell->getParentComponent() != nullptr)
                return cell.get();
        return nullptr;
    }

    // A POSIX time zone rule: one hour ahead of UTC, with summer time from the last Sunday of
    // March to the last Sunday of October. As a member it is in force before SetUp() runs, so the
    // local times computed there already follow it.
    mvtest::ScopedTimeZone zone{ "CET-1CEST,M3.5.0,M10.5.0/3" };
    std::unique_ptr<StatsOverviewPageDataModel> model;
    // Declared after the model, so it would also be destroyed before it by member order alone.
    std::unique_ptr<StatsOverviewPage> page;
    // The ranges the page reported through onRangeChanged. A selection made with
    // dontSendNotification adds nothing here.
    std::vector<DateRange> notified;
    int streakRequests = 0;
};
} // namespace

TEST_F (StatsOverviewPageTest, SelectionRefusesTheFutureAndFetchesNewDaysWithTheSpinner)
{
    addWeeksOfPractice();
    auto& overview = makePage();
    const DateRange today (day (2024, 4, 3));
    EXPECT_EQ (overview.getSelectedDateRange(), today);
    EXPECT_TRUE (overview.getSpinner().isVisible()); // today's first answer
    ASSERT_TRUE (settled());
    EXPECT_EQ (overview.getBody().getShownData().range, today);
    // The strip asks for its days quietly; their answers may come after today's
    // (a loaded machine), so they are let in before listening for what the taps ask.
    ASSERT_TRUE (stripAnswered());

    RecordingListener listener;
    model->addListener (&listener);
    // 4 April is tomorrow by the fixture's clock. The page and its strip both keep today, and no
    // fetch starts, so the spinner stays hidden even though a notification was asked for.
    overview.setSelectedDateRange (DateRange (day (2024, 4, 4)), juce::sendNotification);
    EXPECT_EQ (overview.getSelectedDateRange(), today);
    EXPECT_EQ (overview.getWeekStrip().getSelectedDateRange(), today);
    EXPECT_FALSE (overview.getSpinner().isVisible());

    // The selected day tapped again: nothing.
    auto* todayCell = shownCell (day (2024, 4, 3));
    ASSERT_NE (todayCell, nullptr);
    todayCell->mouseUp (widgettest::mouseEvent (*todayCell, juce::ModifierKeys::leftButtonModifier));
    // Gives a notification or an answer that should not come the time to arrive, so the two
    // emptiness checks below mean something.
    kittest::runMessageLoop (50);
    EXPECT_TRUE (listener.answers.empty());
    EXPECT_TRUE (notified.empty());

    // A tapped day is chosen and told; the strip had asked for it quietly, so it comes from the cache.
    auto* tuesday = shownCell (day (2024, 4, 2));
    ASSERT_NE (tuesday, nullptr);
    tuesday->mouseUp (widgettest::mouseEvent (*tuesday, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (overview.getSelectedDateRange(), DateRange (day (2024, 4, 2)));
    // Must be an ASSERT, because the wait that follows reads notified[0].
    ASSERT_EQ (notified.size(), 1u);
    ASSERT_TRUE (kittest::runMessageLoopUntil ([&] { return overview.getBody().getShownData().range == notified[0]; }));
    // 2 April is one day back and not among the days left out, so it has practice to show.
    EXPECT_GT (overview.getBody().getShownData().sessionStats.duration, 0.0);

    // A range not asked for yet shows the spinner until its answer.
    const DateRange week (day (2024, 3, 24), day (2024, 3, 30));
    // dontSendNotification silences onRangeChanged but not the fetch: the spinner appears, while
    // notified still holds just Tuesday at the end.
    overview.setSelectedDateRange (week, juce::dontSendNotification);
    EXPECT_TRUE (overview.getSpinner().isVisible());
    ASSERT_TRUE (settled());
    // The listener joined after the strip's days were answered and Tuesday came from the cache, so
    // this one pair belongs to the week's request.
    EXPECT_EQ (listener.workStates, (std::vector<bool>{ true, false }));
    EXPECT_EQ (overview.getBody().getShownData().range, week);
    EXPECT_EQ (notified.size(), 1u);
    model->removeListener (&listener);

    // The streak counter's tap asks for the streaks card.
    overview.getBody().onStreakTapped();
    EXPECT_EQ (streakRequests, 1);
}

TEST_F (StatsOverviewPageTest, StripGesturesMoveWeeksMonthsAndTheExpansion)
{
    auto& overview = makePage();
    ASSERT_TRUE (settled());
    auto& strip = overview.getWeekStrip();
    // Weeks start on Sunday: the week of Wednesday 3 April begins on 31 March. Week position 0 is
    // this anchor week, and positions grow towards the past.
    EXPECT_EQ (strip.getAnchorWeek(), day (2024, 3, 31));
    EXPECT_EQ (strip.getCellCache().getCellsInUse().size(), 16u);
    EXPECT_EQ (shownCell (day (2024, 3, 31))->getX(), 0); // the anchor week fills the row
    kittest::DesktopMouse mouse (overview);
    // A height inside the row of cells, in the page's coordinates, which the mouse positions below
    // use.
    const float cellY = (float)strip.getY() + 60.0f;

    // Below 8 px both ways: no drag, and a release within 3 px taps the cell.
    mouse.drag ({ 85.0f, cellY }, { 92.0f, cellY + 7.0f });
    EXPECT_EQ (strip.getWeekPosition(), 0.0);
    EXPECT_EQ (strip.getExpansion(), 0.0);
    mouse.pause (1000);
    // Moves 2 px each way, so the release still counts as a tap. Seven cells share about 400 px,
    // roughly 57 px each, so x = 85 is in the second one, Monday 1 April.
    mouse.drag ({ 85.0f, cellY }, { 87.0f, cellY + 2.0f });
    EXPECT_EQ (overview.getSelectedDateRange(), DateRange (day (2024, 4, 1)));
    ASSERT_TRUE (settled());

    // Leftwards from the anchor week: no week after it.
    mouse.pause (1000);
    mouse.drag ({ 300.0f, cellY }, { 100.0f, cellY });
    EXPECT_EQ (strip.getWeekPosition(), 0.0);

    // Rightwards: earlier weeks, snapping to a whole week.
    mouse.pause (1000);
    mouse.drag ({ 60.0f, cellY }, { 260.0f, cellY });
    // 200 px is about half of the strip's width, so roughly half a week; 0.4 leaves room for the
    // part of the drag used up before it is recognised.
    EXPECT_GT (strip.getWeekPosition(), 0.4);
    // The exact comparison works because the snap ends precisely on a whole number.
    ASSERT_TRUE (
        kittest::runMessageLoopUntil ([&] { return strip.getWeekPosition() == std::round (strip.getWeekPosition()); }));
    EXPECT_GE (strip.getWeekPosition(), 1.0);
    // Collapsed, a horizontal drag moves the week and leaves the month alone.
    EXPECT_EQ (strip.getMonthPosition(), 0.0);

    // Downwards opens the strip, whose height follows.
    mouse.pause (1000);
    mouse.drag ({ 200.0f, cellY }, { 200.0f, cellY + 160.0f });
    EXPECT_GT (strip.getExpansion(), 0.5);
    // The strip is 91 px high when closed and 230 px more when open. A drag of 160 px gives about
    // 160 / 230 = 0.7, hence a height near 252; the tolerance covers rounding to whole pixels.
    EXPECT_NEAR (strip.getHeight(), 91.0 + 230.0 * strip.getExpansion(), 1.0);
    ASSERT_TRUE (kittest::runMessageLoopUntil ([&] { return strip.getExpansion() == 1.0; }));
    EXPECT_EQ (strip.getHeight(), 321);
    // The content starts below the opened strip, so it must have moved down with the strip's new
    // height.
    EXPECT_EQ (overview.getViewport().getY(), 2 + 321 + 2 + 2);
    EXPECT_EQ (overview.getBody().getWidth(),
               overview.getViewport().getWidth() - overview.getViewport().getScrollBarThickness());

    // Expanded, a horizontal drag moves the month.
    const double weeks = strip.getWeekPosition();
    mouse.pause (1000);
    mouse.drag ({ 60.0f, cellY + 100.0f }, { 160.0f, cellY + 100.0f });
    EXPECT_GT (strip.getMonthPosition(), 0.0);
    ASSERT_TRUE (kittest::runMessageLoopUntil (
        [&] { return strip.getMonthPosition() == std::round (strip.getMonthPosition()); }));
    EXPECT_GE (strip.getMonthPosition(), 0.0);
    juce::ignoreUnused (weeks);
}

TEST_F (StatsOverviewPageTest, AMonthSwipeKeepsTheDayNumberWithinTheMonth)
{
    auto& overview = makePage();
    auto& strip = overview.getWeekStrip();
    // Selected without a notification, so what notified holds later comes from the swipe.
    overview.setSelectedDateRange (DateRange (day (2024, 3, 31)), juce::dontSendNotification);
    strip.setExpansion (1.0);
    ASSERT_TRUE (settled());
    // Month positions count back from today's month: April is 0, March 1 and February 2.
    EXPECT_EQ (strip.getMonthPosition(), 1.0); // March
    ASSERT_NE (shownCell (day (2024, 3, 1)), nullptr);

    RecordingListener listener;
    model->addListener (&listener);
    kittest::DesktopMouse mouse (overview);
    // Six tenths of the width takes the position from 1 to about 1.6, which is nearer to 2.
    // February 2024 has 29 days, so day 31 is cut to 29 rather than running over into March.
    mouse.drag ({ 40.0f, 150.0f }, { 40.0f + 0.6f * (float)strip.getWidth(), 150.0f });
    // February is nearer the view now: 31 March became 29 February, and the page knows.
    EXPECT_EQ (strip.getSelectedDateRange(), DateRange (day (2024, 2, 29)));
    EXPECT_EQ (overview.getSelectedDateRange(), DateRange (day (2024, 2, 29)));
    EXPECT_EQ (notified.back(), DateRange (day (2024, 2, 29)));

    // Back and forth: never more cells than two months, and the strip's own
    // requests for days without an answer never show the spinner.
    for (int i = 0; i < 3; ++i)
    {
        mouse.pause (1000);
        mouse.drag ({ 300.0f, 150.0f }, { 60.0f, 150.0f });
        mouse.pause (1000);
        mouse.drag ({ 60.0f, 150.0f }, { 300.0f, 150.0f });
        // 62 is two months of 31 days, the most that can be in view during a swipe.
        EXPECT_LE (strip.getCellCache().getNumCells(), 62);
    }
    ASSERT_TRUE (settled());
    // The answers include the days the strip asked for itself, so those for the selected range are
    // picked out.
    const auto shownSelections =
        std::count_if (listener.answers.begin(), listener.answers.end(),
                       [&] (const DateRange& r) { return r == overview.getSelectedDateRange(); });
    // Work may be announced at most once more than the selected range was answered. If the strip's
    // own requests announced work too, the count would go past this.
    EXPECT_LE ((int)std::count (listener.workStates.begin(), listener.workStates.end(), true),
               (int)shownSelections + 1);
    model->removeListener (&listener);
}

TEST_F (StatsOverviewPageTest, CellsAskQuietlyForDaysWithoutAnAnswer)
{
    RecordingListener listener;
    // Added before the page exists, so that today's request, made while the page is being built,
    // is heard as well.
    model->addListener (&listener);
    auto& overview = makePage();
    // Sixteen is the number of cells the collapsed strip has in use, so this waits for an answer
    // for each.
    ASSERT_TRUE (kittest::runMessageLoopUntil ([&] { return listener.answers.size() >= 16; }));
    EXPECT_EQ (listener.workStates, (std::vector<bool>{ true, false })); // today's request only
    for (auto& cell : overview.getWeekStrip().getCellCache().getCellsInUse())
        EXPECT_EQ (cell->getCircle().getData().range, DateRange (cell->getDate()));
    model->removeListener (&listener);
}

TEST_F (StatsOverviewPageTest, TheSpinnerTurnsOnlyWhileShown)
{
    juce::Component parent;
    SpinnerOverlay spinner;
    EXPECT_FALSE (spinner.isSpinning());
    // addChildComponent leaves the child hidden. The parent is never shown either, so spinning
    // follows the spinner's own visible flag, not its size or whether it is really on screen.
    parent.addChildComponent (spinner); // zero-sized
    spinner.setVisible (true);
    EXPECT_TRUE (spinner.isSpinning());
    spinner.setVisible (false);
    EXPECT_FALSE (spinner.isSpinning());
    spinner.setVisible (true);
    EXPECT_TRUE (spinner.isSpinning());
    parent.removeChildComponent (&spinner);
    EXPECT_TRUE (spinner.isSpinning()); // still visible itself; its owner hides it
}

TEST_F (StatsOverviewPageTest, RendersTheScreens)
{
    addWeeksOfPractice();
    // Set before the page is made, so the first pictures are already drawn against this goal.
    config().daily_goal_minutes_new = 20;
    auto& overview = makePage (400, 800);
    // Looks at what the cells' circles hold, not at the model's cache: a picture needs the answers
    // delivered to the cells, and the spinner gone.
    auto allAnswered = [&]
    {
        for (auto& cell : overview.getWeekStrip().getCellCache().getCellsInUse())
            if (cell->getCircle().getData().range != DateRange (cell->getDate()))
                return false;
        return !overview.getSpinner().isVisible();
    };
    ASSERT_TRUE (kittest::runMessageLoopUntil (allAnswered));
    widgettest::writeScreen (overview, 400, 800, "stats-overview-collapsed");

    // Opening the strip brings in more days, so the wait is repeated before the next picture.
    overview.getWeekStrip().setExpansion (1.0);
    ASSERT_TRUE (kittest::runMessageLoopUntil (allAnswered));
    widgettest::writeScreen (overview, 400, 800, "stats-overview-expanded");

    overview.getWeekStrip().setExpansion (0.0);
    overview.setSize (1024, 768);
    ASSERT_TRUE (kittest::runMessageLoopUntil (allAnswered));
    widgettest::writeScreen (overview, 1024, 768, "stats-overview-wide");

    overview.setSize (400, 800);
    // These six days have not been asked for as a range, so the spinner shows at once. The picture
    // is taken before the message loop runs again, while the answer is still to come.
    overview.setSelectedDateRange ({ day (2024, 3, 25), day (2024, 3, 30) }, juce::dontSendNotification);
    EXPECT_TRUE (overview.getSpinner().isVisible());
    widgettest::writeScreen (overview, 400, 800, "stats-overview-spinner");
    ASSERT_TRUE (settled());
}
