#pragma once

#include "state/AppState.h"
#include "support/gui/WidgetTestHelpers.h"

#include <gtest/gtest.h>

namespace tunertest
{
/** Keeps the application's settings as they were before the test. */
class ScopedSettings
{
public:
    ScopedSettings()
        : saved (AppState::getInstance()->config)
    {
    }
    ~ScopedSettings() { AppState::getInstance()->config = saved; }

    MVConfig& operator*() { return AppState::getInstance()->config; }
    MVConfig* operator->() { return &AppState::getInstance()->config; }

private:
    MVConfig saved;
};

/** The pixel's colour with its alpha; an image made by the helpers has premultiplied pixels. */
inline juce::Colour pixel (const juce::Image& image, float x, float y)
{
    return image.getPixelAt (juce::roundToInt (x), juce::roundToInt (y));
}

inline bool isGreenish (juce::Colour c)
{
    return c.getAlpha() > 100 && c.getGreen() > 120 && c.getGreen() > c.getRed() + 50 &&
           c.getGreen() > c.getBlue() + 50;
}

inline bool isDark (juce::Colour c)
{
    return c.getAlpha() > 150 && c.getBrightness() < 0.2f;
}

inline bool isPurplish (juce::Colour c)
{
    return c.getAlpha() > 100 && c.getBlue() > c.getGreen() + 50 && c.getRed() > c.getGreen() + 30;
}
} // namespace tunertest
