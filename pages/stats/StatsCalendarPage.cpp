/*
 * Stacks month blocks upwards from the current month and turns taps on days into a chosen day or
 * range. Resizing and scrolling both end in layOutBlocks, which moves the blocks still in view,
 * builds those coming in and fills their cells from the data model. Taps travel from a month grid
 * to dayTapped, where the pick state decides their meaning, and a finished choice leaves through
 * onRangeChosen. The months receive the page's selection without notification, so showing a range
 * is not taken for a tap.
 */
#include "pages/stats/StatsCalendarPage.h"

#include "pages/stats/StatsLiveTotal.h"

namespace
{
constexpr int blockSideInset = 5; // px left and right of each month block
} // namespace

StatsCalendarPage::StatsCalendarPage (StatsOverviewPageDataModel& dataModel, KavoTextButton& button, juce::Label& label,
                                      std::function<void (const DateRange&)> rangeChosen)
    : onRangeChosen (std::move (rangeChosen))
    , model (dataModel)
    , actionButton (button)
    , title (label)
    , selection (statsToday())
{
    scroll.setLimits ({ 0.0, scrollLimit });
    scroll.addListener (this);
    actionButton.onPlainClick = [this] { actionButtonClicked(); };
    addMouseListener (&gestures, true);
    model.addListener (this);
    // The state starts as noState, so this call passes the equality test and writes the first
    // texts.
    setState (idleState);
}

// The button and the model live outside the page, so the callback that captures this and the
// listener registration must go with it. The gestures, a member, would be destroyed before the
// Component base that still lists them.
StatsCalendarPage::~StatsCalendarPage()
{
    model.removeListener (this);
    removeMouseListener (&gestures);
    scroll.removeListener (this);
    actionButton.onPlainClick = nullptr;
}

void StatsCalendarPage::setState (State newState)
{
    if (newState == state)
        return;
    switch (newState)
    {
    case secondDateState:
        title.setText (TRANS ("Select second date"), juce::dontSendNotification);
        break;
    case firstDateState:
        title.setText (TRANS ("Select first date"), juce::dontSendNotification);
        break;
    case idleState:
        actionButton.setButtonText (TRANS ("Select Range"));
        title.setText (TRANS ("Activity"), juce::dontSendNotification);
        break;
    case noState:
        break;
    }
    state = newState;
}

void StatsCalendarPage::setSelectedDateRange (const DateRange& range, juce::NotificationType notification)
{
    selection = range;
    showSelectionInMonths();
    if (notification != juce::dontSendNotification && onRangeChosen)
        onRangeChosen (range);
}

void StatsCalendarPage::showSelectionInMonths()
{
    for (auto& block : blocks)
        block->getMonthComponent().setSelectedDateRange (selection, juce::dontSendNotification);
}

void StatsCalendarPage::actionButtonClicked()
{
    if (state == idleState)
    {
        savedSelection = selection;
        setState (firstDateState);
        return;
    }
    // Also reached after the first date was tapped: that day gives way to the range held before
    // the pick.
    selection = savedSelection;
    showSelectionInMonths();
    setState (idleState);
}

void StatsCalendarPage::dayTapped (const DateRange& day)
{
    switch (state)
    {
    case firstDateState:
        // The first date waits in selection as a single-day range; onRangeChosen is not called
        // until the second tap.
        selection = day;
        showSelectionInMonths();
        setState (secondDateState);
        break;
    case secondDateState:
    {
        // Either tap order picks the same range: a range must not end before it starts.
        const auto first = std::min (selection.first, day.first);
        // With 20 March tapped first and 5 March second, first is the 5th and last the 20th.
        const auto last = std::max (selection.first, day.first);
        setSelectedDateRange (DateRange (first, last), juce::sendNotification);
        break;
    }
    case idleState:
    case noState:
        setSelectedDateRange (day, juce::sendNotification);
        break;
    }
}

void StatsCalendarPage::setScrollPosition (double position)
{
    scroll.setPosition (juce::jlimit (0.0, scrollLimit, position));
}

