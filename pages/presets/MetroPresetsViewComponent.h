#pragma once

#include "pages/presets/MetroPresetsViewListener.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

/** Placeholder for the preset strip to come. */
class MetroPresetsViewComponent : public juce::Component
{
public:
    explicit MetroPresetsViewComponent (juce::Component* owner);
    ~MetroPresetsViewComponent() override;

    void updateState();
    void updateProgress();
    void setPortrait (bool portrait);

    void paint (juce::Graphics&) override;

    juce::ListenerList<MetroPresetsViewListener> listeners;
    /** Asked for components outside the strip's pop-ups that keep their mouse
        events while a pop-up is modal; empty: none. */
    std::function<bool (const juce::Component*)> passThrough;

    juce::Component* const owner;
    bool portrait = true;
    juce::String groupName; // as the last updateState found them
    int presetNumber = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MetroPresetsViewComponent)
};
