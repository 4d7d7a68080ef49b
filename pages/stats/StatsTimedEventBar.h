#pragma once

#include "pages/stats/StatsProgressPanel.h"

/** One timed practice event: its name, its active time, its in-tune bar and
    when it started. A tap opens the session page for the event. */
class StatsTimedEventBar : public StatsProgressPanel
{
public:
    StatsTimedEventBar();
    ~StatsTimedEventBar() override;

    /** Fills the bar from an event with its own tuner aggregate. */
    void setData (const TimedEventInfo& event);

    /** The event's start in local time: the time only when the start and one
        second before the end fall on the same day, else the date and time. */
    static juce::String formatStartTime (double start, double end);

    juce::int64 getEventId() const noexcept { return eventId; }
    void resized() override;

private:
    void tapped (MainComponentServices&) override;

    juce::int64 eventId = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StatsTimedEventBar)
};
