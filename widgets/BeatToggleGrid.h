#pragma once

#include "widgets/BeatPad.h"
#include "widgets/BeatToggleGridDelegate.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A block of pads, one per beat (or per note in the pitch grid), laid out in
    rows ("segments") that can follow the grouping of a meter: 7/8 as 2+2+3.

    The grid draws each pad's state (selected, accented, playing, enabled) but
    gives touches no meaning: it reports presses, slides from pad to pad,
    releases and long presses to its delegate, following each touch by its
    input source index, and the delegate calls the setters back.

    Owners set the public configuration (numItems, the segment sizes, colours,
    flags, displayComponents, delegate), then call refreshGrid(). Message thread
    only. */
class BeatToggleGrid : public juce::Component, public juce::MultiTimer
{
public:
    BeatToggleGrid();
    ~BeatToggleGrid() override;

    /** Creates or removes pads at the end to match numItems (rebuild: deletes
        every pad first, so labels return to 1..n), then lays them out. */
    void refreshGrid (bool rebuild);
    /** Lays the existing pads out in the rows of segmentSizes; pads beyond
        the rows are hidden. */
    void refreshSizes();
    /** Display mode: the owner's displayComponents are shown in the pads and
        the labels shrink to make room. */
    void showDisplayComponents (bool show);

    /** Redraws one pad from its flags. */
    void updatedPadItem (int index);
    void updateAllPadItems();

    void setLabel (const juce::String& text, int index);
    /** The pad's bounds in the grid; empty for an index that has no pad. */
    juce::Rectangle<int> getItemRect (int index) const;

    /** The per-pad states; indices outside the pads are ignored. */
    void setSelected (bool selected, int index);
    void setAccented (bool accented, int index);
    void setActive (bool active, int index, bool alternative);

    /** Sets the number of rows and zeroes every row's size, unless that many
        rows are set already. */
    void setSegments (int count);
    /** Rows for a meter code and a pad count: one row for the plain meters,
        the meter's groups for the grouped eighths, rows of up to 8 for codes
        without a grouping. */
    void setupSegmentsForMeter (int meterCode, int numBeats);
    /** The pad sizes a meter code gives to numBeats pads, top row first. */
    static juce::Array<int> segmentSizesForMeter (int meterCode, int numBeats);

    /** The first shown pad that contains the point, -1 when none does. */
    int findTouchPad (juce::Point<int> position) const;

    /** The gestures, for one touch identified by its input source index. The
        mouse handlers pass the event's source index; multi-touch platforms
        deliver one index per finger. */
    void handleTouchDown (int touchIndex, juce::Point<int> position, const juce::MouseEvent&);
    void handleTouchDrag (int touchIndex, juce::Point<int> position, const juce::MouseEvent&);
    void handleTouchUp (int touchIndex, const juce::MouseEvent&);

    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    /** Timer longPressTimerId: the long press of the last touch-down. */
    void timerCallback (int timerId) override;

    static constexpr int longPressTimerId = 1;
    static constexpr int longPressMs = 500;

    juce::Colour unselectedColour{ 0x994c4c4c };
    juce::Colour selectedColour{ 0xe61a6699 };
    juce::Colour activeColour{ 0xff1ab280 };
    juce::Colour activeAltColour{ 0xb2b2b2b2 };
    juce::Colour accentColour{ 0xe6806699 };
    juce::Colour accentAltColour{ 0x998c7a99 }; // accented pads while accents are switched off

    juce::OwnedArray<BeatPad> pads;
    /** Per pad index, the owner's component shown in display mode (not owned). */
    juce::Array<juce::Component*> displayComponents;
    bool displayMode = false;
    /** Touch (input source index) to the pad it is on, one entry per touch down. */
    juce::HashMap<int, int> touchPads{ 101 };
    int numSegments = 1;
    /** Pads per row, top row first. */
    juce::Array<int> segmentSizes;
    int numItems = 0;
    /** Not read here: derived grids keep a fixed number of pads a row with it. */
    bool fixedColumns = false;
    float cornerSize = 12.0f;
    /** Scales the label font; showDisplayComponents sets 0.7, or 0.3 in display mode. */
    float labelScale = 0.8f;
    /** Accented pads use accentAltColour: accents are off for the group. */
    bool useAltAccentColour = false;
    /** Report the press at touch-down; when off, at the first slide or at the
        release, so that a swipe can be told from a tap. */
    bool pressOnDown = true;
    /** Follow touches sliding across pads. */
    bool dragEnabled = true;
    /** After a long press the rest of that gesture reports nothing. */
    bool longPressEndsGesture = false;

    // The current gesture; shared by all touches, reset by every touch-down.
    bool moved = false;
    /** Set by the owner (or by a long press that ends the gesture): the rest
        of the gesture reports nothing. */
    bool gestureSuppressed = false;
    int longPressTouch = -1;
    int longPressPad = -1;

    /** Labels in the pan-script font, for note names of any script. */
    bool useUniversalFont = false;
    juce::WeakReference<BeatToggleGridDelegate> delegate;

private:
    /** The pad at index when it exists and lies below numItems, else null. */
    BeatPad* padInUse (int index) const;
    /** With pressOnDown off, reports the press held back until the gesture
        first slides or ends. False when the delegate deleted the grid. */
    bool reportHeldBackPress (int pad, const juce::MouseEvent&);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BeatToggleGrid)
};
