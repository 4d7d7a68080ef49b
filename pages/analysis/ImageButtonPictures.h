#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The two drawn pictures of an image button of the record/play controls (as
    it rests, and while pressed or on) with the button's size in its row or
    column. Message thread only. */
struct ImageButtonPictures
{
    const char* normal;
    const char* active;
    float width, height; // the button's size, pixels

    /** Gives the button both pictures, drawn at twice its size for sharp edges
        on dense screens. */
    void applyTo (juce::ImageButton&) const;

    static constexpr int pictureScale = 2;
};
