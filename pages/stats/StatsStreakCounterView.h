#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

/** "Current Streak", a lightning bolt, the number of days and a chevron on a
    dark purple strip; a tap, released anywhere, asks for the streaks card.
    Message thread only. */
class StatsStreakCounterView : public juce::Component
{
public:
    StatsStreakCounterView();
    ~StatsStreakCounterView() override;

    std::function<void()> onTap;
    /** Whether the overview lays the counter out (the range lies inside the
        current streak). */
    bool shown = false;

    void setDays (const juce::String& text);
    const juce::Label& getDaysLabel() const noexcept { return daysLabel; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseUp (const juce::MouseEvent&) override;

    static constexpr float insetFraction = 0.12f; // of the width, on both sides
    static constexpr juce::uint32 stripColour = 0xff1e142f;

private:
    juce::Rectangle<int> strip() const;

    juce::Label titleLabel;
    juce::ImageComponent boltPicture;
    juce::Label daysLabel;
    juce::ImageComponent chevron;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StatsStreakCounterView)
};
