#pragma once

#include <juce_graphics/juce_graphics.h>

/** Where the main component puts its children at a given size: a pure function of
    the size and the few states that move them, so that resized() only applies it. */
struct MainComponentLayout
{
    struct Metrics
    {
        static constexpr int sidebarWidth = 44;
        static constexpr int spinnerSize = 60;
        static constexpr int spinnerTop = 136;
        static constexpr int pullDownMaxWidth = 450;
        static constexpr int pullDownBasicPortraitHeight = 220;
        static constexpr int pullDownBasicLandscapeHeight = 225;
        static constexpr int pullDownPortraitHeight = 340;
        static constexpr int pullDownLandscapeHeight = 265;
        static constexpr int countInSize = 150;
        static constexpr int mixerWidth = 220;
        static constexpr int mixerTop = 90;
        static constexpr int mixerMaxHeight = 400;
        static constexpr float mixerHeightShare = 0.75f;
    };

    struct State
    {
        int width = 0;
        int height = 0;
        bool sidebarVisible = false;  // the record/play sidebar shows
        bool basicMetronome = false;  // `use_basic_met`
        bool mixerShown = false;      // the mixer is swiped into view
        bool pullDownVisible = false; // the pull-down metronome page shows
    };

    static MainComponentLayout compute (const State&);

    bool portrait = true; // width <= height
    juce::Rectangle<int> sidebar, tabs, spinner;
    juce::Rectangle<int> pullDownShown, pullDownHidden, pullDown; // pullDown: where the page goes now
    juce::Rectangle<int> countIn, popUps, mixer, dropHighlight;
};
