/*
 * Tests the session page from its time label and stopwatch to its queries, timers and live tuner
 * row. Passages, practice time and events are written to the statistics database, a page is opened
 * over a range or an event, and the texts and results it shows are compared. The clock, time zone
 * and locale are fixed, because the expected texts hold local dates and times. Timer and async
 * callbacks are mostly called by hand, so a test decides when a query runs and when its results
 * arrive. One test uses a real thread pool instead, to hold a query while the page is used and
 * destroyed.
 */
#include "pages/stats/SessionPage.h"

#include "StatsViewTestSupport.h"
#include "engine/AudioTuner.h"
#include "model/TuningManager.h"
#include "support/LocalTime.h"
#include "support/gui/ScreenShots.h"
#include "support/gui/WidgetTestHelpers.h"

#include <clocale>
#include <thread>

using namespace statsviewtest;

namespace
{
/** Time zone and locale pinned, so that "%x" and "%X" read the same everywhere. */
struct PinnedClockTexts
{
    PinnedClockTexts()
    {
        // Copied into a string at once, since the pointer from getenv may no longer be valid after
        // the setenv below.
        if (const auto* old = std::getenv ("LC_ALL"))
            previousLocale = old;
        ::setenv ("LC_ALL", "C", 1);
        // Changing the environment doesn't affect the running process by itself; setlocale makes
        // the C library take it up.
        std::setlocale (LC_ALL, "C");
    }
    ~PinnedClockTexts()
    {
        // An LC_ALL that was unset and one that was empty are both restored as unset, which POSIX
        // treats alike.
        if (previousLocale.empty())
            ::unsetenv ("LC_ALL");
        else
            ::setenv ("LC_ALL", previousLocale.c_str(), 1);
    }
    // In POSIX notation the sign is reversed, so this is one hour ahead of UTC. No summer time is
    // named, which makes each local day 86400 s long.
    mvtest::ScopedTimeZone zone{ "CET-1" };
    std::string previousLocale;
};

class SessionPageTest : public StatsViewTest
{
protected:
    void SetUp() override
    {
        StatsViewTest::SetUp();
        // Set after the base class and cleared before its TearDown, so that the application state
        // doesn't keep a pointer to the fixture's services.
        AppState::getInstance()->mainComponentServices = &services;
        // 15:30 local time on 10 March 2026. The tests count back from this moment, so it has to
        // stay well inside the day.
        wall = mvtest::localTime (2026, 3, 10, 15, 30, 0);
    }
    void TearDown() override
    {
        AppState::getInstance()->mainComponentServices = nullptr;
        StatsViewTest::TearDown();
    }

    /** A page as the main window opens it; with no pool in the controller the query
        runs at once (else the pool's answer is waited for), and its results are
        delivered here. */
    std::unique_ptr<SessionPage> open (TimestampRange range, bool live, juce::int64 eventId, int w = 400, int h = 800)
    {
        auto page = std::make_unique<SessionPage> (range, eventId);
        auto& body = page->getBody();
        body.setLiveSession (live);
        page->setSize (w, h);
        body.requestUpdateStats (true);
        finishBackgroundWork();
        body.handleAsyncUpdate();
        return page;
    }

    // Stores one passage whose notes follow each other at 2 s steps from its start. The passage's
    // own durations and shares are fixed and don't depend on how many notes are passed.
    void addPassage (double start, std::vector<int> notes)
    {
        KavoAudio::PitchStatsInfo p;
        p.timestamp = start;
        p.duration = 20.0f;
        p.activeDuration = 18.0f;
        p.inTuneRatio = 0.6f;
        p.outTuneRatio = 0.3f;
        p.farOutTuneRatio = 0.1f;
        double t = start;
        for (int n : notes)
        {
            KavoAudio::NoteStatsInfo info;
            info.note = n;
            info.timestamp = t;
            info.duration = 2.0f;
            info.count = 1;
            info.inTuneRatio = 0.6f;
            p.notes.push_back (info);
            t += 2.0;
        }
        // A failed ASSERT leaves this helper but not the calling test, which goes on and is still
        // reported as failed.
        ASSERT_TRUE (stats.insertPitchStats (p));
    }

