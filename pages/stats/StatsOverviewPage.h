#pragma once

#include "pages/stats/SpinnerOverlay.h"
#include "pages/stats/StatsCalendarRowView.h"
#include "pages/stats/StatsOverviewContainer.h"

/** The statistics overview: the week strip on top, the overview body of the
    selected range below it in a viewport, and the spinner over everything while
    the data model works on a request made with the spinner. A tapped day
    selects that day; ranges starting after today are refused.
    Message thread only. */
class StatsOverviewPage : public juce::Component, public StatsOverviewPageDataModel::Listener
{
public:
    using Data = StatsOverviewPageDataModel::Data;

    explicit StatsOverviewPage (StatsOverviewPageDataModel&);
    ~StatsOverviewPage() override;

    /** The streak counter was tapped: the owner shows the streaks card. */
    std::function<void()> onStreakTapped;
    /** A selection made with notification. */
    std::function<void (const DateRange&)> onRangeChanged;

    /** Fetches and shows a range (with the spinner); a range starting after
        today leaves everything as it is. */
    void setSelectedDateRange (const DateRange&, juce::NotificationType);
    const DateRange& getSelectedDateRange() const noexcept { return selection; }

    void onDataModelWorkStatusChanged (bool working) override;
    void onDataModelDataFetched (const Data&) override;

    void paint (juce::Graphics&) override;
    void resized() override;

    StatsCalendarRowView& getWeekStrip() noexcept { return weekStrip; }
    juce::Viewport& getViewport() noexcept { return viewport; }
    StatsOverviewContainer& getBody() noexcept { return body; }
    const SpinnerOverlay& getSpinner() const noexcept { return spinner; }
    float getExpansion() const noexcept { return expansion; }

    static constexpr int collapsedStripHeight = 91, expandedStripGrowth = 230; // px
    static constexpr int minStripHeight = 85, minBodyHeight = 200, minWidth = 100, itemMargin = 2;

private:
    StatsOverviewPageDataModel& model;
    StatsCalendarRowView weekStrip;
    juce::Viewport viewport;
    StatsOverviewContainer body;
    SpinnerOverlay spinner;
    juce::FlexBox layout;
    DateRange selection;
    float expansion = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StatsOverviewPage)
};
