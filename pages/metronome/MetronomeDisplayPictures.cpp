#include "pages/metronome/MetronomeDisplayPictures.h"

juce::Image MetronomeDisplayPictures::character (Character, int, int)
{
    return {};
}

juce::Image MetronomeDisplayPictures::sleepingFace (int)
{
    return {};
}
