#pragma once

#include "state/DetailStatsResults.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Placeholder for the session note grid to come.
class SessionGridView : public juce::Component
{
public:
    SessionGridView() = default;

    void setNoteRange (int low, int high)
    {
        lowNote = low;
        highNote = high;
    }
    /** Twelve pads a row from the lowest to the highest note. */
    int getPadRowCount() const noexcept { return juce::jmax (1, (highNote - lowNote + 1 + 11) / 12); }
    void updateStatsView (const DetailStatsResults& r)
    {
        rowCount = (int)r.noteStats.inNoteOrder.size();
        repaint();
    }
    int rowCount = 0;

    int lowNote = 48, highNote = 59;

private:
    JUCE_DECLARE_NON_COPYABLE (SessionGridView)
};
