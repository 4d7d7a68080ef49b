#pragma once

#include "pages/PlaceholderView.h"

#include <memory>

/** Placeholder for the preset browser to come. */
class MetroPresetGroupView : public PlaceholderView
{
public:
    MetroPresetGroupView();
    ~MetroPresetGroupView() override;

    /** When the group editor is showing: copies the selected presets and returns
        true; otherwise false. */
    bool attemptCopyItem();
    /** When the group editor is showing: pastes after the current preset and
        returns true; otherwise false. */
    bool attemptPasteItem();

    /** The group editor is a child and on screen. */
    bool isGroupEditorShowing() const;

    /** The browser's group editor, one of its views; hidden while another shows. */
    juce::Component groupEditor;
};
