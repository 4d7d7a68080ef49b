#pragma once

#include "pages/stats/StatsCalendarCell.h"

/** The day grid of one month: seven columns from Sunday, one row of 46 px per
    week from the week of the 1st to the week of the last day, a cell (month
    mode) for each day of the month. Message thread only. */
class StatsCalendarMonthComponent : public juce::Component
{
public:
    using Date = DateRange::Date;

    /** month: any day of it. */
    StatsCalendarMonthComponent (Date month, const DateRange& selection);
    ~StatsCalendarMonthComponent() override;

    /** Told of a tapped day (a single-day range), after the cells show it. */
    std::function<void (const DateRange&)> onSelection;

    /** Gives the range to every cell; with notification also calls onSelection. */
    void setSelectedDateRange (const DateRange&, juce::NotificationType);
    const DateRange& getSelectedDateRange() const noexcept { return selection; }

    /** 46 px for each grid row of the month. */
    static int getHeightForMonth (Date month);
    static constexpr int rowHeight = 46;

    Date getMonth() const noexcept { return month; }
    const std::vector<std::unique_ptr<StatsCalendarCell>>& getCells() const noexcept { return cells; }

    void resized() override;

private:
    std::vector<std::unique_ptr<StatsCalendarCell>> cells;
    Date month;        // the 1st
    Date firstGridDay; // the Sunday on or before the 1st
    DateRange selection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StatsCalendarMonthComponent)
};
