#pragma once

#include "pages/tonegen/KeyStringGridListener.h"
#include "pages/tonegen/StringPad.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <unordered_map>

/** The string tuner's note input: a row of tall pads, one per string of the
    tuning. Any number of touches can press pads at once; the grid finds the pad
    under each touch and reports presses, moves from pad to pad and releases to its
    listeners, which sound and stop the notes.

    A tuning whose strings fall into groups gets a bar of segment buttons above the
    pads and shows only the current segment's pads. The owner fills numPads, the
    segment fields and segmentButtons (toggle buttons it creates, each with its
    segment index as explicit focus order, added to segmentBar, with the grid as
    their listener) and then calls refreshGrid. After a resize the owner calls
    refreshGrid again: the grid lays nothing out by itself.

    The grid draws nothing of its own; pads and segment buttons draw everything.
    Message thread only. */
class KeyStringGrid : public juce::Component, public juce::Button::Listener
{
public:
    KeyStringGrid();
    ~KeyStringGrid() override;

    /** Brings the pad list to numPads pads (all new ones when rebuild) and lays it out. */
    void refreshGrid (bool rebuild);
    /** Lays out the segment bar and the pads for the current size and segment. */
    void refreshSizes();

    /** The visible pad under a point in grid coordinates, or -1. */
    int findTouchPad (juce::Point<int> point) const;

    /** Marks a pad as sounding; pads out of range are ignored. */
    void setSelected (bool selected, int pad);
    /** Sets a pad's tuning highlight; pads out of range are ignored. */
    void setActive (KeyStringGridActiveStyle style, int pad);

    /** Listeners are called in the order they were added. */
    void addListener (KeyStringGridListener*);
    void removeListener (KeyStringGridListener*);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    /** The tracking behind the three mouse callbacks, which pass the index of the
        event's source; separate so that touches other than the mouse can be driven
        on a platform that delivers only the mouse. */
    void touchDown (int touchIndex, const juce::MouseEvent&);
    void touchDrag (int touchIndex, const juce::MouseEvent&);
    void touchUp (int touchIndex, const juce::MouseEvent&);

    void buttonClicked (juce::Button*) override;

    /** True while the segment data describe a valid segmented layout. */
    bool isSegmented() const;

    juce::OwnedArray<StringPad> pads;
    /** While the listeners are told of a touch: its index, which is also the
        event source's index unless a touch entry point was called with another
        one; -1 outside a report. */
    int reportingTouch = -1;
    /** Touch index (the event source's index) to the pad that touch is on. */
    std::unordered_map<int, int> touchPads;

    int numPads = 0;
    int lastTouchedPad = -1;
    int numSegments = 1;
    juce::Array<int> segmentSizes;
    juce::StringArray segmentNames;
    juce::OwnedArray<juce::Button> segmentButtons;
    int currentSegment = 0;
    juce::Component segmentBar;

private:
    StringPad* padAt (int pad) const;
    void touchedPad (int pad);
    template <typename Call>
    void callListeners (Call&&);

    juce::Array<KeyStringGridListener*> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyStringGrid)
};
