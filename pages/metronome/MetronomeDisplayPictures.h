#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The pictures of the animated beat display and of the metronome page's tap
    overlay, drawn from the program's own drawings at the size they are shown.
    Rendered images are kept in the image cache, so displays of the same size
    share them. Message thread only. */
class MetronomeDisplayPictures
{
public:
    /** The metronome character's looks. */
    enum class Character
    {
        lit,       // awake, top lamp lit
        dark,      // awake, lamp dark
        asleep,    // eyes closed, screen dim, lamp dark
        lampGreen, // awake with a green, amber or red lamp (the tap overlay's verdicts)
        lampAmber,
        lampRed
    };

    /** Width over height of the character's drawing (992 x 1200). */
    static constexpr float characterAspect = 992.0f / 1200.0f;

    /** The character drawn into a transparent image of that size (its aspect kept,
        centred); a null image for an empty size. */
    static juce::Image character (Character, int width, int height);

    /** The sleeping face (square drawing) in a transparent side x side image. */
    static juce::Image sleepingFace (int side);
};
