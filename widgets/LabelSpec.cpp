/*
 * Turns one row of constants into the state of a juce::Label, overwriting what the label had,
 * except that a zero scale or focus order leaves the label's own value in place.
 */
#include "widgets/LabelSpec.h"

void LabelSpec::applyTo (juce::Label& label) const
{
    label.setName (name);
    // Set without notification, so filling in a page does not trigger the label's listeners.
    label.setText (translated ? juce::translate (text) : juce::String::fromUTF8 (text), juce::dontSendNotification);
    auto font = juce::Font (fontHeight, juce::Font::plain);
    font.setTypefaceStyle ("Regular");
    label.setFont (font);
    label.setJustificationType (juce::Justification (justification));
    label.setColour (juce::Label::textColourId, juce::Colour (colour));
    label.setColour (juce::TextEditor::textColourId, juce::Colours::black);
    label.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    if (minimumHorizontalScale > 0.0f)
        label.setMinimumHorizontalScale (minimumHorizontalScale);
    if (focusOrder != 0)
        label.setExplicitFocusOrder (focusOrder);
    label.setEditable (false, false, false);
    label.setInterceptsMouseClicks (false, false);
    label.setAlpha (alpha);
    label.setVisible (visible);
}
