#pragma once

#include "pages/PlaceholderView.h"
#include "pages/presets/MetroPresetGroupView.h"
#include "pages/presets/MetroPresetsViewListener.h"

#include <functional>
#include <memory>

/** Placeholder for the preset strip to come. */
class MetroPresetsViewComponent : public PlaceholderView
{
public:
    /** owner: the component that receives the browsers as full-size children (the
        strip's parent when null). */
    explicit MetroPresetsViewComponent (juce::Component* owner = nullptr);
    ~MetroPresetsViewComponent() override;

    /** Refreshes the strip from the current group and sequence position. */
    void updateState();
    /** Moves the strip's progress display on. */
    void updateProgress();
    /** Switches between the portrait and the landscape arrangement. */
    void setPortrait (bool portrait);

    void paint (juce::Graphics&) override;

    juce::ListenerList<MetroPresetsViewListener> listeners;
    /** Asked for components outside the strip's pop-ups that keep their mouse
        events while a pop-up is modal; empty: none. */
    std::function<bool (const juce::Component*)> passThrough;

    /** The strip's two browsers, made on first use: the first shows the group list
        or the group editor, the second edits one preset. */
    std::unique_ptr<MetroPresetGroupView> groupBrowser;
    std::unique_ptr<MetroPresetGroupView> editBrowser;

    juce::Component* const owner;
    bool portrait = true;
    juce::String groupName; // as the last updateState found them
    int presetNumber = 0;
};
