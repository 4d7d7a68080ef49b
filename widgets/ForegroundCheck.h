#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

/** Whether the program is the one in front of the user. The kit asks this one
    check rather than the system, because a headless display (as in the GUI
    tests) never gives the program the focus: tests install their own answer.
    Message thread only. */
class ForegroundCheck
{
public:
    /** The installed check, or juce::Process::isForegroundProcess when none is. */
    static bool isForeground();

    /** Replaces the check; empty: ask the system again. */
    static inline std::function<bool()> check;
};
