/*
 * Draws the stopwatch picture in one tint, inside a box worked out from the component's size.
 */
#include "pages/stats/StopwatchIcon.h"

#include "pages/stats/ActivityRing.h"

StopwatchIcon::StopwatchIcon (juce::Colour tintColour)
    : tint (tintColour)
    , picture (activityRingImage (activityRingTotal))
{
    setInterceptsMouseClicks (false, false);
}

StopwatchIcon::~StopwatchIcon() = default;

juce::Rectangle<int> StopwatchIcon::getPictureBox() const
{
    if (fillBounds)
        return getLocalBounds();
    const int w = getWidth();
    const int h = getHeight();
    // For 100 x 50 the height is 20 and the width 16 (16.67 cut off), so the box starts at 42, 15.
    const int c = juce::jmin (w, h, maxPictureHeight);
    const int bw = (int)((float)c / pictureAspect);
    return { w / 2 - bw / 2, h / 2 - c / 2, bw, c };
}

void StopwatchIcon::paint (juce::Graphics& g)
{
    g.setColour (tint);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    // The last argument makes the picture's alpha a mask through which the tint is painted.
    g.drawImage (picture, getPictureBox().toFloat(), juce::RectanglePlacement::centred, true);
}
