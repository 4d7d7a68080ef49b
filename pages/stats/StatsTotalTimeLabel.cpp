/*
 * Stacks a caption with a stopwatch over a value line, which setValue replaces, and centres the
 * two as one column.
 */
#include "pages/stats/StatsTotalTimeLabel.h"

StatsTotalTimeLabel::StatsTotalTimeLabel()
    : titleLabel ({}, TRANS ("Total MV"))
{
    titleLabel.setFont (juce::Font (16.0f));
    // Set before the first resize, since the label places its icon only on a resize or a text
    // change.
    titleLabel.setJustificationType (juce::Justification::centred);
    titleLabel.setMinimumHorizontalScale (1.0f);
    valueLabel.setFont (juce::Font (18.0f));
    valueLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (titleLabel);
    addAndMakeVisible (valueLabel);
}

StatsTotalTimeLabel::~StatsTotalTimeLabel() = default;

void StatsTotalTimeLabel::setValue (const juce::String& text)
{
    valueLabel.setText (text, juce::dontSendNotification);
}

void StatsTotalTimeLabel::resized()
{
    juce::FlexBox column;
    column.flexDirection = juce::FlexBox::Direction::column;
    column.justifyContent = juce::FlexBox::JustifyContent::center;
    // The rows take 52 px together, so in a component 100 px tall the column starts 24 px down.
    column.items = { juce::FlexItem (titleLabel).withMinWidth (100).withMinHeight (28),
                     juce::FlexItem (valueLabel).withMinWidth (100).withMinHeight (24) };
    column.performLayout (getLocalBounds());
}