    // Returns the id from the insert, which a page needs to open the event.
    juce::int64 addEvent (double start, double end)
    {
        TimedEventInfo event;
        event.startTimestamp = start;
        event.endTimestamp = end;
        event.name = "Long tones";
        event.description = "Low register, slow";
        event.eventType = "manual";
        return stats.insertUpdateTimedEvent (event);
    }

    // As a member it is built before SetUp() runs, so the local times worked out there already use
    // the pinned zone. It is undone after TearDown().
    PinnedClockTexts pinned;
};
} // namespace

TEST_F (SessionPageTest, TimeLabelsFollowTheRangeAndItsDays)
{
    const double start = mvtest::localTime (2026, 3, 10, 9, 5, 7);
    const double midnight = mvtest::localTime (2026, 3, 10);
    const double nextMidnight = mvtest::localTime (2026, 3, 11);
    struct Case
    {
        const char* what;
        TimestampRange range;
        bool liveOrEvent;
        const char* text;
    };
    // 90000 s is 25 hours, so the first range runs into the next day and still shows just its
    // start. A range ending exactly at midnight doesn't count as touching the new day, while one
    // hour more does and brings in the second date.
    const Case cases[] = {
        { "a live page or an event: the start", { start, start + 90000.0 }, true, "03/10/26 09:05:07" },
        { "a short range within a day", { start, start + 3600.0 }, false, "03/10/26 09:05:07" },
        { "a whole day ending exactly at midnight", { midnight, nextMidnight }, false, "03/10/26" },
        { "a range over two days", { midnight, nextMidnight + 3600.0 }, false, "03/10/26 \xe2\x86\x92 03/11/26" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (SessionScrollableView::timeLabelText (c.range, c.liveOrEvent), juce::String::fromUTF8 (c.text));
    }
}

TEST_F (SessionPageTest, StopwatchTexts)
{
    // A larger unit takes over once its full value is passed: 60 stays "60s" and 3600 stays "60m",
    // while 61 and 3601 move on. Parts that are zero are left out, so 3601 has no minutes and 3720
    // no seconds.
    const std::pair<int, const char*> cases[] = { { 0, "0s" },         { 45, "45s" },     { 59, "59s" },
                                                  { 60, "60s" },       { 61, "1m 1s" },   { 125, "2m 5s" },
                                                  { 3600, "60m" },     { 3601, "1h 1s" }, { 3720, "1h 2m" },
                                                  { 7322, "2h 2m 2s" } };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ (SessionScrollableView::stopwatchText (seconds), text) << seconds;
}

TEST_F (SessionPageTest, ADayRangeStartingTodayCountsTheRunningSessionOnce)
{
    const double today = mvtest::localTime (2026, 3, 10);
    const double yesterday = mvtest::localTime (2026, 3, 9);
    addPractice (today + 3600.0, 600.0);
    addPractice (yesterday + 3600.0, 300.0);
    // The running session's record was pushed 100 s ago; the stored total holds it until then.
    bridge.sessionStartTime = wall - 1000.0;
    bridge.lastSessionPushTime = wall - 100.0;
    // 900 s is what the session had reached at its last push, 1000 s after the start less the 100
    // s since then.
    addPractice (bridge.sessionStartTime, 900.0);

    struct Case
    {
        const char* what;
        TimestampRange range;
        double sessionStart;
        const char* text;
    };
    // Just the 100 s since the last push are added to the stored 1500 s, giving 1600 s. Adding the
    // whole running session would count its 900 s twice and read "41m 40s".
    const Case cases[] = {
        { "today, session running", { today, today + 86400.0 }, wall - 1000.0, "26m 40s" }, // 600 + 900 + 100
        { "yesterday", { yesterday, today }, wall - 1000.0, "5m" },
        { "today, no session", { today, today + 86400.0 }, 0.0, "25m" }, // 1500 stored
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A start time of 0 means that no session is running. It has to be set before the page
        // opens and reads it.
        bridge.sessionStartTime = c.sessionStart;
        auto page = open (c.range, false, 0);
        page->updateTimeDisplay();
        EXPECT_EQ (page->getBody().stopwatchLabel.getText(), c.text);
    }
}

TEST_F (SessionPageTest, AnEventOpenedWithoutARangeShowsItsSpanAndAMissingOneShowsNothing)
{
    // This is 13:30, five minutes after the event below ends at 13:25. Its three notes must stay
    // out of the event's results.
    addPassage (wall - 7200.0, { 60, 64, 67 });
    const double start = mvtest::localTime (2026, 3, 10, 13, 0, 0);
    const auto id = addEvent (start, start + 1500.0);
    addPassage (start + 60.0, { 62 });

    auto page = open ({}, false, id);
    auto& body = page->getBody();
    EXPECT_EQ (body.timeLabel.getText(), "03/10/26 13:00:00");
    EXPECT_EQ (body.stopwatchLabel.getText(), "25m");
    EXPECT_TRUE (body.textBox.isVisible());
    // Just the note from 13:01 falls within the event.
    EXPECT_EQ (body.getShownResults().noteStats.inNoteOrder.size(), 1u);

    // One event is stored, so this id belongs to none.
    auto missing = open ({}, false, id + 40);
    const auto& r = missing->getBody().getShownResults();
    EXPECT_TRUE (r.eventMissing);
    EXPECT_FALSE (missing->getBody().textBox.isVisible()) << "nothing to name";
    EXPECT_EQ (r.tunerTotals.count, 0);
    EXPECT_TRUE (r.noteStats.inNoteOrder.empty());
    EXPECT_EQ (missing->getBody().stopwatchLabel.getText(), "0s");
}

TEST_F (SessionPageTest, NoNotesGiveOneOctaveAndTheSessionStartButtonKnowsTheSessionStart)
{
    bridge.sessionStartTime = wall - 600.0;
    auto page = open ({ bridge.sessionStartTime, wall }, true, 0);
    auto& body = page->getBody();
    EXPECT_EQ (body.getShownResults().lowOctave, 3);
    EXPECT_EQ (body.getShownResults().highOctave, 3);
    // With nothing to show, the range falls back to octave 3, which is notes 48 to 59.
    EXPECT_EQ (body.gridView.grid.lowNote, 48);
    EXPECT_EQ (body.gridView.grid.highNote, 59);
    // The range already begins at the session's start, so there is nothing for the button to
    // change. It becomes usable once the start has moved.
    EXPECT_FALSE (body.useSessionStartTimeButton.isEnabled());

    body.setStartTimeToNowButton.triggerClick();
    // triggerClick() posts the click as a message, so the loop has to run before its effect can be
    // checked.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (body.getRange().start, wall);
    EXPECT_TRUE (body.useSessionStartTimeButton.isEnabled());
    body.useSessionStartTimeButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (body.getRange().start, bridge.sessionStartTime);
    EXPECT_FALSE (body.useSessionStartTimeButton.isEnabled());
}

TEST_F (SessionPageTest, SwitchingGridAndListQueriesNothingAndALivePageRequeriesOnNewPassages)
{
    bridge.sessionStartTime = wall - 600.0;
    auto page = open ({ bridge.sessionStartTime, wall }, true, 0);
    auto& body = page->getBody();
    int queries = 0;
    // Installed after opening, so the page's first query isn't counted.
    body.getQuery().beforeQuery = [&queries] { ++queries; };

    body.listButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_FALSE (body.isGridMode());
    EXPECT_TRUE (body.listView.isVisible());
    EXPECT_FALSE (body.gridView.isVisible());
    body.gridButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_TRUE (body.isGridMode());
    body.timerCallback (SessionScrollableView::requeryTimerId);
    // Covers both mode switches and a timer tick with no new passage. A live page asks the
    // database again when something was added, not at every tick.
    EXPECT_EQ (queries, 0);

    addPassage (wall - 30.0, { 69 });
    // Time moves on as well, so that the new query must stretch the range to the present: 600 s
    // plus 5 s reads "10m 5s".
    wall += 5.0;
    body.timerCallback (SessionScrollableView::requeryTimerId);
    // Delivers the query's results; until then the page shows the old ones.
    body.handleAsyncUpdate();
    EXPECT_EQ (queries, 1);
    EXPECT_EQ (body.getRange().end, wall);
    EXPECT_EQ (body.getShownResults().noteStats.inNoteOrder.size(), 1u);
    EXPECT_EQ (body.stopwatchLabel.getText(), "10m 5s");
}

TEST_F (SessionPageTest, TimersRunOnlyForAVisibleLivePage)
{
    auto page = open ({ wall - 60.0, wall }, false, 0);
    auto& body = page->getBody();
    page->setVisible (true);
    // Called by hand so that the page decides about its timers at this point. It is visible but
    // not live, so none may run.
    body.visibilityChanged();
    EXPECT_FALSE (body.isTimerRunning (SessionScrollableView::liveTimerId));
    body.setLiveSession (true);
    body.visibilityChanged();
    EXPECT_TRUE (body.isTimerRunning (SessionScrollableView::liveTimerId));
    EXPECT_TRUE (body.isTimerRunning (SessionScrollableView::requeryTimerId));
    // Here the change of visibility makes JUCE call visibilityChanged() itself, and hiding alone
    // has to stop both timers.
    body.setVisible (false);
    EXPECT_FALSE (body.isTimerRunning (SessionScrollableView::liveTimerId));
    EXPECT_FALSE (body.isTimerRunning (SessionScrollableView::requeryTimerId));
}

TEST_F (SessionPageTest, TheLabelsAndButtonsStayUsableWhileAQueryIsHeldAndThePageCanGo)
{
    // With a pool in the controller the query runs on its one thread, so the test can go on while
    // the query waits.
    bridge.threadPool = std::make_unique<juce::ThreadPool> (1);
    bridge.sessionStartTime = wall - 600.0;
    addPassage (wall - 300.0, { 60 });
    // Declared outside the page's scope, because the held job refers to both events until the page
    // is gone.
    juce::WaitableEvent started, release;
    {
        auto page = std::make_unique<SessionPage> (TimestampRange{ bridge.sessionStartTime, wall }, 0);
        auto& body = page->getBody();
        body.setLiveSession (true);
        page->setSize (400, 800);
        // Reports that the job has begun and then holds it. The 5 s limits keep a failing test
        // from hanging forever.
        body.getQuery().beforeQuery = [&]
        {
            started.signal();
            release.wait (5000);
        };
        body.requestUpdateStats (true);
        // From here the job is known to be held, so the clicks below really happen during a query.
        ASSERT_TRUE (started.wait (5000));

        // The held job neither blocks the buttons nor lets a second job in.
        body.setStartTimeToNowButton.triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        EXPECT_EQ (body.getRange().start, wall);
        EXPECT_TRUE (body.useSessionStartTimeButton.isEnabled());
        EXPECT_TRUE (body.getQuery().isBusy());

        // Destroying the page waits for the held job.
        std::thread releaser (
            [&release]
            {
                // The short delay lets the destruction below begin before the job is let go.
                juce::Thread::sleep (20);
                release.signal();
            });
        // Blocks this thread until the job ends, which is why the release has to come from another
        // thread.
        page.reset();
        // A std::thread destroyed while still joinable ends the program.
        releaser.join();
    }
    // The pool goes after the page, whose job ran on it.
    bridge.threadPool.reset();
}

TEST_F (SessionPageTest, TheLiveRowShowsTheDetectedNoteAndItsShares)
{
    KavoAudio::AudioTuner detector{ KavoAudio::AudioTuner::AnalysisThread::caller };
    KavoAudio::TuningManager tuning;
    tuning.populateDefaults();
    auto& state = *AppState::getInstance();
    // Kept to be put back at the end. Both pointers set below lead to locals of this test and must
    // not outlive it.
    auto* previousTuning = state.tuningManager;
    state.audioTuner = &detector;
    state.tuningManager = &tuning;
    config().transpose_note = 0;
    config().use_slow_response = false;
    config().use_custom_temperament = false;
    config().show_percent_intune = true;

    auto page = open ({ wall - 60.0, wall }, true, 0);
    auto& body = page->getBody();
    EXPECT_TRUE (body.tunerBar.isVisible());
    EXPECT_TRUE (body.tunerBar.idle);

    // A4 12 cents sharp, held for two seconds.
    const double pitch = 69.12;
    // All three tracks get the same pitch, so the reading doesn't depend on which of them the page
    // uses.
    for (auto* track : { &detector.normalTrack, &detector.fastTrack, &detector.slowTrack })
        track->set (50.0, pitch, 0.001);
    detector.onsetPitch = pitch;
    detector.noteActive = true;
    detector.sampleRate = 48000.0;
    // 96000 samples at 48000 per second make the "2 sec" expected below.
    detector.noteSamples = 96000;
    detector.stableSamples = 96000;
    detector.noteRatios[0] = 0.7f;
    detector.noteRatios[1] = 0.2f;
    detector.noteRatios[2] = 0.1f;
    // One tick of the live timer, run by hand, carries the detector's state into the row.
    body.timerCallback (SessionScrollableView::liveTimerId);
    EXPECT_FALSE (body.tunerBar.idle);
    EXPECT_EQ (body.tunerBar.shownNote, 69);
    EXPECT_EQ (body.centsLabel.getText(), juce::String::fromUTF8 ("12 \xc2\xa2"));
    EXPECT_TRUE (body.pitchStatsBar.showPercent);
    EXPECT_FLOAT_EQ (body.pitchStatsBar.inTuneRatio, 0.7f);
    EXPECT_EQ (body.secondsLabel.getText(), "2 sec");

    // The note ends: the bar goes idle and keeps the rest.
    detector.noteActive = false;
    body.timerCallback (SessionScrollableView::liveTimerId);
    EXPECT_TRUE (body.tunerBar.idle);
    EXPECT_EQ (body.secondsLabel.getText(), "2 sec");

    // The page goes first, while the detector and the tuning it reads still exist.
    page = nullptr;
    state.audioTuner = nullptr;
    state.tuningManager = previousTuning;
}

TEST_F (SessionPageTest, Screens)
{
    bridge.sessionStartTime = wall - 1800.0;
    addPractice (bridge.sessionStartTime, 1700.0);
    addPassage (wall - 1500.0, { 55, 60, 62, 64, 67, 72 });
    // A 20 minute event that contains the passage stored above, so its page has notes to draw.
    const auto id = addEvent (wall - 1600.0, wall - 400.0);
    {
        auto page = open ({ bridge.sessionStartTime, wall }, true, 0);
        // The tuner bar is filled by hand, so that the picture shows a note without a detector
        // running.
        page->getBody().tunerBar.setIdle (false);
        page->getBody().tunerBar.setNote (64);
        page->getBody().tunerBar.setOffsetCents (8.0f);
        page->getBody().tunerBar.updateState();
        widgettest::writeScreen (*page, 400, 800, "session-page-live");
    }
    {
        auto page = open ({}, false, id);
        widgettest::writeScreen (*page, 400, 800, "session-page-event");
    }
    {
        const double day = mvtest::localTime (2026, 3, 10);
        // Seven whole days ending at the coming midnight. Stepping by 86400 s lands on midnights
        // because the pinned zone has no summer time.
        auto page = open ({ day - 6 * 86400.0, day + 86400.0 }, false, 0, 1024, 768);
        widgettest::writeScreen (*page, 1024, 768, "session-page-range-wide");
    }
}
