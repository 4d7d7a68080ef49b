#pragma once

#include "pages/stats/SessionStatsCircle.h"
#include "pages/stats/StatsSetPracticeGoalButton.h"
#include "pages/stats/StatsTotalTimeLabel.h"

/** The head of the overview: the range, its number of sessions, its total
    practice time, the daily goal button and the activity face inside the goal
    rings. The face is dimmed while nothing was practised in the range.
    Message thread only. */
class StatsDailyOverviewGridView : public juce::Component
{
public:
    StatsDailyOverviewGridView();
    ~StatsDailyOverviewGridView() override;

    void setData (const StatsOverviewPageDataModel::Data&);

    const juce::Label& getTitleLabel() const noexcept { return titleLabel; }
    const juce::Label& getSessionsLabel() const noexcept { return sessionsLabel; }
    const StatsTotalTimeLabel& getTotalTime() const noexcept { return totalTime; }
    const SessionStatsCircle& getFace() const noexcept { return face; }

    void resized() override;

    static constexpr float idleAlpha = 0.5f;

private:
    juce::Label titleLabel;
    juce::Label sessionsLabel;
    StatsTotalTimeLabel totalTime;
    StatsSetPracticeGoalButton goalButton{ StatsSetPracticeGoalButton::largeGoal,
                                           StatsSetPracticeGoalButton::totalGoal };
    SessionStatsCircle face{ true, std::nullopt, true };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StatsDailyOverviewGridView)
};
