#pragma once

#include "pages/PlaceholderView.h"
#include "widgets/MVXLookAndFeel.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class CustomLayoutView;

/** Placeholder for the layout preset manager to come. */
class LayoutPresetManagerComponent : public juce::Component, public juce::TextEditor::Listener
{
public:
    class PresetTabComponent;

    static constexpr juce::uint32 tabColour = 0xff1a1a1a;
    static constexpr juce::uint32 tabTextColour = 0xffd3d3d3;
    static constexpr juce::uint32 frontTabTextColour = 0xffe9e9e9;
    static constexpr juce::uint32 frontTabFillColour = 0xff003366;
    static constexpr int tabBarDepth = 38;
    static constexpr float minimumTabScale = 0.1f;

    /** customLayoutView: the main window's Custom tab view that the custom view
        presets tab manages (null when there is none). */
    explicit LayoutPresetManagerComponent (CustomLayoutView* customLayoutView);
    ~LayoutPresetManagerComponent() override;

    void resized() override;

    juce::TabbedComponent tabs{ juce::TabbedButtonBar::TabsAtTop };
    std::unique_ptr<PresetTabComponent> windowLayoutsTab;
    std::unique_ptr<PresetTabComponent> customViewTab;
    MVXLookAndFeel tabsLookAndFeel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LayoutPresetManagerComponent)
};

/** Placeholder for the preset list panel to come. */
class LayoutPresetManagerComponent::PresetTabComponent : public PlaceholderView
{
public:
    PresetTabComponent (
        CustomLayoutView* view, bool windowLayoutMode, bool showTitle, bool showClose,
        std::function<void()> onClose = [] {});
    ~PresetTabComponent() override;

    void refreshPresets();

    CustomLayoutView* const view;
    const bool windowLayoutMode, showTitle, showClose;
    std::function<void()> onClose;
};
