#pragma once

#include "widgets/GenericItemChooser.h"

#include <memory>

/** The payload of a chooser row that stands for one number: a choice's id, an
    interval, a partial. Shared between the row and its copies. */
class GenericItemData : public GenericItemChooserItem::UserData
{
public:
    explicit GenericItemData (int valueToUse)
        : value (valueToUse)
    {
    }

    /** A row with this payload. */
    static GenericItemChooserItem makeRow (const juce::String& text, int value)
    {
        GenericItemChooserItem row (text);
        row.userdata = std::make_shared<GenericItemData> (value);
        return row;
    }

    const int value;
};

/** The payload of the chooser's row when it has one of type Payload; null for
    rows out of range, rows without payload and rows of another kind. */
template <typename Payload>
const Payload* chooserPayload (GenericItemChooser* chooser, int row)
{
    if (chooser == nullptr || !juce::isPositiveAndBelow (row, chooser->getItems().size()))
        return nullptr;
    return dynamic_cast<const Payload*> (chooser->getItems().getReference (row).userdata.get());
}
