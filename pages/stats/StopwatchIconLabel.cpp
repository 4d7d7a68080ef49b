#include "pages/stats/StopwatchIconLabel.h"

namespace
{
constexpr int bottomIconOffset = 21; // from the bottom edge to the icon's top
constexpr int centredIconOffset = 11;
} // namespace

StopwatchIconLabel::StopwatchIconLabel (const juce::String& name, const juce::String& text)
    : juce::Label (name, text)
{
    addAndMakeVisible (icon);
}

StopwatchIconLabel::~StopwatchIconLabel() = default;

void StopwatchIconLabel::textWasChanged()
{
    // The icon follows the end of the text.
    resized();
}

void StopwatchIconLabel::resized()
{
    const float w = (float)getWidth();
    const float h = (float)getHeight();
    const auto justification = getJustificationType();
    const float t = getFont().getStringWidthFloat (getText());

    float x = 0.0f;
    if (justification.testFlags (juce::Justification::left))
        x = t + iconGap;
    else if (justification.testFlags (juce::Justification::right))
        x = w - iconSize;
    else // the text, the gap and the icon centred as one group
        x = t + iconGap + w / 2.0f - (t + iconGap + iconSize) / 2.0f;
    // A text too long for the label keeps the icon inside it; the text is then
    // shortened instead.
    x = juce::jmin (x, w - iconSize);

    float y = 0.0f;
    if (justification.testFlags (juce::Justification::top))
        y = 0.0f;
    else if (justification.testFlags (juce::Justification::bottom))
        y = h - bottomIconOffset;
    else
        y = h / 2.0f - centredIconOffset;

    icon.setBounds ((int)x, (int)y, iconSize, iconSize);
}

void StopwatchIconLabel::paint (juce::Graphics& g)
{
    g.setColour (findColour (juce::Label::textColourId));
    g.setFont (getFont());
    const auto vertical = getJustificationType().getOnlyVerticalFlags();
    g.drawText (getText(), juce::Rectangle<int> (0, 0, icon.getX() - iconGap, getHeight()),
                juce::Justification (juce::Justification::right | vertical), true);
}
