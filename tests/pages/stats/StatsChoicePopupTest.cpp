// The statistics chooser: its rows by the timed event's state, its actions and
// the pop-up itself.
#include "pages/stats/StatsChoicePopup.h"

#include "pages/stats/StatsChoiceItemData.h"
#include "pages/stats/StatsViewTestSupport.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"
#include "widgets/GenericItemChooser.h"
#include "widgets/KavoCallOutBox.h"

namespace
{
using StatsChoicePopupTest = statsviewtest::StatsViewTest;

// The separator flag is folded into the text as a "---- " prefix, so one comparison of string
// lists checks the rows' wording, their order and where the dividing lines fall.
juce::StringArray namesOf (const juce::Array<GenericItemChooserItem>& rows)
{
    juce::StringArray names;
    for (const auto& row : rows)
        names.add ((row.separator ? "---- " : "") + row.name);
    return names;
}
} // namespace

TEST_F (StatsChoicePopupTest, RowsFollowTheTimedEvent)
{
    struct Case
    {
        const char* what;
        // Zero means that no timed event is running; a non-zero start selects the two finishing
        // rows, whatever the last id is.
        double eventStart;
        // Only the positive id brings in "View Last Timed Event"; 0 and -1 both leave that row out
        // while idle.
        juce::int64 lastEventId;
        juce::StringArray names;
    };
    // The divider is not tied to one row: "Show Current Session" gets one only when the "View Last
    // Timed Event" row stands above it, while "Show All Activity" has one in each case.
    const Case cases[] = {
        { "an event runs",
          1.7e9,
          3,
          { "Finish Timed Event", "Finish and View Timed Event", "Show Current Session", "---- Show All Activity" } },
        { "none ever finished",
          0.0,
          0,
          { "Start New Timed Event", "Practice Timer", "Show Current Session", "---- Show All Activity" } },
        { "the last one was not stored",
          0.0,
          -1,
          { "Start New Timed Event", "Practice Timer", "Show Current Session", "---- Show All Activity" } },
        { "one finished before",
          0.0,
          3,
          { "Start New Timed Event", "Practice Timer", "View Last Timed Event", "---- Show Current Session",
            "---- Show All Activity" } },
    };
    for (const auto& c : cases)
    {
        bridge.timedEventStartTime = c.eventStart;
        bridge.lastTimedEventId = c.lastEventId;
        const auto rows = StatsChoicePopup::makeRows (&bridge);
        EXPECT_EQ (namesOf (rows), c.names) << c.what;
        for (const auto& row : rows)
        {
            EXPECT_TRUE (row.image.isValid()) << row.name;
            EXPECT_TRUE (row.secondaryText.isEmpty());
            EXPECT_FALSE (row.disabled);
            // The cast checks the dynamic type of the attached data, so a row with no data or with
            // data of another class fails here, even if its text is right.
            EXPECT_NE (dynamic_cast<StatsChoiceItemData*> (row.userdata.get()), nullptr) << row.name;
        }
    }
    bridge.timedEventStartTime = 0.0;
    // The fixture's controller still holds last id 3 from the final case, which would give five
    // rows. Four rows therefore show that a null controller is treated as having no last event.
    EXPECT_EQ (StatsChoicePopup::makeRows (nullptr).size(), 4) << "no controller: nothing runs";
}

TEST_F (StatsChoicePopupTest, FinishAndViewOpensTheEventItFinishedAfterTheDelay)
{
    bridge.startTimedEvent (0.0);
    // The clock is a fixture variable that moves only when the test changes it, so this makes the
    // event 120 seconds long without waiting.
    wall += 120.0;
    StatsChoicePopup::perform (StatsChoicePopup::finishAndViewTimedEvent, nullptr);
    ASSERT_EQ (storedEvents().size(), 1u);
    // The id is copied now because the controller moves on to another event below, while the
    // delayed view must still refer to this one.
    const auto id = storedEvents().front().id;
    EXPECT_EQ (bridge.lastTimedEventId, id);
    EXPECT_TRUE (services.sessionViews.empty()) << "not before the event's page may show it";

    // An event finished meanwhile does not change which one opens.
    bridge.startTimedEvent (0.0);
    bridge.finishTimedEvent();
    // The view opens from a delayed callback, so nothing arrives until the message loop runs.
    ASSERT_TRUE (kittest::runMessageLoopUntil ([this] { return !services.sessionViews.empty(); }));
    const auto& opened = services.sessionViews.front();
    EXPECT_EQ (opened.eventId, id);
    // A finished event is requested by its id alone, with an empty range. The current session is
    // the reverse: a real range and event id 0.
    EXPECT_TRUE (opened.range.isEmpty());
    EXPECT_FALSE (opened.live);

    // Nothing to show for an event that was not stored.
    stats.closeDatabase();
    bridge.startTimedEvent (0.0);
    StatsChoicePopup::perform (StatsChoicePopup::finishAndViewTimedEvent, nullptr);
    // That something does not happen cannot be polled for, so the loop runs for the whole delay
    // plus 100 ms. The count of 1 is the view opened earlier in this test.
    kittest::runMessageLoop (StatsChoicePopup::viewFinishedEventDelayMs + 100);
    EXPECT_EQ (services.sessionViews.size(), 1u);
}

