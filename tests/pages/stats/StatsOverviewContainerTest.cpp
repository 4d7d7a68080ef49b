// The statistics overview body: its bars, its feature rows, the live total and its layout.
#include "pages/stats/StatsOverviewContainer.h"

#include "pages/stats/StatsLiveTotal.h"
#include "pages/stats/StatsViewTestSupport.h"
#include "support/LocalTime.h"
#include "support/gui/ScreenShots.h"
#include "support/gui/WidgetTestHelpers.h"

#include <clocale>

namespace
{
using Data = StatsOverviewPageDataModel::Data;
using Date = DateRange::Date;

/** Central European time and the C locale, with the controller's wall clock at
    5 Mar 2024 14:00 local time. */
class StatsOverviewBodyTest : public statsviewtest::StatsViewTest
{
protected:
    // The time zone member is constructed before this runs, so the wall clock set below is already
    // worked out in Central European time.
    void SetUp() override
    {
        StatsViewTest::SetUp();
        // Passing a null pointer only queries the locale. The result is copied into a std::string
        // because the next setlocale call may overwrite the buffer it points to.
        previousTimeLocale = std::setlocale (LC_TIME, nullptr);
        std::setlocale (LC_TIME, "C");
        wall = mvtest::localTime (2024, 3, 5, 14, 0, 0);
        // The bars reach the services through this global pointer, so it is set to the fixture's
        // object for the length of the test.
        AppState::getInstance()->mainComponentServices = &services;
        services.statsViewShowing = true;
    }

    void TearDown() override
    {
        // The pointer must be cleared here, because the services object goes away with the fixture
        // while the application state can outlive it.
        AppState::getInstance()->mainComponentServices = nullptr;
        std::setlocale (LC_TIME, previousTimeLocale.c_str());
        StatsViewTest::TearDown();
    }

    static Data dayData (int year, int month, int day)
    {
        Data d;
        d.range = DateRange (Date ((unsigned short)year, (unsigned short)month, (unsigned short)day));
        d.startTime = mvtest::localTime (year, month, day);
        // A day is taken as 86400 seconds. That holds for 4 and 5 March, the days used here, as
        // the zone's clock change comes on the last Sunday of the month.
        d.endTime = d.startTime + 86400.0;
        return d;
    }

    static TimedEventInfo event (juce::int64 id, double start, double end, const char* name)
    {
        TimedEventInfo e;
        e.id = id;
        e.startTimestamp = start;
        e.endTimestamp = end;
        e.name = name;
        return e;
    }

    /** Today with something of everything: a streak, sessions, tuner passages
        in the range and in the running session, three timed events and all
        four features used. */
    Data fullToday() const
    {
        auto d = dayData (2024, 3, 5);
        // The streak starts two days before today and ends with today, so it covers 3, 4 and 5
        // March: three days, matching the count of 3.
        d.streak = { d.startTime - 2 * 86400.0, d.endTime, 3, {} };
        d.sessionStats.count = 2;
        d.sessionStats.duration = 2400.0;
        d.sessionStats.analysisPageDuration = 300.0;
        // The first value is what the bars show as active time and the sixth is the number of
        // tuned passages. The three fractions between them are shares that add up to 1.
        d.pitchStats = { 540.0f, 900.0f, 0.6f, 0.3f, 0.1f, 24, (juce::int64)d.startTime + 3600, (juce::int64)wall, {} };
        d.currentSessionPitchStats = { 95.0f, 160.0f, 0.7f, 0.2f, 0.1f, 5, (juce::int64)wall - 600, (juce::int64)wall,
                                       {} };
        d.metStats.duration = 137.0;
        d.metStats.count = 3;
        d.tonegenStats.duration = 65.0f;
        d.tonegenStats.count = 1;
        d.recordStats.duration = 42.0;
        d.recordStats.count = 1;
        // The middle event has no name on purpose, so the sample also covers the bar that falls
        // back to a default title.
        d.timedEvents = { event (1, wall - 7200.0, wall - 6000.0, "Scales"),
                          event (2, wall - 5000.0, wall - 4400.0, ""),
                          event (3, wall - 3000.0, wall - 1200.0, "Etude No. 3") };
        for (auto& e : d.timedEvents)
            e.pitchStats = { 300.0f, 600.0f, 0.5f, 0.35f, 0.15f, 8, 0, 0, {} };
        return d;
    }