void StatsCalendarPage::onDataModelDataFetched (const Data& data)
{
    if (data.range.first != data.range.last)
        return;
    // Each block shows a different month, so a day has at most one cell and the first taker ends
    // the search. An answer for a day out of view finds no taker; fillCells asks the model again
    // when that month is rebuilt.
    for (auto& block : blocks)
        for (auto& cell : block->getMonthComponent().getCells())
            if (cell->provideData (data))
                return;
}

void StatsCalendarPage::visibilityChanged()
{
    if (isVisible())
        setState (idleState);
}

void StatsCalendarPage::resized()
{
    layOutBlocks();
}

void StatsCalendarPage::positionChanged (
    juce::AnimatedPosition<juce::AnimatedPositionBehaviours::ContinuousWithMomentum>&, double)
{
    layOutBlocks();
}

void StatsCalendarPage::fillCells (Group& block)
{
    for (auto& cell : block.getMonthComponent().getCells())
    {
        const DateRange day (cell->getDate());
        Data data;
        if (model.tryFetchDataForDate (day, data))
            cell->provideData (data);
        else
            model.fetchDataForDate (day, false);
    }
}

// Walks back month by month from the current one, whose bottom edge lies the scroll distance below
// the page's. In March 2024 with a height of 500 and a scroll of 400, March (356 px) spans 544 to
// 900 and is skipped, February (310 px) spans 234 to 544, January -76 to 234, and there the walk
// ends.
void StatsCalendarPage::layOutBlocks()
{
    auto aside = std::move (blocks);
    blocks.clear();

    const int h = getHeight();
    const int width = juce::jmax (getWidth() - 2 * blockSideInset, 0);
    const auto today = statsToday();
    Date month (today.year(), today.month(), 1);
    int bottom = juce::roundToInt (scroll.getPosition()) + h;
    while (bottom > 0)
    {
        const int blockHeight = StatsCalendarMonthComponent::getHeightForMonth (month) + Group::headerHeight;
        const int top = bottom - blockHeight;
        if (top < h)
        {
            // Blocks already taken over leave a null entry behind, hence the test before getMonth.
            auto reused =
                std::find_if (aside.begin(), aside.end(),
                              [month] (const auto& block) { return block != nullptr && block->getMonth() == month; });
            std::unique_ptr<Group> block;
            if (reused != aside.end())
                block = std::move (*reused);
            else
            {
                block = std::make_unique<Group> (month, selection);
                block->getMonthComponent().onSelection = [this] (const DateRange& day) { dayTapped (day); };
                addAndMakeVisible (*block);
                fillCells (*block);
            }
            // Also a reused block takes the page's width, which a resize may have changed.
            block->setBounds (blockSideInset, top, width, blockHeight);
            blocks.push_back (std::move (block));
        }
        bottom = top;
        month -= boost::gregorian::months (1);
    }
    // The blocks left aside are out of view and go with `aside`.
}

//==============================================================================
void StatsCalendarPage::ScrollGestures::mouseDown (const juce::MouseEvent&)
{
    page.dragging = false;
}

void StatsCalendarPage::ScrollGestures::mouseDrag (const juce::MouseEvent& e)
{
    const int dy = e.getDistanceFromDragStartY();
    if (!page.dragging)
    {
        // Past the threshold dy still counts from the press, so the first step scrolls by the
        // whole distance, 9 px for instance.
        if (std::abs (dy) <= dragThreshold)
            return;
        page.dragging = true;
        page.scroll.beginDrag();
    }
    page.scroll.drag (dy);
}

void StatsCalendarPage::ScrollGestures::mouseUp (const juce::MouseEvent&)
{
    if (!page.dragging)
        return;
    page.dragging = false;
    page.scroll.endDrag();
}

void StatsCalendarPage::ScrollGestures::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    page.scroll.nudge (wheel.deltaY * (wheel.isSmooth ? smoothWheelStep : steppedWheelStep));
}
