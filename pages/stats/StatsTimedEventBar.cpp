/*
 * Shows one timed event as a progress panel and opens its session when tapped. setData fills the
 * labels and the ratio bar and also stores the time range and id that tapped later passes to the
 * services, so it has to run before a tap can lead to the event.
 */
#include "pages/stats/StatsTimedEventBar.h"

#include "pages/stats/StatsTextFormat.h"
#include "state/MainComponentServices.h"

#include <cmath>

StatsTimedEventBar::StatsTimedEventBar()
{
    titleLabel.setFont (juce::Font (15.0f));
    titleLabel.setJustificationType (juce::Justification::bottomLeft);
    activeTimeLabel.setFont (juce::Font (14.0f));
    activeTimeLabel.setJustificationType (juce::Justification::bottomRight);
    detailLabel.setFont (juce::Font (14.0f));
    detailLabel.setJustificationType (juce::Justification::topLeft);
    tapLabel.setFont (juce::Font (16.0f));
    tapLabel.setJustificationType (juce::Justification::topRight);
    tapLabel.setVisible (false);
}

StatsTimedEventBar::~StatsTimedEventBar() = default;

juce::String StatsTimedEventBar::formatStartTime (double start, double end)
{
    // Timestamps are in seconds, juce::Time wants milliseconds: 1.5 becomes 1500.
    const auto toTime = [] (double seconds) { return juce::Time ((juce::int64)std::llround (seconds * 1000.0)); };
    const auto started = toTime (start);
    // One second before the end, so an event from 23:00 to exactly midnight still counts as one
    // day and shows the time alone.
    const auto lastSecond = toTime (end - 1.0);
    // The year is compared too, as the day of the year repeats from one year to the next.
    const bool sameDay =
        started.getYear() == lastSecond.getYear() && started.getDayOfYear() == lastSecond.getDayOfYear();
    return started.formatted (sameDay ? "%X" : "%x %X");
}

void StatsTimedEventBar::setData (const TimedEventInfo& event)
{
    titleLabel.setText (event.name.isEmpty() ? TRANS ("Timed Event") : event.name, juce::dontSendNotification);
    activeTimeLabel.setText (formatDuration (event.pitchStats.activeDuration), juce::dontSendNotification);
    detailLabel.setText (formatStartTime (event.startTimestamp, event.endTimestamp), juce::dontSendNotification);
    showRatios (event.pitchStats);
    timeRange = { event.startTimestamp, event.endTimestamp };
    eventId = event.id;
}

void StatsTimedEventBar::resized()
{
    layOut (20, true, 8, 18, 18);
}

void StatsTimedEventBar::tapped (MainComponentServices& services)
{
    services.openSessionView (timeRange, false, eventId);
}
