#pragma once

#include "pages/stats/ActivityRing.h"

/** The goal rings around a face, one per goal type with something reached,
    drawn at radii their painter chooses. Message thread only. */
struct ConcentricActivityRings
{
    float radius = 0.0f; // the face's ring size; the painter gives each ring its own radius
    float arcWidth = 0.0f;

    /** Paints the ring of that type at that radius when its amount is above 0;
        true when it drew. */
    bool paintIfNeeded (juce::Graphics&, ActivityRingType type, float ringRadius,
                        const StatsOverviewPageDataModel::Data&, juce::Point<float> centre) const;

    /** The number of feature rings (metronome, sound, record, analysis) with an
        amount above 0; the total ring is not counted. */
    static int arcCount (const StatsOverviewPageDataModel::Data&);
};
