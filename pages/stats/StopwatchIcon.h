#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The small stopwatch that marks a time in the statistics views: the
    stopwatch picture filled with one colour. Message thread only. */
class StopwatchIcon : public juce::Component
{
public:
    explicit StopwatchIcon (juce::Colour tint);
    ~StopwatchIcon() override;

    /** The box the picture is drawn into: the whole bounds with fillBounds, else
        at most 20 px tall, its width the height / 1.2, centred. */
    juce::Rectangle<int> getPictureBox() const;

    void paint (juce::Graphics&) override;

    juce::Colour tint;
    juce::Image picture;
    bool fillBounds = false;

    static constexpr int maxPictureHeight = 20;
    static constexpr float pictureAspect = 1.2f; // height / width

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StopwatchIcon)
};
