#pragma once

#include "pages/stats/StatsProgressPanel.h"

/** How well the tuner passages of a stretch of time were played: the title,
    the active time, the in-tune bar and the number of passages. A tap opens the
    session page for the stretch, only while the statistics page shows. */
class StatsPerformanceProgressBar : public StatsProgressPanel
{
public:
    /** live: the running session's bar, else the bar of a whole range. */
    explicit StatsPerformanceProgressBar (bool live);
    ~StatsPerformanceProgressBar() override;

    /** start and end in seconds since 1970: what a tap opens. */
    void setData (const PitchStatsAggrResults& p, double start, double end);

    bool isLive() const noexcept { return live; }
    void resized() override;

private:
    void tapped (MainComponentServices&) override;

    bool live;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StatsPerformanceProgressBar)
};
