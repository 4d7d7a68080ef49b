#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class KeyStringGrid;

/** What a KeyStringGrid reports. Each event is the grid's mouse event: the
    touch that caused it is the grid's reportingTouch (the index of the event's
    source when the grid's own mouse callbacks report it), which is how a listener
    keeps one voice per touch. */
class KeyStringGridListener
{
public:
    virtual ~KeyStringGridListener() = default;

    /** A touch came down on a pad. */
    virtual void itemPressed (KeyStringGrid*, int /*pad*/, const juce::MouseEvent*) {}
    /** A touch moved from one pad onto another. */
    virtual void itemMoved (KeyStringGrid*, int /*fromPad*/, int /*toPad*/, const juce::MouseEvent*) {}
    /** A touch that was on a pad ended. */
    virtual void itemReleased (KeyStringGrid*, int /*pad*/, const juce::MouseEvent*) {}
    /** Another segment is now shown: pads of the old one are gone from the screen,
        so whatever they sound should stop. */
    virtual void segmentChanged (KeyStringGrid*, int /*segment*/) {}
};
