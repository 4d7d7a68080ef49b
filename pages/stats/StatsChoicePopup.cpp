/*
 * Builds the chooser's rows from a constant table, opens them in a call-out and carries out the
 * picked one. makeRows chooses the actions from the timed event state, looks each one up in
 * choiceRows and stores its number in the row's userdata; show reads that number back on a pick
 * and hands it to perform. The controller and the main window are looked up again at the pick, so
 * they may differ from what the rows were built from, and each action checks for the objects it
 * uses.
 */
#include "pages/stats/StatsChoicePopup.h"

#include "controller/ActionBridge.h"
#include "pages/stats/StatsChoiceItemData.h"
#include "state/AppState.h"
#include "widgets/GenericItemChooser.h"
#include "widgets/KavoCallOutBox.h"
#include "widgets/ResourceDrawings.h"

#include <utility>
#include <vector>

namespace
{
struct ChoiceRow
{
    StatsChoicePopup::Choice choice;
    const char* name;    // translated where shown
    const char* icon;    // a drawing of images/stats
    bool separatorAfter; // a line between this row and the one below
};

// Every row the chooser may show.
constexpr ChoiceRow choiceRows[] = {
    { StatsChoicePopup::finishTimedEvent, NEEDS_TRANS ("Finish Timed Event"), "stats_timed_event.svg", false },
    { StatsChoicePopup::finishAndViewTimedEvent, NEEDS_TRANS ("Finish and View Timed Event"), "stats_view_event.svg",
      false },
    { StatsChoicePopup::showCurrentSession, NEEDS_TRANS ("Show Current Session"), "stats_session.svg", true },
    { StatsChoicePopup::showAllActivity, NEEDS_TRANS ("Show All Activity"), "stats_calendar.svg", false },
    { StatsChoicePopup::startNewTimedEvent, NEEDS_TRANS ("Start New Timed Event"), "stats_timed_event.svg", false },
    { StatsChoicePopup::practiceTimer, NEEDS_TRANS ("Practice Timer"), "stats_timer.svg", false },
    { StatsChoicePopup::viewLastTimedEvent, NEEDS_TRANS ("View Last Timed Event"), "stats_view_event.svg", true },
};

// Drawn larger than the row shows them, so they stay sharp when scaled down.
constexpr int iconPixels = 64;

// Gives null for a choice without a table entry. makeRows uses the result unchecked, so each
// choice it lists needs an entry in choiceRows.
const ChoiceRow* findRow (StatsChoicePopup::Choice choice)
{
    for (const auto& row : choiceRows)
        if (row.choice == choice)
            return &row;
    return nullptr;
}

// Asks only for an existing AppState, so a delayed call that lands without one gets null instead
// of bringing a new state into being.
MainComponentServices* mainWindow()
{
    auto* state = AppState::getInstanceWithoutCreating();
    return state != nullptr ? state->mainComponentServices : nullptr;
}
} // namespace

juce::Array<GenericItemChooserItem> StatsChoicePopup::makeRows (bool timedEventRuns, bool timedEventFinished)
{
    std::vector<Choice> choices;
    // A running event wins: the finished flag is not looked at then, so the last event can't be
    // viewed until the running one is finished.
    if (timedEventRuns)
        choices = { finishTimedEvent, finishAndViewTimedEvent };
    else if (timedEventFinished)
        choices = { startNewTimedEvent, practiceTimer, viewLastTimedEvent };
    else
        choices = { startNewTimedEvent, practiceTimer };
    choices.insert (choices.end(), { showCurrentSession, showAllActivity });

    juce::Array<GenericItemChooserItem> rows;
    // Hands separatorAfter on to the following row. With a finished event the order is start,
    // timer, view last, current session, all activity, and the lines fall above the current
    // session and above all activity. While an event runs, the only line is above all activity.
    bool lineAbove = false;
    for (auto choice : choices)
    {
        const auto* row = findRow (choice);
        GenericItemChooserItem item (juce::translate (row->name),
                                     ResourceDrawings::getImage (row->icon, iconPixels, iconPixels));
        item.userdata = std::make_shared<StatsChoiceItemData> (choice);
        // The chooser draws a row's line along its top edge: a line after a row
        // belongs to the next one (and a last row has none).
        item.separator = std::exchange (lineAbove, row->separatorAfter);
        rows.add (item);
    }
    return rows;
}

