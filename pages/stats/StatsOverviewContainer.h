#pragma once

#include "pages/stats/StatsAggregatedResultsRow.h"
#include "pages/stats/StatsDailyOverviewGridView.h"
#include "pages/stats/StatsPerformanceProgressBar.h"
#include "pages/stats/StatsStreakCounterView.h"
#include "pages/stats/StatsTimedEventBar.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

/** The body of the statistics overview, stacked from the top: the streak
    counter (while the range lies inside the current streak), the daily grid,
    the range's performance bar, the running session's bar (for a range starting
    today), one bar per timed event (side by side, wrapping) and the four
    feature rows. While the range starts today the total practice time counts
    up every 500 ms. Draws nothing itself: the page behind it is black.
    Message thread only. */
class StatsOverviewContainer : public juce::Component, public juce::Timer
{
public:
    StatsOverviewContainer();
    ~StatsOverviewContainer() override;

    /** Called when the streak counter is tapped. */
    std::function<void()> onStreakTapped;

    /** Shows an answer of the data model; replaces every event bar. */
    void setData (const StatsOverviewPageDataModel::Data&);

    /** The height the body needs at that width; lays out afresh on every call,
        so it sees content changed since the last layout. */
    float getRequiredHeight (int width);

    /** Every 500 ms while the range starts today, and directly after a goal
        change: recounts the live total and refreshes the grid and the rows. */
    void timerCallback() override;
    void resized() override;

    /** Lays the children out for an inner width (the body less its margins). */
    void updateLayout (int width);

    const StatsOverviewPageDataModel::Data& getShownData() const noexcept { return data; }
    const StatsStreakCounterView& getStreakCounter() const noexcept { return streakCounter; }
    StatsStreakCounterView& getStreakCounter() noexcept { return streakCounter; }
    const StatsDailyOverviewGridView& getDailyGrid() const noexcept { return dailyGrid; }
    StatsPerformanceProgressBar& getRangeBar() noexcept { return rangeBar; }
    StatsPerformanceProgressBar& getSessionBar() noexcept { return sessionBar; }
    const StatsAggregatedResultsRow& getRow (int index) const { return *rows.at ((size_t)index); }
    const std::vector<std::unique_ptr<StatsTimedEventBar>>& getEventBars() const noexcept { return eventBars; }
    int getLaidOutWidth() const noexcept { return laidOutWidth; }

    static constexpr int livePeriodMs = 500;
    static constexpr int ringGrowth = 36; // daily grid height per feature ring shown

private:
    void storeRequiredHeight();

    juce::FlexBox mainLayout;
    juce::FlexBox eventsLayout;
    int requiredHeight = 0;
    int laidOutWidth = 0;
    StatsStreakCounterView streakCounter;
    StatsDailyOverviewGridView dailyGrid;
    StatsPerformanceProgressBar rangeBar{ false };
    StatsPerformanceProgressBar sessionBar{ true };
    std::array<std::unique_ptr<StatsAggregatedResultsRow>, 4> rows;
    std::vector<std::unique_ptr<StatsTimedEventBar>> eventBars;
    StatsOverviewPageDataModel::Data data;
    double baseTotal = 0.0; // seconds
    bool sessionBarShown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StatsOverviewContainer)
};
