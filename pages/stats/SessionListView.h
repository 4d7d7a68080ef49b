#pragma once

#include "state/DetailStatsResults.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Placeholder for the session note list to come.
class SessionListView : public juce::Component
{
public:
    SessionListView() = default;

    void sortNoteModel (const DetailStatsResults&) {}
    void updateStatsView (const DetailStatsResults& r)
    {
        rowCount = (int)r.noteStats.inNoteOrder.size();
        repaint();
    }
    int rowCount = 0;

    static constexpr int headerHeight = 40, rowHeight = 40, minimumRows = 4;

private:
    JUCE_DECLARE_NON_COPYABLE (SessionListView)
};