// The steps share one controller and build on each other: the event started here is the one
// finished, stored and then viewed, so they cannot be reordered freely.
TEST_F (StatsChoicePopupTest, TheOtherActions)
{
    juce::Component anchor;
    bridge.sessionStartTime = wall - 900.0;

    StatsChoicePopup::perform (StatsChoicePopup::showCurrentSession, &anchor);
    ASSERT_EQ (services.sessionViews.size(), 1u);
    // The session began 900 seconds before the fixture's clock, and the requested range runs from
    // that start to the clock's present value.
    EXPECT_EQ (services.sessionViews[0].range, (TimestampRange{ wall - 900.0, wall })) << "live up to now";
    EXPECT_TRUE (services.sessionViews[0].live);
    EXPECT_EQ (services.sessionViews[0].eventId, 0);

    StatsChoicePopup::perform (StatsChoicePopup::startNewTimedEvent, &anchor);
    EXPECT_EQ (bridge.timedEventStartTime, wall);
    EXPECT_EQ (bridge.timedEventTargetSeconds, 0.0) << "open-ended";

    wall += 60.0;
    StatsChoicePopup::perform (StatsChoicePopup::finishTimedEvent, &anchor);
    EXPECT_EQ (bridge.timedEventStartTime, 0.0);
    ASSERT_EQ (storedEvents().size(), 1u);

    StatsChoicePopup::perform (StatsChoicePopup::viewLastTimedEvent, &anchor);
    ASSERT_EQ (services.sessionViews.size(), 2u);
    EXPECT_EQ (services.sessionViews[1].eventId, storedEvents().front().id);
    EXPECT_TRUE (services.sessionViews[1].range.isEmpty());
    EXPECT_FALSE (services.sessionViews[1].live);

    StatsChoicePopup::perform (StatsChoicePopup::showAllActivity, &anchor);
    // Comparing the whole list checks the two flags and also that exactly one request was made.
    EXPECT_EQ (services.statsViewRequests, (std::vector<std::pair<bool, bool>>{ { true, true } }));

    StatsChoicePopup::perform (StatsChoicePopup::practiceTimer, &anchor);
    EXPECT_EQ (services.practiceTimerAnchors, (std::vector<juce::Component*>{ &anchor }));

    // Neither 0 nor 8 may trigger an action. The short loop run gives posted messages a chance to
    // arrive before the counts are compared with those reached above.
    StatsChoicePopup::perform (0, &anchor);
    StatsChoicePopup::perform (8, &anchor);
    kittest::runMessageLoop (20);
    EXPECT_EQ (services.sessionViews.size(), 2u);
    EXPECT_EQ (services.statsViewRequests.size(), 1u);
    EXPECT_EQ (services.practiceTimerAnchors.size(), 1u);
    EXPECT_EQ (storedEvents().size(), 1u);
}

TEST_F (StatsChoicePopupTest, PopUpPointsAtTheAnchorAndAPickActs)
{
    juce::Component window, anchor;
    window.setSize (800, 600);
    window.addAndMakeVisible (anchor);
    anchor.setBounds (300, 500, 100, 40);

    // The safe pointer becomes null when the box is deleted, which is how the wait at the end of
    // the test notices that it has closed.
    juce::Component::SafePointer<KavoCallOutBox> box (StatsChoicePopup::show (&anchor));
    auto* chooser = kittest::findCallOutContent<GenericItemChooser> (window);
    ASSERT_NE (chooser, nullptr);
    EXPECT_EQ (box->getParentComponent(), &window);
    EXPECT_EQ (chooser->getRowHeight(), StatsChoicePopup::rowHeight);
    EXPECT_FALSE (chooser->multipleSelection);
    // Four rows are the idle list with no earlier event, so index 1 is "Practice Timer", the row
    // clicked below.
    ASSERT_EQ (chooser->getItems().size(), 4);
    EXPECT_EQ (chooser->getItems()[1].name, "Practice Timer");

    kittest::clickRow (*chooser, 1);
    // The anchor given to show() has to travel through the pick to the action, since the practice
    // timer is opened with that same component.
    EXPECT_EQ (services.practiceTimerAnchors, (std::vector<juce::Component*>{ &anchor }));
    EXPECT_TRUE (kittest::runMessageLoopUntil ([&box] { return box == nullptr; })) << "a pick closes it";
    EXPECT_EQ (StatsChoicePopup::show (nullptr), nullptr);
}

TEST_F (StatsChoicePopupTest, Screens)
{
    for (auto [name, running] : { std::pair ("stats-chooser-idle", false), std::pair ("stats-chooser-running", true) })
    {
        // Any non-zero start would select the running list. With last id 4, the idle picture shows
        // the longest list, five rows, and the running one shows four.
        bridge.timedEventStartTime = running ? wall : 0.0;
        bridge.lastTimedEventId = 4;
        GenericItemChooser chooser (StatsChoicePopup::makeRows (&bridge), 0, false);
        chooser.setRowHeight (StatsChoicePopup::rowHeight);
        widgettest::writeScreen (chooser, chooser.getWidth(), chooser.getHeight(), name, juce::Colour (0xff303030));
    }
}
