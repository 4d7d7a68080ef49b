#pragma once

#include "app/RefreshPresetsBroadcaster.h"

/** A layout preset list that keeps itself current: it reloads its presets when
    a RefreshPresetsBroadcaster it listens to posts a change, and ignores every
    other broadcaster. Message thread only. */
class RefreshPresetsListener : public juce::ChangeListener
{
public:
    ~RefreshPresetsListener() override = default;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override
    {
        if (dynamic_cast<RefreshPresetsBroadcaster*> (source) != nullptr)
            refreshPresets();
    }

    /** Reloads the list from the settings. */
    virtual void refreshPresets() = 0;
};
