/*
 * Joins the week strip and the overview body through the shared data model. A selection asks the
 * model for its range; the answer comes back through the listener call, goes to the body if it is
 * for the selected range and to the strip in any case, and a new layout follows because the body's
 * height depends on its content.
 */
#include "pages/stats/StatsOverviewPage.h"

#include "pages/stats/StatsLiveTotal.h"

StatsOverviewPage::StatsOverviewPage (StatsOverviewPageDataModel& dataModel)
    : model (dataModel)
{
    weekStrip.onSelectionChanged = [this]
    { setSelectedDateRange (weekStrip.getSelectedDateRange(), juce::sendNotification); };
    // Answers from the model at once if it can. Otherwise it asks for the range without the
    // spinner, and the strip gets the data later from onDataModelDataFetched.
    weekStrip.dataProvider = [this] (const DateRange& range, Data& data)
    {
        if (model.tryFetchDataForDate (range, data))
            return true;
        model.fetchDataForDate (range, false);
        return false;
    };
    weekStrip.onExpansionChanged = [this] (float value)
    {
        expansion = value;
        resized();
    };

    // Touch and pen drag the body; a mouse drags only its scroll bar.
    viewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::nonHover);
    viewport.setScrollBarsShown (true, false);
    // The body is a member, so the viewport must not delete it.
    viewport.setViewedComponent (&body, false);
    body.onStreakTapped = [this]
    {
        if (onStreakTapped)
            onStreakTapped();
    };

    addAndMakeVisible (weekStrip);
    addAndMakeVisible (viewport);
    addChildComponent (spinner);
    // Registered before the first selection, so that its answer reaches this page.
    model.addListener (this);
    setSelectedDateRange (weekStrip.getSelectedDateRange(), juce::dontSendNotification);
}

StatsOverviewPage::~StatsOverviewPage()
{
    model.removeListener (this);
}

void StatsOverviewPage::setSelectedDateRange (const DateRange& range, juce::NotificationType notification)
{
    if (range.first.is_not_a_date() || range.first > statsToday())
    {
        // The strip may already show the refused day, so it is put back to the current selection.
        weekStrip.setSelectedDateRange (selection, juce::dontSendNotification);
        return;
    }
    model.fetchDataForDate (range, true);
    selection = range;
    // Silent, because a notification from the strip would lead back into this method.
    weekStrip.setSelectedDateRange (range, juce::dontSendNotification);
    if (notification != juce::dontSendNotification && onRangeChanged)
        onRangeChanged (range);
}

void StatsOverviewPage::onDataModelWorkStatusChanged (bool working)
{
    spinner.setVisible (working);
}

void StatsOverviewPage::onDataModelDataFetched (const Data& data)
{
    // An answer for an earlier selection, or one the strip asked for, must not replace the
    // selected range in the body.
    if (data.range == selection)
        body.setData (data);
    weekStrip.provideData (data);
    resized();
}

void StatsOverviewPage::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void StatsOverviewPage::resized()
{
    using Item = juce::FlexItem;
    const auto margin = Item::Margin ((float)itemMargin);
    layout = {};
    layout.flexDirection = juce::FlexBox::Direction::column;
    // The strip's height follows the expansion: 91 px at 0, 206 at 0.5 and 321 at 1.
    layout.items.add (Item (weekStrip)
                          .withHeight ((float)collapsedStripHeight + (float)expandedStripGrowth * expansion)
                          .withMinWidth ((float)minWidth)
                          .withMinHeight ((float)minStripHeight)
                          .withMargin (margin));
    layout.items.add (Item (viewport)
                          .withFlex (1.0f)
                          .withMinWidth ((float)minWidth)
                          .withMinHeight ((float)minBodyHeight)
                          .withMargin (margin));
    layout.performLayout (getLocalBounds());

    // The scroll bar's width is taken off whether or not it shows, so the body keeps its width
    // when the bar appears.
    const int bodyWidth = juce::jmax (0, viewport.getWidth() - viewport.getScrollBarThickness());
    body.setSize (bodyWidth, juce::roundToInt (body.getRequiredHeight (bodyWidth)));
    spinner.setBounds (getLocalBounds());
}
