#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Placeholder for the statistics overview body to come. */
class StatsOverviewContainer : public juce::Component, public juce::Timer
{
public:
    StatsOverviewContainer();
    ~StatsOverviewContainer() override;

    /** The height the body needs at that width. */
    float getRequiredHeight (int width);

    void timerCallback() override;
};
