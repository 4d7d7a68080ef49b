#pragma once

#include "widgets/KavoDrawableButton.h"
#include "widgets/MVXBigTextLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class MetroPresetGroupEditView;

/** The bar below the group editor: add and Edit/Done always; in edit mode delete,
    copy and paste; otherwise the metronome, auto-advance, loop and tempo buttons.
    Delete, copy and paste it handles by calling the editor; the others report to
    the editor as their listener. Message thread only. */
class MetroPresetGroupsToolbarView : public juce::Component, public juce::Button::Listener
{
public:
    explicit MetroPresetGroupsToolbarView (MetroPresetGroupEditView* editor = nullptr);
    ~MetroPresetGroupsToolbarView() override;

    /** Shows the buttons of the mode and the Edit/Done text, then lays out. */
    void setEditMode (bool on);
    /** The play picture while stopped, the stop picture while running. */
    void setPlaying (bool playing);

    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;

    MetroPresetGroupEditView* editor;
    bool editMode = false;

    KavoDrawableButton addPresetButton;
    juce::TextButton editButton;
    KavoDrawableButton deleteButton, copyButton, pasteButton;
    KavoDrawableButton metronomeButton, autoAdvanceButton, loopButton;
    juce::TextButton tempoButton;

    /** At this width and wider the metronome button gets its wider minimum. */
    static constexpr int wideFrom = 401;

private:
    MVXBigTextLookAndFeel lookAndFeel{ 32.0f };
    std::unique_ptr<juce::Drawable> addIcon, deleteIcon, copyIcon, pasteIcon, playIcon, stopIcon, advanceIcon, loopIcon;
    juce::FlexBox box;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MetroPresetGroupsToolbarView)
};
