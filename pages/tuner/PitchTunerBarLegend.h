#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The scale under the tuner bar's track: tick marks from the centre out to
    both ends with signed cent values, as many divisions as fit at 24 px or more.
    Takes no mouse clicks. */
class PitchTunerBarLegend : public juce::Component
{
public:
    PitchTunerBarLegend();
    ~PitchTunerBarLegend() override;

    void paint (juce::Graphics&) override;

    /** Divisions from the centre to one end and their spacing in pixels for a legend
        of the given width: 4, 3 or 2 when they stay at least minSpacing apart, else 1. */
    struct Divisions
    {
        int count;
        float spacing;
    };
    static Divisions divisionsFor (float width);

    /** Whether division i (1..count) is labelled: even ones only where the labels have
        room, the outermost only where the end has room. */
    static bool isLabelled (int i, const Divisions&);

    float rangeStart = 0.0f; // cents at the ends of the track
    float rangeEnd = 0.0f;   // cents at the centre
    juce::Font font{ 12.0f };
    juce::Colour textColour{ 0xffcccccc };

    static constexpr float minSpacing = 24.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PitchTunerBarLegend)
};
