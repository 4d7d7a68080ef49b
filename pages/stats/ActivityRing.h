#pragma once

#include "state/StatsOverviewPageDataModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** What a ring measures against its daily goal; the same numbering as the goal
    kinds of the settings (MVConfig::getDailyGoal) and the feature rows. */
enum ActivityRingType : int
{
    activityRingTotal = 0, // total practice time
    activityRingMetronome = 1,
    activityRingSound = 2,
    activityRingRecord = 3, // a number of recordings
    activityRingAnalysis = 4
};

/** The fraction of the day's goal of that type that the data reaches (above 1
    past the goal); -1 for an unknown type or while the goal is not set. The
    goal is read from the settings at each call, so a painted ring follows a
    goal change at its next paint. */
float amount (ActivityRingType type, const StatsOverviewPageDataModel::Data& data);

/** The ring's icon (a null image for an unknown type). */
juce::Image activityRingImage (ActivityRingType type);
/** The colour at the ring's start; an unknown type has the total ring's. */
juce::Colour activityRingColour (ActivityRingType type);
/** The colour a full turn reaches. */
juce::Colour activityRingEndColour (ActivityRingType type);

/** One goal ring: a thick arc clockwise from 12 o'clock whose sweep is the
    amount of its goal reached, its colour blending from the start colour at 12
    o'clock to the end colour at a full turn, the feature's icon on top. A plain
    value, built by whoever paints it. Message thread only. */
struct ActivityRing
{
    bool visible = false;
    juce::Image icon;
    juce::Colour colour; // at the start of the ring
    float radius = 0.0f; // of the ring's centre line, px
    float arcWidth = 0.0f;
    bool showIcon = false;
    ActivityRingType type = activityRingTotal;

    /** Draws the ring around centre; nothing while the goal is not set or
        nothing of it was reached. */
    void paint (juce::Graphics&, const StatsOverviewPageDataModel::Data&, juce::Point<float> centre) const;

    /** Strokes the arc from startAngle to endAngle (radians clockwise from 12
        o'clock, past a full turn allowed) in short segments, each coloured by
        its absolute angle: from at 0, to at a full turn, clamped beyond. */
    void drawAngleGradient (juce::Graphics&, juce::Point<float> centre, juce::Colour from, juce::Colour to,
                            float startAngle, float endAngle) const;

    static constexpr float segmentStep = 0.025f;    // radians between the segments' starts
    static constexpr float segmentLength = 0.0125f; // the rounded ends close the gaps
};
