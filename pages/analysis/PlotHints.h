#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The two hint labels along the bottom of an analysis plot: how to freeze or
    unfreeze it, and how to expand or shrink it. Their texts follow the plot's
    state; they never take the mouse, so taps reach the plot beneath. */
class PlotHints
{
public:
    /** Adds both labels to the plot, visible, with the texts of a live plot
        that is not expanded. */
    explicit PlotHints (juce::Component& plot);

    void showFrozen (bool frozen);
    void showExpanded (bool expanded);

    /** The hint texts, translated. Expanding takes the two-finger tap, which
        a desktop's mouse gives as a right click: the hint names the click. */
    static juce::String freezeText (bool frozen);
    static juce::String expandText (bool expanded);

    /** Places the labels side by side in the bottom row of a plot of the given size. */
    void place (int width, int height);

    juce::Label freezeHint, expandHint;

    struct Layout
    {
        static constexpr int inset = 4;
        static constexpr int fromBottom = 18;
        static constexpr int height = 13;
    };
};
