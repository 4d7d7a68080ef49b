#pragma once

#include "widgets/DrawableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The panel that floats over the main window while the metronome counts
    in: a heading, the current count in large type and a progress bar. A tap
    hides it and marks it dismissed, which keeps the controller from showing
    it again until no count-in runs. Message thread only. */
class CountInView : public juce::Component, public juce::Timer
{
public:
    CountInView();
    ~CountInView() override;

    /** The bar's fill covers this fraction (0 to 1) of the bar; kept across
        resizes. */
    void updateProgress (float fraction);

    void mouseDown (const juce::MouseEvent&) override;
    void resized() override;
    void paint (juce::Graphics&) override;
    void timerCallback() override {}

    juce::Label titleLabel;
    /** The controller writes the count and its font size. */
    juce::Label countLabel;
    juce::Component progressArea;
    juce::DrawableRectangle trackRect, fillRect;
    DrawableComponent trackRectComponent{ trackRect }, fillRectComponent{ fillRect };
    juce::FlexBox flexBox;
    /** The user tapped the panel away; the controller clears it. */
    bool dismissed = false;
    /** The count-in beat last shown, for the controller's comparison. */
    int lastShownBeat = -1;
    float progress = 0.0f;

private:
    void layOutBar();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CountInView)
};
