#pragma once

#include "widgets/GenericItemChooserItem.h"

/** The payload of a scale chooser row: the scale's name and its index in the
    scale catalogue. */
class ScaleItemData : public GenericItemChooserItem::UserData
{
public:
    ScaleItemData (const juce::String& nameToUse, int indexToUse)
        : name (nameToUse)
        , index (indexToUse)
    {
    }

    const juce::String name;
    const int index;
};
