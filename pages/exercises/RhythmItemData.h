#pragma once

#include "widgets/GenericItemChooser.h"

#include <memory>

/** The payload of a row of the rhythm choosers: in the rhythm chooser a
    note-length id (0 and above) or one of its command rows (negative); in the
    first-note, last-note, ending-rest and repeat-count choosers the value a
    choice stores. Shared between the row and its copies. */
class RhythmItemData : public GenericItemChooserItem::UserData
{
public:
    explicit RhythmItemData (juce::int32 valueToUse)
        : value (valueToUse)
    {
    }

    /** A row with this payload. */
    static GenericItemChooserItem makeRow (const juce::String& text, juce::int32 value)
    {
        GenericItemChooserItem row (text);
        row.userdata = std::make_shared<RhythmItemData> (value);
        return row;
    }

    const juce::int32 value;
};
