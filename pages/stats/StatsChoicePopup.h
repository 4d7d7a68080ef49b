#pragma once

#include "widgets/GenericItemChooserItem.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ActionBridge;
class KavoCallOutBox;

/** The statistics chooser: a short list of actions in a call-out beside the
    control the user pressed (the statistics areas of the tuner, sound,
    metronome and analysis pages and of the custom layouts). Its rows start or
    finish a timed practice event, open the practice timer, or show the current
    session, the last timed event or all activity; which rows appear depends on
    whether a timed event runs and whether one was finished before.

    The pages open it through the main window's services; its actions reach
    the main window the same way, so they follow whichever is registered then.
    Message thread only. */
class StatsChoicePopup
{
public:
    /** The actions, numbered as the rows' StatsChoiceItemData carry them. */
    enum Choice
    {
        finishTimedEvent = 1,
        finishAndViewTimedEvent = 2,
        showCurrentSession = 3,
        showAllActivity = 4,
        startNewTimedEvent = 5,
        practiceTimer = 6,
        viewLastTimedEvent = 7
    };

    /** The rows: while an event runs, finishing it (alone or then viewing it);
        otherwise starting one, the practice timer and, once one was finished,
        viewing that; then the current session and all activity. */
    static juce::Array<GenericItemChooserItem> makeRows (bool timedEventRuns, bool timedEventFinished);
    /** The rows for the controller's state now (none running, none finished
        without a controller). */
    static juce::Array<GenericItemChooserItem> makeRows (const ActionBridge*);

    /** Opens the chooser in a call-out pointing at anchor inside anchor's
        top-level component; returns the box at once, null without an anchor.
        A pick acts (perform) and closes the box. */
    static KavoCallOutBox* show (juce::Component* anchor);

    /** What a picked row does; anchor is where the chooser was opened (the
        practice timer opens there too). A number that names no action does
        nothing. */
    static void perform (int choice, juce::Component* anchor);

    static constexpr int rowHeight = 32;
    /** After finishing an event, how long its session page waits to open. */
    static constexpr int viewFinishedEventDelayMs = 300;
};
