#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Asks for a recording's new name. It sends the action message "rename" or
    "cancel" to its listeners and never closes itself: the owner reads the
    field on "rename" and hides or closes the view on either. Message thread
    only. */
class FileRenameView : public juce::Component,
                       public juce::ActionBroadcaster,
                       public juce::Button::Listener,
                       public juce::TextEditor::Listener
{
public:
    /** 300 x 170, "Rename File" over the field. */
    FileRenameView();
    ~FileRenameView() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;
    /** Return only gives the focus away. */
    void textEditorReturnKeyPressed (juce::TextEditor&) override;

    juce::TextEditor textEditor;
    juce::Label promptLabel;
    juce::TextButton confirmButton;
    juce::TextButton cancelButton;
    /** The file being renamed, kept here for the owner; the view never reads it. */
    juce::File fileToRename;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileRenameView)
};
