#pragma once

#include "widgets/GenericItemChooserItem.h"

/** The action of one row of the statistics chooser (StatsChoicePopup::Choice). */
struct StatsChoiceItemData : public GenericItemChooserItem::UserData
{
    explicit StatsChoiceItemData (int c)
        : choice (c)
    {
    }

    int choice = 0;
};
