#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

/** Asks for one line of text (a name for a layout preset, an exercise
    collection): a question, a field, a confirm and a "Cancel" button. It
    reports through its two callbacks and then closes the dialog window or
    call-out box it is shown in (outside both it hides itself). Message thread
    only. */
class GenericTextEntryView : public juce::Component, public juce::Button::Listener, public juce::TextEditor::Listener
{
public:
    /** 300 x 150; prompt over the field, confirmText on the confirm button. */
    GenericTextEntryView (const juce::String& prompt, const juce::String& confirmText);
    ~GenericTextEntryView() override;

    void resized() override;
    void buttonClicked (juce::Button*) override;
    /** Return gives the focus away and, with returnConfirms, confirms. */
    void textEditorReturnKeyPressed (juce::TextEditor&) override;

    /** Told the field's text when the user confirms. */
    std::function<void (const juce::String&)> onConfirm;
    std::function<void()> onCancel;
    /** Owners replace the initial text "sample file" and may set the text
        shown while it is empty. */
    juce::TextEditor textEditor;
    juce::Label promptLabel;
    juce::TextButton confirmButton;
    juce::TextButton cancelButton;
    bool returnConfirms = true;

private:
    void confirm();
    /** A dialog window above ends its modal state with result 1; else a
        call-out box above is dismissed; else the view hides. */
    void close();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GenericTextEntryView)
};
