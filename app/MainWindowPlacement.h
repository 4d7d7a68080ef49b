#pragma once

#include <juce_graphics/juce_graphics.h>
#include <optional>

/** Where the main window opens: at its stored bounds fitted to the display, or at
    its first-start size in the middle of the display. */
class MainWindowPlacement
{
public:
    static constexpr int firstStartWidth = 400;
    static constexpr int firstStartHeight = 600;

    /** The window's bounds on a display whose user area (the display less panels
        and docks) is area. stored: the bounds kept in the settings file, or none
        when no settings file was read.

        Stored bounds larger than the area in either direction shrink to fit,
        keeping their proportions, and are centred in the area; bounds that only
        reach beyond the right or bottom edge move back inside, keeping their size;
        bounds left of or above the area stay. An area without size leaves stored
        bounds as they are. Stored bounds without size (a damaged file) count as
        none, so the window never opens at zero size. */
    static juce::Rectangle<int> place (std::optional<juce::Rectangle<int>> stored, juce::Rectangle<int> area);

    /** The fit alone, for bounds of a positive size. */
    static juce::Rectangle<int> fit (juce::Rectangle<int> window, juce::Rectangle<int> area);
};