juce::Array<GenericItemChooserItem> StatsChoicePopup::makeRows (const ActionBridge* bridge)
{
    // A start time above 0 means an event runs; an id from 1 on means one was stored.
    const bool runs = bridge != nullptr && bridge->timedEventStartTime > 0.0;
    const bool finished = bridge != nullptr && bridge->lastTimedEventId >= 1;
    return makeRows (runs, finished);
}

KavoCallOutBox* StatsChoicePopup::show (juce::Component* anchor)
{
    if (anchor == nullptr)
        return nullptr;

    // The rows are fixed when the box opens: an event that starts or ends meanwhile does not
    // change them.
    auto chooser = std::make_unique<GenericItemChooser> (makeRows (AppState::getInstance()->actionBridge), 0, false);
    chooser->setRowHeight (rowHeight);
    // The anchor may be deleted while the box is open. The safe pointer then gives null, which
    // stops only the practice timer, as no other action needs the anchor.
    chooser->onItemSelected =
        [from = juce::Component::SafePointer<juce::Component> (anchor)] (GenericItemChooser* c, int row)
    {
        const auto& items = c->getItems();
        // Guards the lookup below, which takes a reference into the array: an index of -1 or past
        // the end does nothing.
        if (!juce::isPositiveAndBelow (row, items.size()))
            return;
        if (auto* data = dynamic_cast<StatsChoiceItemData*> (items.getReference (row).userdata.get()))
            perform (data->choice, from.getComponent());
    };
    return &KavoCallOutBox::launchPointingAt (std::move (chooser), *anchor);
}

void StatsChoicePopup::perform (int choice, juce::Component* anchor)
{
    auto* bridge = AppState::getInstance()->actionBridge;
    switch (choice)
    {
    case finishTimedEvent:
        if (bridge != nullptr)
            bridge->finishTimedEvent();
        break;
    case finishAndViewTimedEvent:
    {
        if (bridge == nullptr)
            break;
        // Finishing comes first because it yields the id of the page to open.
        const auto id = bridge->finishTimedEvent();
        // An event that could not be stored has no page to show.
        if (id < 1)
            break;
        // The id is captured by value, so another event finished during the wait can't change
        // which page opens. The main window is looked up when the delay ends, not now.
        juce::Timer::callAfterDelay (viewFinishedEventDelayMs,
                                     [id]
                                     {
                                         if (auto* services = mainWindow())
                                             services->openSessionView ({}, false, id);
                                     });
        break;
    }
    case showCurrentSession:
        // The range runs from the session's start to the controller's present time, so this needs
        // both the window and the controller.
        if (auto* services = mainWindow(); services != nullptr && bridge != nullptr)
            services->openSessionView ({ bridge->sessionStartTime, bridge->wallNow() }, true, 0);
        break;
    case showAllActivity:
        if (auto* services = mainWindow())
            services->showStatsView (true, true);
        break;
    case startNewTimedEvent:
        if (bridge != nullptr)
            bridge->startTimedEvent (0.0);
        break;
    case practiceTimer:
        if (auto* services = mainWindow(); services != nullptr && anchor != nullptr)
            services->showPracticeTimerPopup (anchor);
        break;
    case viewLastTimedEvent:
        // Reads the id at the pick, so it is the last event finished by then, even if the rows
        // were built earlier.
        if (auto* services = mainWindow(); services != nullptr && bridge != nullptr)
            services->openSessionView ({}, false, bridge->lastTimedEventId);
        break;
    default:
        break;
    }
}
