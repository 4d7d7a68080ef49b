#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class BeatToggleGrid;

/** The owner of a BeatToggleGrid: it hears what the user's touches do on the
    pads and decides what they mean. The grid holds it by weak reference, so a
    deleted delegate simply stops hearing.

    The grid ignores every result; owners return whether they acted on the
    touch. Message thread only. */
class BeatToggleGridDelegate
{
public:
    virtual ~BeatToggleGridDelegate() = default;

    /** A touch went down on the pad (or, when the grid reports presses late,
        the touch started to slide or was lifted). */
    virtual bool beatToggleGridPressed (BeatToggleGrid*, int index, const juce::MouseEvent&) { return false; }
    /** A touch slid from one pad onto another. */
    virtual bool beatToggleGridMoved (BeatToggleGrid*, int fromIndex, int toIndex, const juce::MouseEvent&)
    {
        return false;
    }
    /** A touch was lifted from the pad; moved: it had slid onto another pad
        since it went down. */
    virtual bool beatToggleGridReleased (BeatToggleGrid*, int index, const juce::MouseEvent&, bool moved)
    {
        return false;
    }
    /** For owners that let the user pick a row; the grid never calls it. */
    virtual bool beatToggleGridSegmentChanged (BeatToggleGrid*, int segment) { return false; }
    /** A touch has rested on the pad for BeatToggleGrid::longPressMs. */
    virtual bool beatToggleGridLongPressed (BeatToggleGrid*, int index) { return false; }

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (BeatToggleGridDelegate)
};
