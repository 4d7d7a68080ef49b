/*
 * Stacks the overview's views in one column and works out how tall that column is. setData keeps a
 * copy of the answer, feeds the views and decides which optional ones show; updateLayout rebuilds
 * the flex items from that state, after which resized or getRequiredHeight runs the layout and
 * stores the height. For a range starting today a timer recomputes the session duration in the
 * kept copy and hands it to the daily grid again.
 */
#include "pages/stats/StatsOverviewContainer.h"

#include "pages/stats/StatsLiveTotal.h"
#include "pages/stats/StatsTextFormat.h"

namespace
{
struct BodyLayout
{
    int margin = 4; // around every item, and the body's side margins
    int streakMinWidth = 140;
    int streakMinHeight = 32;
    int gridMinHeight = 200; // the daily grid without feature rings
    int panelMinHeight = 80; // the performance bars and the rows
    int itemMinWidth = 100;
    int eventMinWidth = 160;
    int eventMaxWidth = 300;
    int eventMinHeight = 70;
    int eventsTrialHeight = 500; // the events are wrapped in a box this tall to measure them
    int minMeasureHeight = 400;
};
constexpr BodyLayout bodyLayout;

// Without growth an item keeps its minimum height in the column, whatever height the container
// has; the stretch alignment gives it the width.
juce::FlexItem stackItem (juce::Component& c, int minWidth, int minHeight, int margin)
{
    return juce::FlexItem (c)
        .withMinWidth ((float)minWidth)
        .withMinHeight ((float)minHeight)
        .withFlex (0.0f, 1.0f, 0.0f)
        .withMargin ((float)margin);
}

// Compares whole days, so the time of day plays no part.
bool startsToday (const StatsOverviewPageDataModel::Data& d)
{
    return StatsOverviewPageDataModel::dayFromTimestamp ((long)d.startTime) ==
           StatsOverviewPageDataModel::dayFromTimestamp ((long)statsWallNow());
}
} // namespace

StatsOverviewContainer::StatsOverviewContainer()
{
    mainLayout.flexDirection = juce::FlexBox::Direction::column;
    mainLayout.flexWrap = juce::FlexBox::Wrap::noWrap;
    mainLayout.alignContent = juce::FlexBox::AlignContent::stretch;
    mainLayout.alignItems = juce::FlexBox::AlignItems::stretch;
    mainLayout.justifyContent = juce::FlexBox::JustifyContent::flexStart;
    eventsLayout.flexDirection = juce::FlexBox::Direction::row;
    eventsLayout.flexWrap = juce::FlexBox::Wrap::wrap;
    eventsLayout.alignContent = juce::FlexBox::AlignContent::flexStart;
    eventsLayout.alignItems = juce::FlexBox::AlignItems::stretch;
    eventsLayout.justifyContent = juce::FlexBox::JustifyContent::flexStart;

    streakCounter.onTap = [this]
    {
        if (onStreakTapped)
            onStreakTapped();
    };
    for (int i = 0; i < (int)rows.size(); ++i)
    {
        // Row types count from 1, so index 0 holds type 1 and index 3 type 4.
        rows[(size_t)i] =
            std::make_unique<StatsAggregatedResultsRow> (static_cast<StatsAggregatedResultsRow::RowType> (i + 1));
        addAndMakeVisible (*rows[(size_t)i]);
    }
    addAndMakeVisible (rangeBar);
    // The two optional views start hidden; updateLayout shows them when their flags are set.
    addChildComponent (sessionBar);
    addChildComponent (streakCounter);
    addAndMakeVisible (dailyGrid);
}

StatsOverviewContainer::~StatsOverviewContainer()
{
    // The timer is a base class and outlives the members, so it is stopped before the views its
    // callback uses are destroyed.
    stopTimer();
}

void StatsOverviewContainer::setData (const StatsOverviewPageDataModel::Data& d)
{
    const bool today = startsToday (d);
    // The total without live time, kept apart so that each tick starts from it again. With 600 s
    // stored, 10 and then 10.5 uncounted seconds give 610 and 610.5; adding to the shown value
    // would count the same seconds repeatedly.
    baseTotal = d.sessionStats.count > 0 ? d.sessionStats.duration : 0.0;
    data = d;
    if (today)
    {
        data.sessionStats.duration = liveSessionTotalNow (baseTotal, data.sessionCountedUntil);
        // Starting a running timer would restart its period, so answers in quick succession could
        // hold back the next tick.
        if (!isTimerRunning())
            startTimer (livePeriodMs);
    }
    else if (isTimerRunning())
        stopTimer();

    streakCounter.shown = d.startTime >= d.streak.startTimestamp;
    streakCounter.setDays (formatWithUnit (d.streak.dayCount, TRANS ("Day"), TRANS ("Days")));
    dailyGrid.setData (data);
    rangeBar.setData (d.pitchStats, d.startTime, d.endTime);
    for (auto& row : rows)
        row->setData (d);

    const auto& session = d.currentSessionPitchStats;
    sessionBarShown = today && session.count > 0;
    if (sessionBarShown)
        sessionBar.setData (session, (double)session.firstTimestamp, (double)session.lastTimestamp);

    // The old flex items still refer to the removed bars until resized at the end rebuilds them,
    // so no layout may run in between.
    while (!eventBars.empty())
        eventBars.pop_back();
    for (const auto& event : d.timedEvents)
    {
        auto bar = std::make_unique<StatsTimedEventBar>();
        bar->setData (event);
        addAndMakeVisible (*bar);
        eventBars.push_back (std::move (bar));
    }
    // Called directly, since new content needs a layout even when the size stays the same.
    resized();
}

