#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

/** The interval trainer's scrolling window onto its strip of cells: it tells
    its owner whenever the part in view moves or changes size. */
class IntervalTrainerViewport : public juce::Viewport
{
public:
    static constexpr juce::uint32 background = 0xff0f0f0f;

    IntervalTrainerViewport();

    /** Called after every change of the visible area. */
    std::function<void()> onVisibleAreaChanged;

    void visibleAreaChanged (const juce::Rectangle<int>&) override;
    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IntervalTrainerViewport)
};
