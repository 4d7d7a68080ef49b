#pragma once

#include "pages/PlaceholderView.h"
#include "pages/presets/MetroPresetGroupView.h"

#include <memory>

/** Placeholder for the preset strip to come. */
class MetroPresetsViewComponent : public PlaceholderView
{
public:
    /** owner: the component that receives the browsers as full-size children (the
        strip's parent when null). */
    explicit MetroPresetsViewComponent (juce::Component* owner = nullptr);
    ~MetroPresetsViewComponent() override;

    /** The strip's two browsers, made on first use: the first shows the group list
        or the group editor, the second edits one preset. */
    std::unique_ptr<MetroPresetGroupView> groupBrowser;
    std::unique_ptr<MetroPresetGroupView> editBrowser;

    juce::Component* const owner;
};
