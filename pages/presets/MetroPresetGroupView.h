#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Placeholder for the preset group browser to come. */
class MetroPresetGroupView : public juce::Component, private juce::Button::Listener
{
public:
    MetroPresetGroupView();
    ~MetroPresetGroupView() override;

    void resetToPresetViewMode();
    void setPresetGroupAndIndex (int groupIndex, int presetIndex);
    void updateState();

    void paint (juce::Graphics&) override;
    void resized() override;

    int groupIndex = 0;
    int presetIndex = 0;
    juce::String groupName, presetName; // as the last updateState found them
    juce::TextButton closeButton;

private:
    void buttonClicked (juce::Button*) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MetroPresetGroupView)
};