void StatsOverviewContainer::timerCallback()
{
    // A direct call can come while the timer is off; the stored total of a past range then stays
    // as it is and only the views are refreshed.
    if (isTimerRunning())
        data.sessionStats.duration = liveSessionTotalNow (baseTotal, data.sessionCountedUntil);
    dailyGrid.setData (data);
    for (auto& row : rows)
        row->repaint();
}

void StatsOverviewContainer::updateLayout (int width)
{
    const auto& L = bodyLayout;
    mainLayout.items.clear();
    streakCounter.setVisible (streakCounter.shown);
    if (streakCounter.shown)
        mainLayout.items.add (stackItem (streakCounter, L.streakMinWidth, L.streakMinHeight, L.margin));

    // Counts the rings from the data the face holds, so the grid must have its data before the
    // layout. Three rings make 200 + 3 * 36 = 308 px.
    const int rings = ConcentricActivityRings::arcCount (dailyGrid.getFace().getData());
    mainLayout.items.add (stackItem (dailyGrid, L.itemMinWidth, L.gridMinHeight + ringGrowth * rings, L.margin));
    mainLayout.items.add (stackItem (rangeBar, L.itemMinWidth, L.panelMinHeight, L.margin));
    sessionBar.setVisible (sessionBarShown);
    if (sessionBarShown)
        mainLayout.items.add (stackItem (sessionBar, L.itemMinWidth, L.panelMinHeight, L.margin));

    eventsLayout.items.clear();
    if (!eventBars.empty())
    {
        // Each bar needs at least 160 px plus 4 on both sides, 168 in all: in an inner width of
        // 392 two fit side by side and a third wraps.
        for (auto& bar : eventBars)
            eventsLayout.items.add (stackItem (*bar, L.eventMinWidth, L.eventMinHeight, L.margin)
                                        .withFlex (1.0f, 1.0f, 0.0f)
                                        .withMaxWidth ((float)L.eventMaxWidth));
        // A trial run to learn how many lines the bars wrap into at this width; the main layout
        // places them finally.
        eventsLayout.performLayout (juce::Rectangle<float> (0.0f, 0.0f, (float)width, (float)L.eventsTrialHeight));
        const auto& last = eventsLayout.items.getReference (eventsLayout.items.size() - 1);
        // The bounds leave out the margin, so it is added to get the full height of the wrapped
        // lines.
        const float height = last.currentBounds.getBottom() + last.margin.bottom;
        // The item refers to eventsLayout instead of copying it, which is why that box is a member
        // and must stay unchanged until the main layout has run.
        juce::FlexItem events (eventsLayout);
        mainLayout.items.add (
            events.withMinWidth ((float)L.itemMinWidth).withMinHeight (height).withFlex (0.0f, 1.0f, 0.0f));
    }
    for (auto& row : rows)
        mainLayout.items.add (stackItem (*row, L.itemMinWidth, L.panelMinHeight, L.margin));
    laidOutWidth = width;
}

void StatsOverviewContainer::storeRequiredHeight()
{
    if (mainLayout.items.isEmpty())
    {
        requiredHeight = bodyLayout.margin;
        return;
    }
    const auto& last = mainLayout.items.getReference (mainLayout.items.size() - 1);
    // Items run top to bottom, so the last one's lower edge plus its margin is the height: an edge
    // at 700 gives 704.
    requiredHeight = juce::roundToInt (last.currentBounds.getBottom()) + bodyLayout.margin;
}

void StatsOverviewContainer::resized()
{
    const int width = juce::jmax (getWidth() - 2 * bodyLayout.margin, 0);
    updateLayout (width);
    mainLayout.performLayout (
        juce::Rectangle<float> ((float)bodyLayout.margin, 0.0f, (float)width, (float)getHeight()));
    storeRequiredHeight();
}

float StatsOverviewContainer::getRequiredHeight (int width)
{
    const int inner = juce::jmax (width - 2 * bodyLayout.margin, 0);
    updateLayout (inner);
    // Uses at least 400 px so that the body can be measured before it has a height of its own.
    mainLayout.performLayout (juce::Rectangle<float> (0.0f, 0.0f, (float)inner,
                                                      (float)juce::jmax (getHeight(), bodyLayout.minMeasureHeight)));
    storeRequiredHeight();
    return (float)requiredHeight;
}
