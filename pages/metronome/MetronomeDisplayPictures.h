#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Placeholder for the beat display's pictures to come. */
class MetronomeDisplayPictures
{
public:
    enum class Character
    {
        lit,
        dark,
        asleep,
        lampGreen,
        lampAmber,
        lampRed
    };

    static constexpr float characterAspect = 992.0f / 1200.0f;

    static juce::Image character (Character, int width, int height);
    static juce::Image sleepingFace (int side);
};
