#pragma once

#include "pages/PlaceholderView.h"

#include <memory>

/** Placeholder for the preset browser to come. */
class MetroPresetGroupView : public PlaceholderView, private juce::Button::Listener
{
public:
    MetroPresetGroupView();
    ~MetroPresetGroupView() override;

    void resetToPresetViewMode();
    /** 0 the group list, 1 the group editor. */
    void setViewMode (int mode);
    void setPresetGroupAndIndex (int groupIndex, int presetIndex);
    /** Reads the names of the chosen group and preset. */
    void updateState();

    /** When the group editor is showing: copies the selected presets and returns
        true; otherwise false. */
    bool attemptCopyItem();
    /** When the group editor is showing: pastes after the current preset and
        returns true; otherwise false. */
    bool attemptPasteItem();

    /** The group editor is a child and on screen. */
    bool isGroupEditorShowing() const;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** The browser's group editor, one of its views; hidden while another shows. */
    juce::Component groupEditor;
    /** Hides the browser. */
    juce::TextButton closeButton;

    int groupIndex = 0;
    int presetIndex = 0;
    int viewMode = 1;
    juce::String groupName, presetName; // as the last updateState found them

private:
    void buttonClicked (juce::Button*) override;
};
