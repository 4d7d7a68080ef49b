#pragma once

#include "widgets/BeatToggleGrid.h"

#include <array>
#include <functional>

class AppState;

/** The pitch grid's pads: one pad per MIDI note in rows of 12 (6 when narrow),
    each row starting on a multiple of the row width, highest notes on top. Pads
    outside the note range are disabled; with the key highlight on, the tonic and
    the degrees of the key's major scale are coloured, and a pad whose note a voice
    of the controller sounds is lit.

    The grid only shows notes; its owner plays them as the grid's delegate and may
    put a display component (a statistics ring) on each pad. Message thread only. */
class ToneGrid : public BeatToggleGrid
{
public:
    /** The pitch grid's colours and the full range 0..127. */
    ToneGrid();
    ~ToneGrid() override;

    /** Stores the range (inclusive) and rebuilds the pads for it. */
    void setNoteRange (int low, int high);

    /** Gives every pad its note, its name with octave number, its key marks, its
        enabled state and its sounding state, then lays the grid out again. */
    void setNotesAndLabels();

    /** The display index of the first pad holding the note; 0 when none does or
        the pads are not built. */
    int noteNumberToCircleSlot (int note) const;

    /** Picks the row width; a change rebuilds the pads for the same range. */
    void resized() override;

    /** The note pad i shows: rows of notesPerRow from topRow down. */
    int noteForPad (int pad) const noexcept;

    int rowCount = 7;
    int notesPerRow = 6;
    int padCount = 0;
    /** Degrees of the major scale, by semitones above the tonic. */
    std::array<bool, 12> scaleMask{ true, false, true, false, true, true, false, true, false, true, false, true };
    int lowNote = 0, highNote = 128; // inclusive; the constructor sets 0..127
    int topRow = 21, bottomRow = 0;  // highNote / notesPerRow and lowNote / notesPerRow
    AppState* appState;
    bool updatingRange = false;
    /** Pixel limits of one row's height, kept by the view around the grid. */
    int minRowHeight = 50, maxRowHeight = 100;
    bool highlightKey = true;
    /** Rows are 12 wide whatever the width (set by the sound page's layout). */
    bool fullRows = false;

    /** Called at the end of every setNotesAndLabels, before the layout, once the
        pads hold their notes: owners that put components on the pads by note
        place them again here (the pads may just have been rebuilt). */
    std::function<void()> onPadNotesSet;

    /** A grid at least this many pixels a pad wide takes 12 notes a row. */
    static constexpr int minFullRowPadWidth = 50;
    static constexpr float padCornerSize = 4.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToneGrid)
};
