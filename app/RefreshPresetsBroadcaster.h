#pragma once

#include <juce_events/juce_events.h>

/** The main component's broadcaster through which the layout preset lists keep
    each other current: a list that changed the stored layout presets posts a
    change, and every list registered here reloads its presets when it receives
    one from a broadcaster of this kind. Message thread only. */
class RefreshPresetsBroadcaster : public juce::ChangeBroadcaster
{
};
