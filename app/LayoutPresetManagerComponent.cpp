#include "app/LayoutPresetManagerComponent.h"

LayoutPresetManagerComponent::LayoutPresetManagerComponent (CustomLayoutView* customLayoutView)
{
    addAndMakeVisible (tabs);
    windowLayoutsTab = std::make_unique<PresetTabComponent> (nullptr, true, false, false);
    customViewTab = std::make_unique<PresetTabComponent> (customLayoutView, false, false, false);

    // The tabs own their own look-and-feel: their colours are not the main window's.
    tabsLookAndFeel.setColour (juce::TabbedButtonBar::tabTextColourId, juce::Colour (tabTextColour));
    tabsLookAndFeel.setColour (juce::TabbedButtonBar::frontTextColourId, juce::Colour (frontTabTextColour));
    tabsLookAndFeel.selectedTabColour = juce::Colour (frontTabFillColour);

    tabs.addTab (juce::translate ("Window Layouts"), juce::Colour (tabColour), windowLayoutsTab.get(), false);
    tabs.addTab (juce::translate ("Custom View Presets"), juce::Colour (tabColour), customViewTab.get(), false);
    tabs.setOutline (0);
    tabs.setTabBarDepth (tabBarDepth);
    tabs.getTabbedButtonBar().setMinimumTabScaleFactor (minimumTabScale);
    tabs.setLookAndFeel (&tabsLookAndFeel);
}

LayoutPresetManagerComponent::~LayoutPresetManagerComponent()
{
    tabs.setLookAndFeel (nullptr);
    tabs.clearTabs();
}

void LayoutPresetManagerComponent::resized()
{
    tabs.setBounds (getLocalBounds());
}

//==============================================================================
LayoutPresetManagerComponent::PresetTabComponent::PresetTabComponent (CustomLayoutView* customLayoutView,
                                                                      bool windowLayouts, bool title, bool close,
                                                                      std::function<void()> closeAction)
    : PlaceholderView (windowLayouts ? "Window Layouts" : "Custom View Presets")
    , view (customLayoutView)
    , windowLayoutMode (windowLayouts)
    , showTitle (title)
    , showClose (close)
    , onClose (std::move (closeAction))
{
}

LayoutPresetManagerComponent::PresetTabComponent::~PresetTabComponent() = default;

void LayoutPresetManagerComponent::PresetTabComponent::refreshPresets()
{
    record ("refreshPresets");
}
