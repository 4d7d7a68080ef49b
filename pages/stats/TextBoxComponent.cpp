/*
 * Sets up the name and notes editors of a timed event, saves what is typed and lays the box out.
 * Return in the name editor and the loss of focus both go through updateText, which changes the
 * event in the page's results and then hands a copy of it to the store. Escape saves nothing
 * itself and relies on onEditingDone to move the focus away. Layout rebuilds both flex boxes at
 * each resize.
 */
#include "pages/stats/TextBoxComponent.h"

#include "pages/stats/SessionScrollableView.h"
#include "state/AppState.h"
#include "state/StatsManager.h"

namespace
{
struct EditorLook
{
    juce::uint32 text = 0xffededed, background = 0xff000000, outline = 0x57bfbfbf;
    juce::uint32 nameCaret = 0xffadd8e6, notesCaret = 0xfffaf9b5;
    juce::uint32 placeholder = 0xff666666;
};
constexpr EditorLook look;

struct BoxLayout
{
    float labelWidth = 80.0f, labelHeight = 40.0f;
    float editorWidth = 100.0f, nameHeight = 36.0f, notesHeight = 40.0f;
    float gapWidth = 80.0f, gapHeight = 5.0f;
};
constexpr BoxLayout layout;

void setUp (juce::TextEditor& editor, bool multiLine, juce::uint32 caret)
{
    editor.setMultiLine (multiLine);
    // With new lines enabled JUCE inserts a line break and does not call
    // textEditorReturnKeyPressed, so in the notes Return neither saves nor ends the editing.
    editor.setReturnKeyStartsNewLine (multiLine);
    editor.setReadOnly (false);
    editor.setScrollbarsShown (false);
    editor.setCaretVisible (true);
    editor.setPopupMenuEnabled (false);
    editor.setColour (juce::TextEditor::textColourId, juce::Colour (look.text));
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (look.background));
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colour (look.outline));
    editor.setColour (juce::CaretComponent::caretColourId, juce::Colour (caret));
}
} // namespace

TextBoxComponent::TextBoxComponent (SessionScrollableView& owner)
    : body (owner)
{
    setUp (nameEditor, false, look.nameCaret);
    nameEditor.setTextToShowWhenEmpty (TRANS ("Enter Name"), juce::Colour (look.placeholder));
    setUp (notesEditor, true, look.notesCaret);
    notesLabel.setText (TRANS ("Notes"), juce::dontSendNotification);
    notesLabel.setJustificationType (juce::Justification::centred);

    for (auto* editor : { &nameEditor, &notesEditor })
    {
        editor->addListener (this);
        addAndMakeVisible (editor);
    }
    addAndMakeVisible (notesLabel);
}

TextBoxComponent::~TextBoxComponent()
{
    // The editors are members and outlive this body, so they could otherwise still report a loss
    // of focus to an object being torn down.
    nameEditor.removeListener (this);
    notesEditor.removeListener (this);
}

void TextBoxComponent::setTexts (const juce::String& name, const juce::String& notes)
{
    nameEditor.setText (name, juce::dontSendNotification);
    notesEditor.setText (notes, juce::dontSendNotification);
}

//==============================================================================
void TextBoxComponent::updateText (juce::TextEditor& editor)
{
    // The editor is told apart by its address, not by its component name.
    const bool isName = &editor == &nameEditor;
    if (!isName && &editor != &notesEditor)
        return;

    TimedEventInfo event;
    body.getQuery().editShown (
        [&] (DetailStatsResults& r)
        {
            (isName ? r.event.name : r.event.description) = editor.getText();
            // Copies the whole event after the change, so the fields not edited here are written
            // back with their present values. The store is called after editShown has returned.
            event = r.event;
        });
    // An event the page did not find would be inserted as a new one at every save.
    if (event.id <= 0)
        return;
    // Without a store the text remains in the page's results alone.
    if (auto* store = AppState::getInstance()->statsManager)
        store->insertUpdateTimedEvent (event);
}

// Reached from the name editor. If onEditingDone moves the focus away, textEditorFocusLost saves
// the text again and calls it a second time, so the callback has to bear that.
void TextBoxComponent::textEditorReturnKeyPressed (juce::TextEditor& editor)
{
    updateText (editor);
    if (onEditingDone)
        onEditingDone();
}

void TextBoxComponent::textEditorFocusLost (juce::TextEditor& editor)
{
    // Saved before the focus is looked at, so moving from one editor to the other stores the text
    // as well.
    updateText (editor);
    // The loss is reported after the focus has moved: when it moved into the
    // other editor, taking it away again would leave the user unable to type there.
    if (nameEditor.hasKeyboardFocus (false) || notesEditor.hasKeyboardFocus (false))
        return;
    if (onEditingDone)
        onEditingDone();
}

void TextBoxComponent::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    // Moving the focus away saves the text, as leaving the editor does.
    if (onEditingDone)
        onEditingDone();
}

//==============================================================================
void TextBoxComponent::updateLayout()
{
    // Both boxes are members and keep their items between calls; without clearing, each resize
    // would add the editors again.
    notesRow.items.clear();
    notesRow.flexDirection = juce::FlexBox::Direction::row;
    notesRow.items.add (
        juce::FlexItem (notesLabel).withMinWidth (layout.labelWidth).withMinHeight (layout.labelHeight));
    notesRow.items.add (juce::FlexItem (notesEditor)
                            .withMinWidth (layout.editorWidth)
                            .withMinHeight (layout.notesHeight)
                            .withFlex (1.0f, 1.0f));

    column.items.clear();
    column.flexDirection = juce::FlexBox::Direction::column;
    column.items.add (juce::FlexItem (nameEditor).withMinWidth (layout.editorWidth).withMinHeight (layout.nameHeight));
    column.items.add (juce::FlexItem().withMinWidth (layout.gapWidth).withMinHeight (layout.gapHeight));
    // The notes row takes the height that is left: in a box 200 high, 200 - 36 - 5 = 159, but not
    // less than 40.
    column.items.add (juce::FlexItem (notesRow)
                          .withMinWidth (layout.editorWidth)
                          .withMinHeight (layout.notesHeight)
                          .withFlex (1.0f, 1.0f));

    // The row first over the whole box, then the column, which moves it under the name.
    const auto area = getLocalBounds().toFloat();
    notesRow.performLayout (area);
    column.performLayout (area);
    for (auto& i : column.items)
        if (i.associatedFlexBox != nullptr)
            i.associatedFlexBox->performLayout (i.currentBounds);
}
