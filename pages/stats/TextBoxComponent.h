#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

class SessionScrollableView;

/** The name and the notes of the timed practice event the session page shows,
    as two editors. Leaving an editor (or Return in the one-line name editor)
    stores its whole text into the event at once; every other stored field of the
    event stays as it was. Only an event the page found in the store is written.
    Message thread only. */
class TextBoxComponent : public juce::Component, public juce::TextEditor::Listener
{
public:
    explicit TextBoxComponent (SessionScrollableView& body);
    ~TextBoxComponent() override;

    /** Shows an event's name and description without notifying anyone. */
    void setTexts (const juce::String& name, const juce::String& notes);

    /** Stores the editor's text as the shown event's name (name editor) or
        description (notes editor); other editors are ignored, and so is an
        event the page did not find. A failed write keeps the text for the next
        save. */
    void updateText (juce::TextEditor&);

    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorFocusLost (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;
    void textEditorTextChanged (juce::TextEditor&) override {}

    void updateLayout();
    void resized() override { updateLayout(); }

    /** Called once an editor is done with (the page then takes the focus away). */
    std::function<void()> onEditingDone;

    juce::TextEditor nameEditor{ "nameEditor" }, notesEditor{ "notesEditor" };
    juce::Label notesLabel;

private:
    SessionScrollableView& body;
    juce::FlexBox column, notesRow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextBoxComponent)
};
