#pragma once

#include "pages/stats/SessionListCell.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The stack of rows under the session note list's headers. Rows are made when
    first needed and kept for the life of the list; those in use are placed one
    under another, the rest are hidden. Message thread only. */
class SessionListComponent : public juce::Component
{
public:
    SessionListComponent() = default;

    /** Adds a new row (owned) as a hidden child; it is not in use yet. */
    SessionListCell& addRow();

    void resized() override;

    /** Every row made so far, owned. */
    juce::OwnedArray<SessionListCell> allRows;
    /** The rows shown, top to bottom. */
    juce::Array<SessionListCell*> rowsInUse;

    static constexpr int rowHeight = 40;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SessionListComponent)
};
