/*
 * Each timer tick converts the time since the last one into an angle and applies it as a rotation
 * of the whole component.
 */
#include "widgets/ImageSpinner.h"

#include <cmath>

ImageSpinner::ImageSpinner()
{
    setImagePlacement (juce::RectanglePlacement::centred);
}

ImageSpinner::~ImageSpinner() = default;

void ImageSpinner::timerCallback()
{
    step (juce::Time::getMillisecondCounter());
}

void ImageSpinner::step (juce::uint32 nowMs)
{
    // Unsigned difference: right across the counter's wrap after 49 days.
    const auto elapsedMs = (double)(juce::uint32) (nowMs - lastTickMs);
    const double turn = juce::MathConstants<double>::twoPi;
    // At -20 turns per minute, 33 ms add about -0.069 radians, or -4 degrees. fmod keeps the sign.
    angle = (float)std::fmod ((double)angle + turn * turnsPerMinute * elapsedMs / 60000.0, turn);

    // getBounds leaves the transform out, so the pivot stays put while the image turns.
    const auto centre = getBounds().toFloat().getCentre();
    setTransform (juce::AffineTransform::rotation (angle, centre.x, centre.y));
    repaint();
    lastTickMs = nowMs;
}
