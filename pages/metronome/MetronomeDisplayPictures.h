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

    /** Sizes of the hand-clap and shoe-tap drawings, width x height. */
    static constexpr float sneakerWidth = 500.0f, sneakerHeight = 298.0f;
    static constexpr float handWidth = 924.0f, handHeight = 1029.0f;
    static constexpr float watchHandWidth = 693.0f, watchHandHeight = 1134.0f;

    /** The high-top sneaker (toe to the right) in a width x height image; the
        mirrored one is that image drawn through a horizontal flip. */
    static juce::Image sneaker (bool mirrored, int width, int height);

    /** The slanted open hand, blue at rest or green on the beat. */
    static juce::Image slantedHand (bool green, int width, int height);

    /** The upright hand with the wrist watch, its face smiling or asleep. */
    static juce::Image watchHand (bool asleep, int width, int height);
};
