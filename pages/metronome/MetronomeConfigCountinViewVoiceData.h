#pragma once

#include "widgets/GenericItemChooserItem.h"

/** What one entry of the count-in page's voice element chooser stands for. */
class MetronomeConfigCountinViewVoiceData : public GenericItemChooserItem::UserData
{
public:
    static constexpr int resetAll = -1;

    MetronomeConfigCountinViewVoiceData (int elementValue, bool current)
        : value (elementValue)
        , isCurrent (current)
    {
    }

    /** resetAll, 0 the beat's own number, 1 to 20 that number, or a word code. */
    const int value;
    /** The entry is what the pad says now. */
    const bool isCurrent;
};
