#include "pages/stats/PerfomanceTimeBar.h"

#include <cmath>

namespace
{
struct BarLook
{
    juce::uint32 fill = 0xb266ccff;
    juce::uint32 text = 0xffffffff;
    float fontHeight = 14.0f;
    int inset = 10; // px above and below the bar
};
constexpr BarLook look;

// Longer notes are still written out, just not as absurd numbers.
constexpr float longestWrittenSeconds = 1.0e9f;
} // namespace

void PerfomanceTimeBar::setValues (float newDuration, float newRatio, const juce::String& newText)
{
    if (newDuration == duration && newRatio == ratio && newText == text)
        return;
    duration = newDuration;
    ratio = newRatio;
    text = newText;
    repaint();
}

float PerfomanceTimeBar::ratioFor (float d, float shortest, float longest)
{
    const float r = (d - shortest) / (longest - shortest);
    // NaN fails every comparison: it falls through to the minimum.
    if (!(r >= minimumRatio))
        return minimumRatio;
    return std::min (r, 1.0f);
}

juce::String PerfomanceTimeBar::textFor (float d)
{
    if (!(d >= 1.0f))
        return "<1 s";
    // The default rounding mode rounds halves to even: 1.5 and 2.5 both give 2.
    return juce::String ((juce::int64)std::nearbyint (std::min (d, longestWrittenSeconds))) + " s";
}

void PerfomanceTimeBar::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const int barWidth = juce::jmax (0, juce::jmin (w, (int)((float)w * ratio)));
    g.setColour (juce::Colour (look.fill));
    g.fillRect (0, look.inset, barWidth, juce::jmax (0, h - 2 * look.inset));
    g.setColour (juce::Colour (look.text));
    g.setFont (look.fontHeight);
    g.drawText (text, getLocalBounds(), juce::Justification::centred, true);
}
