#pragma once

#include "widgets/GenericItemChooserItem.h"

/** What one entry of the preset editor's spoken-count chooser stands for. */
class MetroPresetEditViewVoiceData : public GenericItemChooserItem::UserData
{
public:
    static constexpr int resetAll = -1;

    MetroPresetEditViewVoiceData (int elementValue, bool current)
        : value (elementValue)
        , isCurrent (current)
    {
    }

    /** resetAll, 0 the beat's own number, 1 to 20 that number, or a word code. */
    const int value;
    /** The entry is what the beat says now. */
    const bool isCurrent;
};
