/*
 * Decides which goal rings have something to show, then builds each as a temporary ActivityRing
 * and paints it, sharing one arc width.
 */
#include "pages/stats/ConcentricActivityRings.h"

bool ConcentricActivityRings::paintIfNeeded (juce::Graphics& g, ActivityRingType type, float ringRadius,
                                             const StatsOverviewPageDataModel::Data& d, juce::Point<float> centre) const
{
    if (amount (type, d) <= 0.0f)
        return false;
    // Aggregate initialisation: the values must follow the member order of ActivityRing.
    const ActivityRing ring{
        true, activityRingImage (type), activityRingColour (type), ringRadius, arcWidth, true, type
    };
    ring.paint (g, d, centre);
    return true;
}

int ConcentricActivityRings::arcCount (const StatsOverviewPageDataModel::Data& d)
{
    int count = 0;
    // Unset goals give -1 and so are not counted.
    for (auto type : { activityRingMetronome, activityRingSound, activityRingRecord, activityRingAnalysis })
        if (amount (type, d) > 0.0f)
            ++count;
    return count;
}
