#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The look and layout that the one-line text prompts (GenericTextEntryView,
    FileRenameView) share: a question over a field, confirm and cancel below.
    Message thread only. */
namespace TextPrompt
{
/** Styles the four parts, makes them children of the panel, and gives the
    field and the two buttons their listeners (the panel, as a rule). */
void setUp (juce::Component& panel, juce::Button::Listener& buttons, juce::TextEditor::Listener& field,
            juce::TextEditor& editor, juce::Label& prompt, juce::TextButton& confirm, juce::TextButton& cancel);

/** The parts' places for a panel of the given width. */
void layOut (int width, juce::TextEditor& editor, juce::Label& prompt, juce::TextButton& confirm,
             juce::TextButton& cancel);
} // namespace TextPrompt
