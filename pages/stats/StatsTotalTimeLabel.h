#pragma once

#include "pages/stats/StopwatchIconLabel.h"

/** "Total MV" beside a stopwatch over the range's total practice time. */
class StatsTotalTimeLabel : public juce::Component
{
public:
    StatsTotalTimeLabel();
    ~StatsTotalTimeLabel() override;

    void setValue (const juce::String& text);
    const juce::Label& getValueLabel() const noexcept { return valueLabel; }

    void resized() override;

private:
    StopwatchIconLabel titleLabel;
    juce::Label valueLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StatsTotalTimeLabel)
};
