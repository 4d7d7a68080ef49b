#pragma once

#include "widgets/DrawableComponent.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

/** A row of page dots. A tap left or right of the current dot steps one page;
    a slide, or a finger held still for longPressMs, scrubs across the pages
    over a pill-shaped background. Message thread only. */
class PageSelectorView : public juce::Component, public juce::Timer
{
public:
    PageSelectorView();
    ~PageSelectorView() override;

    /** Selects the page (the last one when beyond) without calling
        onPageSelected. */
    void setSelectedPage (unsigned int page);
    /** Rebuilds the dots; owners call it after changing numPages or dotSize. */
    void updateState();

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    /** The finger has rested since the touch-down: scrubbing starts. */
    void timerCallback() override;
    void resized() override;
    void paint (juce::Graphics&) override {}

    static constexpr int longPressMs = 200;
    static constexpr int fadeMs = 200;
    /** Horizontal movement, in pixels, that a tap may have. */
    static constexpr int tapSlop = 5;

    /** Told the page after a tap (also when it did not change) or a scrub step. */
    std::function<void (int)> onPageSelected;
    unsigned int numPages = 1;
    unsigned int selectedPage = 0;
    /** Taps past either end go round to the other end. */
    bool wrapAround = false;
    /** Dot diameter, pixels. */
    int dotSize = 7;
    bool scrubbing = false;

    juce::DrawablePath dotsPath, selectedDotPath, scrubPill;
    // Back to front: pill, dots, selected dot.
    DrawableComponent scrubPillComponent{ scrubPill }, dotsComponent{ dotsPath },
        selectedDotComponent{ selectedDotPath };
    juce::ComponentAnimator pillAnimator;
    /** The alpha the pill is fading to. */
    float pillTargetAlpha = 0.0f;

    int scrubStartX = 0, scrubStartPage = 0;
    int downX = 0;
    int dotSpacing = 0, dotsWidth = 0;
    /** x of the first dot's centre. */
    float firstDotX = 0.0f;

private:
    unsigned int lastPage() const noexcept { return numPages > 0 ? numPages - 1 : 0; }
    void startScrub (int anchorX);
    void fadePill (float alpha);
    void selectAndReport (unsigned int page);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PageSelectorView)
};
