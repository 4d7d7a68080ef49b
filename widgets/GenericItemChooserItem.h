#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

/** One row of a GenericItemChooser: a value copied into the chooser. */
struct GenericItemChooserItem
{
    /** Base of an owner's payload carried by a row. */
    class UserData
    {
    public:
        virtual ~UserData() = default;
    };

    /** accessory value that draws the disclosure mark at the row's right end. */
    static constexpr int disclosureAccessory = 2;

    GenericItemChooserItem() = default;
    GenericItemChooserItem (const juce::String& itemName)
        : name (itemName)
    {
    }
    GenericItemChooserItem (const juce::String& itemName, const juce::Image& itemImage)
        : name (itemName)
        , image (itemImage)
    {
    }

    juce::String name;
    /** Drawn right-aligned at the row's end; does not widen the chooser. */
    juce::String secondaryText;
    /** Drawn at the row's left when valid. */
    juce::Image image;
    std::shared_ptr<UserData> userdata;
    /** A line along the row's top edge. */
    bool separator = false;
    /** The row cannot be picked and is drawn dimmed (or as a section header). */
    bool disabled = false;
    /** The name may wrap onto a second line. */
    bool twoLines = false;
    /** disclosureAccessory draws the disclosure mark; other values nothing. */
    int accessory = 0;
};
