#pragma once

#include "widgets/MVXLookAndFeel.h"

#include <array>
#include <juce_gui_basics/juce_gui_basics.h>

/** The in-tune statistics as a horizontal bar of three segments: in tune
    (green), near (orange) and far (red), each as wide as its share of the three
    ratios and labelled with its percentage where there is room.

    Passive: the owner writes the ratios (normally the detector's passage
    ratios) and showPercent, then calls updateState(). Message thread only. */
class PitchStatsBar : public juce::Component
{
public:
    PitchStatsBar();
    ~PitchStatsBar() override;

    /** Lays the segments out from the ratios and writes their texts; nothing
        while the bar has no width. */
    void updateState();

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Show the percentages (owners clear it while a passage is too short to
        judge). */
    bool showPercent = true;
    float inTuneRatio = 0.0f;
    float nearRatio = 0.0f;
    float farRatio = 0.0f;

    /** A segment label shows its percentage only when wider than this. */
    static constexpr int minPercentWidth = 40;

    enum Segment
    {
        inTuneSegment,
        nearSegment,
        farSegment
    };
    const juce::Label& getSegment (Segment s) const noexcept { return segments[(size_t)s]; }

private:
    // Declared before the labels, which use it until they go.
    MVXLookAndFeel lookAndFeel;
    std::array<juce::Label, 3> segments;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PitchStatsBar)
};
