#pragma once

#include "pages/stats/StatsCalendarMonthComponent.h"

/** One month block of the statistics calendar: an 80 px header (the month's
    title, the weekday names and a separator) over the month's day grid.
    Message thread only. */
class StatsCalendarPageGroupComponent : public juce::Component
{
public:
    using Date = DateRange::Date;

    StatsCalendarPageGroupComponent (Date month, const DateRange& selection);
    ~StatsCalendarPageGroupComponent() override;

    Date getMonth() const noexcept { return month; }
    StatsCalendarMonthComponent& getMonthComponent() noexcept { return monthComponent; }
    const StatsCalendarMonthComponent& getMonthComponent() const noexcept { return monthComponent; }

    /** The month "March 2024", English as the calendar writes it everywhere. */
    static juce::String monthTitle (Date month);

    void resized() override;

    static constexpr int headerHeight = 80;

private:
    class MonthHeader : public juce::Component
    {
    public:
        explicit MonthHeader (Date month);
        void paint (juce::Graphics&) override;

    private:
        juce::String title;
    };

    Date month;
    MonthHeader header;
    StatsCalendarMonthComponent monthComponent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StatsCalendarPageGroupComponent)
};
