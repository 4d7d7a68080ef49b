/*
 * Sizes button and slider text from maxTextHeight, multiplied by the inherited fontScale, on top
 * of the controls the base class creates.
 */
#include "widgets/MVXBigTextLookAndFeel.h"

MVXBigTextLookAndFeel::MVXBigTextLookAndFeel (float maxHeight)
    : maxTextHeight (maxHeight)
{
}

juce::Font MVXBigTextLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // With maxTextHeight 30 and fontScale 1, a button 30 high gets 24 and one 50 high gets 30.
    return baseFont.withHeight (juce::jmin ((float)buttonHeight * 0.8f, maxTextHeight) * fontScale);
}

juce::Button* MVXBigTextLookAndFeel::createSliderButton (juce::Slider& slider, bool isIncrement)
{
    auto* button = MVXLookAndFeel::createSliderButton (slider, isIncrement);
    button->setLookAndFeel (this);
    return button;
}

juce::Label* MVXBigTextLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    auto* label = MVXLookAndFeel::createSliderTextBox (slider);
    label->setFont (baseFont.withHeight (maxTextHeight * fontScale));
    return label;
}
