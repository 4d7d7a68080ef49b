/*
 * Fills the shared panel with the figures for one stretch of time. setData passes the ratios to
 * the in-tune bar, formats the passage count and the active time, and keeps the stretch, which a
 * later tap hands to the session view together with the live flag.
 */
#include "pages/stats/StatsPerformanceProgressBar.h"

#include "pages/stats/StatsTextFormat.h"
#include "state/MainComponentServices.h"

StatsPerformanceProgressBar::StatsPerformanceProgressBar (bool isLive)
    : live (isLive)
{
    titleLabel.setText (live ? TRANS ("This Session Active Performance") : TRANS ("All Active Performance"),
                        juce::dontSendNotification);
    titleLabel.setFont (juce::Font (18.0f));
    titleLabel.setJustificationType (juce::Justification::bottomLeft);
    activeTimeLabel.setFont (juce::Font (16.0f));
    activeTimeLabel.setJustificationType (juce::Justification::bottomRight);
    // Sample text, like the 20 passages below; both stand until the first setData replaces them.
    activeTimeLabel.setText ("14s", juce::dontSendNotification);
    detailLabel.setFont (juce::Font (13.0f));
    detailLabel.setJustificationType (juce::Justification::topLeft);
    detailLabel.setText (formatWithUnit (20, TRANS ("tuned passage"), TRANS ("tuned passages")),
                         juce::dontSendNotification);
    tapLabel.setFont (juce::Font (13.0f));
    tapLabel.setJustificationType (juce::Justification::topRight);
}

StatsPerformanceProgressBar::~StatsPerformanceProgressBar() = default;

void StatsPerformanceProgressBar::setData (const PitchStatsAggrResults& p, double start, double end)
{
    showRatios (p);
    detailLabel.setText (formatWithUnit (p.count, TRANS ("tuned passage"), TRANS ("tuned passages")),
                         juce::dontSendNotification);
    activeTimeLabel.setText (formatDuration (p.activeDuration), juce::dontSendNotification);
    timeRange = { start, end };
}

void StatsPerformanceProgressBar::resized()
{
    // At a width of 300 the chevron spans x 276 to 300, so the in-tune bar, which the grid would
    // end at 284, is cut back to 274 while the chevron shows.
    layOut (24, false, 16, 24, 24);
}

void StatsPerformanceProgressBar::tapped (MainComponentServices& services)
{
    if (services.isStatsViewShowing())
        services.openSessionView (timeRange, live, 0);
}
