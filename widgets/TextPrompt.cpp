/*
 * Prepares and places four widgets that the caller owns; nothing is stored here. setUp attaches
 * listeners, styling and parent, while layOut depends on the width alone and can be repeated at
 * each resize.
 */
#include "widgets/TextPrompt.h"

namespace TextPrompt
{
// Listeners and children are held by plain reference, so ownership stays with the caller.
void setUp (juce::Component& panel, juce::Button::Listener& buttons, juce::TextEditor::Listener& field,
            juce::TextEditor& editor, juce::Label& prompt, juce::TextButton& confirm, juce::TextButton& cancel)
{
    editor.addListener (&field);
    confirm.addListener (&buttons);
    cancel.addListener (&buttons);

    editor.setName ("textEditor");
    editor.setMultiLine (false);
    editor.setReturnKeyStartsNewLine (false);
    editor.setReadOnly (false);
    editor.setCaretVisible (true);
    editor.setPopupMenuEnabled (false);
    editor.setScrollbarsShown (false);
    editor.setFont (juce::Font (16.0f));
    editor.setColour (juce::TextEditor::textColourId, juce::Colour (0xffededed));
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff000000));
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colour (0x57bfbfbf));
    editor.setColour (juce::CaretComponent::caretColourId, juce::Colour (0xfffaf9b5));
    // The field's listener is already attached, so the text is set without notifying it.
    editor.setText ("sample file", juce::dontSendNotification);

    prompt.setName ("new label");
    prompt.setFont (juce::Font (18.0f));
    prompt.setJustificationType (juce::Justification::centred);
    prompt.setEditable (false, false, false);
    prompt.setColour (juce::Label::textColourId, juce::Colour (0xffe2e2e2));

    // Names the components only; the text shown on the buttons stays as the caller set it.
    confirm.setName ("renameButton");
    cancel.setName ("cancelButton");
    for (auto* b : { &confirm, &cancel })
    {
        b->setColour (juce::TextButton::buttonColourId, juce::Colour (0xff4b4b4b));
        b->setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff5a5aa3));
        b->setColour (juce::TextButton::textColourOffId, juce::Colour (0xfff7f7f7));
    }

    // The casts give the braced list a single element type, which the loop needs to deduce it.
    for (juce::Component* c : { static_cast<juce::Component*> (&editor), static_cast<juce::Component*> (&prompt),
                                static_cast<juce::Component*> (&confirm), static_cast<juce::Component*> (&cancel) })
        panel.addAndMakeVisible (c);
}

// Margins are 16 pixels. At width 300 the field spans 16 to 284, confirm 16 to 144 and cancel 180
// to 284. Below width 264 the two buttons overlap. The lowest edge is at 136.
void layOut (int width, juce::TextEditor& editor, juce::Label& prompt, juce::TextButton& confirm,
             juce::TextButton& cancel)
{
    editor.setBounds (16, 40, width - 32, 40);
    prompt.setBounds (16, 8, width - 32, 24);
    confirm.setBounds (16, 96, 128, 40);
    cancel.setBounds (width - 120, 96, 104, 40);
}
} // namespace TextPrompt
