#pragma once

#include "widgets/GenericItemChooserItem.h"

/** What a row of the preset editor's beat-unit pop-up carries: its index in the
    meter family's list of beat scales. */
class PresetBeatUnitItemData : public GenericItemChooserItem::UserData
{
public:
    explicit PresetBeatUnitItemData (int rowIndex)
        : index (rowIndex)
    {
    }
    ~PresetBeatUnitItemData() override = default;

    int index;
};
