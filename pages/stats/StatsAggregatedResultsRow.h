#pragma once

#include "pages/stats/SessionStatsCircle.h"
#include "pages/stats/StatsSetPracticeGoalButton.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

/** One feature's line of the overview: its face with its goal ring, its time
    and use count (for recordings the count leads, without a stopwatch) and its
    goal button. Message thread only. */
class StatsAggregatedResultsRow : public juce::Component
{
public:
    /** Numbered as the goal kinds and the ring types. */
    enum RowType : int
    {
        metronomeRow = 1,
        soundRow = 2,
        recordRow = 3,
        analysisRow = 4
    };

    explicit StatsAggregatedResultsRow (RowType type);
    ~StatsAggregatedResultsRow() override;

    void setData (const StatsOverviewPageDataModel::Data&);

    RowType getRowType() const noexcept { return rowType; }
    const juce::Label& getTitleLabel() const noexcept { return titleLabel; }
    const juce::Label& getValueLabel() const noexcept { return *valueLabel; }
    const juce::Label& getDetailLabel() const noexcept { return detailLabel; }
    const SessionStatsCircle& getFace() const noexcept { return face; }
    const StatsSetPracticeGoalButton& getGoalButton() const noexcept { return goalButton; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::Label titleLabel;
    std::unique_ptr<juce::Label> valueLabel;
    juce::Label detailLabel;
    StatsSetPracticeGoalButton goalButton;
    SessionStatsCircle face;
    RowType rowType;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StatsAggregatedResultsRow)
};