    // In this POSIX rule "-1" means one hour ahead of UTC. Summer time runs from the last Sunday
    // in March to the last Sunday in October, so the March dates used here are in standard time.
    mvtest::ScopedTimeZone zone{ "CET-1CEST,M3.5.0,M10.5.0/3" };
    widgettest::ScopedLocale locale{ "", "C", "", "" };
    std::string previousTimeLocale;
};

// The handlers are called directly, so no window is needed. Separate press and release points let
// a test let go of the button outside the component.
void clickAt (juce::Component& c, juce::Point<float> downAt, juce::Point<float> upAt)
{
    c.mouseDown (widgettest::mouseEvent (c, juce::ModifierKeys::leftButtonModifier, downAt));
    c.mouseUp (widgettest::mouseEvent (c, juce::ModifierKeys::leftButtonModifier, upAt));
}
} // namespace

TEST_F (StatsOverviewBodyTest, TimedEventBarTexts)
{
    struct Case
    {
        const char* name;
        double start, end;
        const char* title;
        const char* startText;
    };
    const double midnight = mvtest::localTime (2024, 3, 5);
    // The date appears only when the event starts and ends on different days. Starting 1800
    // seconds before midnight on 5 March gives "03/04/24 23:30:00". An event that ends exactly at
    // the next midnight still counts as lying within its day and shows "22:00:00" alone.
    const Case cases[] = {
        { "across midnight", midnight - 1800.0, midnight + 1800.0, "Late", "03/04/24 23:30:00" },
        { "within an hour", midnight + 10 * 3600.0, midnight + 11 * 3600.0, "Morning", "10:00:00" },
        { "ending at midnight", midnight + 22 * 3600.0, midnight + 86400.0, "Evening", "22:00:00" },
        { "no name", midnight + 3600.0, midnight + 3660.0, "", "01:00:00" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        StatsTimedEventBar bar;
        auto e = event (7, c.start, c.end, c.title);
        e.pitchStats.activeDuration = 65.0f;
        bar.setData (e);
        EXPECT_EQ (bar.getTitleLabel().getText(), *c.title != 0 ? juce::String (c.title) : "Timed Event");
        EXPECT_EQ (bar.getDetailLabel().getText(), c.startText);
        EXPECT_EQ (bar.getActiveTimeLabel().getText(), "1m 5s");
        EXPECT_FALSE (bar.getTapLabel().isVisible());
        // The label shows only the start, but the bar must keep both times and the id, because a
        // tap passes them on to the session page.
        EXPECT_EQ (bar.getTimeRange(), (TimestampRange{ c.start, c.end }));
        EXPECT_EQ (bar.getEventId(), 7);
    }
}

TEST_F (StatsOverviewBodyTest, PerformanceBarTexts)
{
    StatsPerformanceProgressBar bar (false);
    EXPECT_EQ (bar.getDetailLabel().getText(), "20 tuned passages"); // the initial texts
    EXPECT_EQ (bar.getActiveTimeLabel().getText(), "14s");
    // A count of 1 checks the singular "passage", and 75 seconds gives "1m 15s". The last two
    // shares are both 0.25, so the ratio check below does not tell them apart.
    bar.setData ({ 75.0f, 100.0f, 0.5f, 0.25f, 0.25f, 1, 0, 0, {} }, 100.0, 200.0);
    EXPECT_EQ (bar.getTitleLabel().getText(), "All Active Performance");
    EXPECT_EQ (bar.getDetailLabel().getText(), "1 tuned passage");
    EXPECT_EQ (bar.getActiveTimeLabel().getText(), "1m 15s");
    EXPECT_FLOAT_EQ (bar.getInTuneBar().nearRatio, 0.25f);
    // The constructor flag alone chooses between the title for the range and the one for the
    // running session.
    EXPECT_EQ (StatsPerformanceProgressBar (true).getTitleLabel().getText(), "This Session Active Performance");
}

TEST_F (StatsOverviewBodyTest, TheInTuneBarStopsShortOfTheChevron)
{
    StatsPerformanceProgressBar range (false), hintless (false);
    StatsTimedEventBar event;
    hintless.setTapHintVisible (false);
    const struct
    {
        StatsProgressPanel* bar;
        // The expected edge depends on the width: 392 leaves 16 pixels on the right and 180 leaves
        // 8.
        int width, barRight; // where the bar ends without a chevron
    } cases[] = { { &range, 392, 376 }, { &event, 180, 172 }, { &hintless, 392, 376 } };
    for (const auto& c : cases)
    {
        c.bar->setBounds (0, 0, c.width, 80);
        const auto& chevron = c.bar->getChevron();
        const auto bar = c.bar->getInTuneBar().getBounds();
        // The first two panels may or may not show the chevron at these widths, so the test
        // accepts either layout and checks the rule that belongs to it. Only the panel with its
        // hint switched off is required to hide it.
        if (chevron.isVisible())
        {
            EXPECT_EQ (bar.getRight(), chevron.getX() - StatsProgressPanel::chevronGap) << c.width;
            // Two vertical spans overlap when each starts above the other's end. Without this
            // check, a chevron placed above or below the bar would pass the horizontal test.
            EXPECT_TRUE (bar.getY() < chevron.getBottom() && chevron.getY() < bar.getBottom()) << "beside the bar";
        }
        else
            EXPECT_EQ (bar.getRight(), c.barRight);
    }
    EXPECT_FALSE (hintless.getChevron().isVisible());
}

TEST_F (StatsOverviewBodyTest, FeatureRowsByType)
{
    using Row = StatsAggregatedResultsRow;
    auto d = dayData (2024, 3, 5);
    // The duration comes first and the count second: 137 seconds is 2 minutes 17 seconds, over 3
    // uses.
    d.metStats = { 137.0, 3 };
    d.tonegenStats.duration = 65.0f;
    d.tonegenStats.count = 1;
    d.recordStats.duration = 42.0;
    d.recordStats.count = 1;
    d.sessionStats.analysisPageDuration = 601.0;
    struct Case
    {
        Row::RowType type;
        const char* title;
        const char* value;
        const char* detail;
        int mask;
        bool stopwatch;
    };
    // The record row swaps the roles: its count is the main value and its time the detail, so it
    // needs no stopwatch label. The analysis row has a time but no count, which leaves its detail
    // empty.
    const Case cases[] = {
        { Row::metronomeRow, "Metronome", "2m 17s", "3 uses", SessionStatsCircle::metronomeAccessory, true },
        { Row::soundRow, "Sound", "1m 5s", "1 use", SessionStatsCircle::soundAccessory, true },
        { Row::recordRow, "Record", "1 recording", "42s", SessionStatsCircle::recordAccessory, false },
        { Row::analysisRow, "Analysis", "10m 1s", "", SessionStatsCircle::analysisAccessory, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        Row row (c.type);
        row.setBounds (0, 0, 400, 80);
        // A new row carries placeholder text until setData replaces it, so this has to be read
        // before the call below.
        EXPECT_EQ (row.getDetailLabel().getText(), "10 uses"); // before the first data
        row.setData (d);
        EXPECT_EQ (row.getTitleLabel().getText(), c.title);
        EXPECT_EQ (row.getValueLabel().getText(), c.value);
        EXPECT_EQ (row.getDetailLabel().getText(), c.detail);
        EXPECT_EQ (dynamic_cast<const StopwatchIconLabel*> (&row.getValueLabel()) != nullptr, c.stopwatch);
        EXPECT_EQ (row.getFace().accessoryMask, c.mask);
        ASSERT_TRUE (row.getFace().getSingleRing().has_value());
        // Two different enums are compared by number, so the row types and the ring types must
        // keep matching values when either is extended.
        EXPECT_EQ ((int)row.getFace().getSingleRing()->type, (int)c.type);
    }
}

TEST_F (StatsOverviewBodyTest, TapsOpenTheSessionPageOnlyWhenReleasedInside)
{
    StatsTimedEventBar eventBar;
    eventBar.setData (event (12, wall - 600.0, wall - 60.0, "Scales"));
    eventBar.setBounds (0, 0, 200, 70);
    eventBar.mouseDown (widgettest::mouseEvent (eventBar, juce::ModifierKeys::leftButtonModifier));
    // The pressed colour is checked between press and release, as the release restores the normal
    // fill even when it opens nothing.
    EXPECT_EQ (eventBar.getFillColour(), juce::Colour (StatsProgressPanel::pressedColour));
    eventBar.mouseUp (
        widgettest::mouseEvent (eventBar, juce::ModifierKeys::leftButtonModifier, juce::Point<float> (200.0f, 10.0f)));
    EXPECT_TRUE (services.sessionViews.empty()); // x == width lies outside
    EXPECT_EQ (eventBar.getFillColour(), juce::Colour (StatsProgressPanel::fillColour));

    // For a bar of 200 by 70 the point (199, 69) is the last whole pixel inside, the counterpart
    // of the release at x = 200 that was rejected above.
    clickAt (eventBar, { 10.0f, 10.0f }, { 199.0f, 69.0f });
    ASSERT_EQ (services.sessionViews.size(), 1u);
    EXPECT_EQ (services.sessionViews[0].range, (TimestampRange{ wall - 600.0, wall - 60.0 }));
    EXPECT_FALSE (services.sessionViews[0].live);
    EXPECT_EQ (services.sessionViews[0].eventId, 12);

    StatsPerformanceProgressBar sessionBar (true);
    sessionBar.setData ({}, 1000.0, 2000.0);
    sessionBar.setBounds (0, 0, 300, 80);
    // With the statistics view not showing, a release inside the bar must open nothing, yet the
    // pressed state still has to be cleared.
    services.statsViewShowing = false;
    clickAt (sessionBar, { 10.0f, 10.0f }, { 10.0f, 10.0f });
    EXPECT_EQ (services.sessionViews.size(), 1u);
    EXPECT_FALSE (sessionBar.isPressed());

    services.statsViewShowing = true;
    // A release at y = -1 lies just above the bar, so the count stays at 1 although the view is
    // showing again.
    clickAt (sessionBar, { 10.0f, 10.0f }, { 10.0f, -1.0f });
    EXPECT_EQ (services.sessionViews.size(), 1u);
    clickAt (sessionBar, { 10.0f, 10.0f }, { 20.0f, 40.0f });
    ASSERT_EQ (services.sessionViews.size(), 2u);
    // The session bar hands over the times given to setData as a live view. It has no event of its
    // own, hence id 0, where the event bar above passed 12 and was not live.
    EXPECT_EQ (services.sessionViews[1].range, (TimestampRange{ 1000.0, 2000.0 }));
    EXPECT_TRUE (services.sessionViews[1].live);
    EXPECT_EQ (services.sessionViews[1].eventId, 0);
}

// The cases fit one rule: add the time since the latest of session start, last push and
// counted-until, never less than zero, and add nothing when the session start is 0. In the first
// case 5030 - 5000 adds 30 to 1000. In the fourth, 4620 - 4600 adds 20 to 600, where counting from
// the session start would add the first 600 seconds twice.
TEST (StatsLiveTotal, CountsTheRunningSessionOnce)
{
    struct Case
    {
        const char* name;
        double stored, now, sessionStart, lastPush, countedUntil, expected;
    };
    const Case cases[] = {
        { "stored up to a push", 1000.0, 5030.0, 4000.0, 5000.0, 0.0, 1030.0 },
        { "no push of this session yet", 1000.0, 4100.0, 4000.0, 0.0, 0.0, 1100.0 },
        { "push of an earlier session", 1000.0, 4100.0, 4000.0, 3000.0, 0.0, 1100.0 },
        { "answer counted it already", 600.0, 4620.0, 4000.0, 0.0, 4600.0, 620.0 },
        { "no session running", 1000.0, 5030.0, 0.0, 5000.0, 0.0, 1000.0 },
        { "clock behind the push", 1000.0, 4990.0, 4000.0, 5000.0, 0.0, 1000.0 },
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (liveSessionTotal (c.stored, c.now, c.sessionStart, c.lastPush, c.countedUntil), c.expected)
            << c.name;
}

TEST_F (StatsOverviewBodyTest, LiveTotalCountsUpOnlyForToday)
{
    StatsOverviewContainer body;
    body.setBounds (0, 0, 400, 1000);
    const auto totalText = [&body] { return body.getDailyGrid().getTotalTime().getValueLabel().getText(); };

    bridge.sessionStartTime = wall - 1200.0;
    // The push 60 seconds ago marks how much of the session is already stored, so only those 60
    // seconds are added: 2400 + 60 = 2460.
    bridge.lastSessionPushTime = wall - 60.0;
    auto d = fullToday(); // 2400 s stored, the session in it up to the push
    body.setData (d);
    EXPECT_TRUE (body.isTimerRunning());
    EXPECT_DOUBLE_EQ (body.getShownData().sessionStats.duration, 2460.0);
    wall += 7.0;
    // The tick is called by hand after moving the clock, so the test does not wait for the real
    // timer. Seven more seconds give 2467, which is 41 minutes 7 seconds.
    body.timerCallback();
    EXPECT_DOUBLE_EQ (body.getShownData().sessionStats.duration, 2467.0);
    EXPECT_EQ (totalText(), "41m 7s");

    // No session stored yet: the answer counted the session up to when it was made.
    auto todayRule = dayData (2024, 3, 5);
    todayRule.sessionStats.count = 1;
    todayRule.sessionStats.duration = 1200.0;
    // With the last push set to 0, this time decides what is still uncounted: the 5 seconds since
    // the answer was made, giving 1205 rather than the session's full length on top of 1200.
    todayRule.sessionCountedUntil = wall - 5.0;
    bridge.lastSessionPushTime = 0.0;
    body.setData (todayRule);
    EXPECT_DOUBLE_EQ (body.getShownData().sessionStats.duration, 1205.0);

    // A start of 0 removes the live part at the next tick, so the total falls back from 1205 to
    // the stored 1200.
    bridge.sessionStartTime = 0.0; // the session ended
    body.timerCallback();
    EXPECT_DOUBLE_EQ (body.getShownData().sessionStats.duration, 1200.0);

    auto yesterday = dayData (2024, 3, 4);
    yesterday.sessionStats = { 300.0 };
    yesterday.sessionStats.count = 1;
    body.setData (yesterday);
    // A past day cannot grow, so showing it has to stop the timer that today's data started.
    EXPECT_FALSE (body.isTimerRunning());
    EXPECT_EQ (totalText(), "5m");

    // Going back to today's data must start the timer again, so having stopped for yesterday is
    // not final.
    bridge.sessionStartTime = wall - 100.0;
    body.setData (d);
    EXPECT_TRUE (body.isTimerRunning());
}

TEST_F (StatsOverviewBodyTest, DefaultsAndEmptyAnswer)
{
    StatsOverviewContainer body;
    body.setSize (400, 800);
    // The streak counter and the session bar stay hidden until data arrives, and the day count
    // shows a placeholder instead of a number.
    EXPECT_FALSE (body.getStreakCounter().isVisible());
    EXPECT_FALSE (body.getSessionBar().isVisible());
    EXPECT_EQ (body.getStreakCounter().getDaysLabel().getText(), "_ Days");

    body.setData (Data{});
    EXPECT_FALSE (body.isTimerRunning());
    // An empty answer is still an answer: the placeholders give way to real zeros.
    EXPECT_TRUE (widgettest::showsTexts (body, { "0 Sessions", "0s", "0 Days" }));
    EXPECT_TRUE (body.getEventBars().empty());
    EXPECT_EQ (body.getDailyGrid().getTitleLabel().getText(), ""); // no range, no date
    // With no activity the face is drawn dimmed. The tolerance allows for the component storing
    // its alpha at limited precision.
    EXPECT_NEAR (body.getDailyGrid().getFace().getAlpha(), StatsDailyOverviewGridView::idleAlpha, 0.01f);
    EXPECT_TRUE (body.getStreakCounter().isVisible()); // a range start of 0 is at the default streak start

    auto d = dayData (2024, 3, 4);
    // The shown day is 4 March and the streak starts on 5 March, one day later, so the counter
    // must be hidden.
    d.streak = { d.startTime + 86400.0, d.startTime + 2 * 86400.0, 1, {} };
    // Ten seconds of metronome use, without any session, is enough activity to bring the face to
    // full opacity.
    d.metStats.duration = 10.0;
    body.setData (d);
    EXPECT_FALSE (body.getStreakCounter().isVisible()); // the streak began after the range
    EXPECT_EQ (body.getDailyGrid().getTitleLabel().getText(), "4 Mar 2024");
    EXPECT_FLOAT_EQ (body.getDailyGrid().getFace().getAlpha(), 1.0f);
}

TEST_F (StatsOverviewBodyTest, StreakCounterTapAnywhere)
{
    StatsOverviewContainer body;
    int taps = 0;
    body.onStreakTapped = [&taps] { ++taps; };
    auto& counter = body.getStreakCounter();
    counter.setSize (300, 32);
    // The release at (500, 90) is far outside the 300 by 32 counter and still counts as a tap,
    // unlike on the bars, which ignore a release outside.
    clickAt (counter, { 150.0f, 16.0f }, { 500.0f, 90.0f });
    EXPECT_EQ (taps, 1);
}

TEST_F (StatsOverviewBodyTest, LayoutWrapsEventsAndGrowsWithRings)
{
    StatsOverviewContainer body;
    body.setSize (400, 800);
    auto d = fullToday();
    auto two = d;
    // The copy differs from the full sample only by its last event, so any difference in height
    // comes from the bar for that event.
    two.timedEvents.pop_back();
    body.setData (two);
    const float heightTwo = body.getRequiredHeight (400);
    body.setData (d);
    const float heightThree = body.getRequiredHeight (400);
    body.setBounds (0, 0, 400, (int)heightThree);
    const auto& bars = body.getEventBars();
    // At a width of 400 two bars fit side by side and the third wraps to a new line, which is why
    // the third event adds height.
    ASSERT_EQ (bars.size(), 3u);
    EXPECT_EQ (bars[0]->getY(), bars[1]->getY());
    EXPECT_GT (bars[2]->getY(), bars[1]->getBottom());
    EXPECT_GE (bars[0]->getWidth(), 160);
    EXPECT_LE (bars[2]->getWidth(), 300);
    EXPECT_FLOAT_EQ (heightThree - heightTwo, 78.0f); // one more line: 70 tall plus margins

    // Clearing the goals first gives a known grid height to measure against, free of any ring from
    // a goal set earlier.
    setGoals (0, 0, 0, 0, 0);
    body.setData (d);
    const int gridBefore = body.getDailyGrid().getHeight();
    setGoals (0, 10, 0, 0, 0); // a metronome goal adds its ring to the daily face
    // Tick, measurement and layout are driven by hand in this order, so the grid has taken in the
    // new goal before its height is read.
    body.timerCallback();
    body.getRequiredHeight (400);
    body.resized();
    EXPECT_EQ (body.getDailyGrid().getHeight() - gridBefore, StatsOverviewContainer::ringGrowth);

    // Widths this small leave no room for content, so the laid-out width must be 0 and not a
    // negative number.
    for (int width : { 0, 5, 8 })
    {
        body.setSize (width, 500);
        EXPECT_EQ (body.getLaidOutWidth(), 0) << width;
    }
}

TEST_F (StatsOverviewBodyTest, Screens)
{
    setGoals (60, 15, 10, 2, 20);
    StatsOverviewContainer body;
    body.setData (fullToday());
    for (int width : { 400, 800 })
    {
        // The required height depends on the width, because wider bodies can fit more event bars
        // on a line, so it is asked for again for each picture.
        const int height = juce::roundToInt (body.getRequiredHeight (width));
        widgettest::writeScreen (body, width, height,
                                 width == 400 ? "stats-overview-body-today" : "stats-overview-body-today-800",
                                 juce::Colours::black);
        EXPECT_TRUE (body.getSessionBar().isVisible());
        EXPECT_TRUE (body.getStreakCounter().isVisible());
    }
    // A fresh container is used, so nothing from the full sample can show up in the picture of the
    // empty state.
    StatsOverviewContainer empty;
    empty.setData (Data{});
    widgettest::writeScreen (empty, 400, juce::roundToInt (empty.getRequiredHeight (400)), "stats-overview-body-empty",
                             juce::Colours::black);
}
