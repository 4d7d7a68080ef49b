#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** One entry of a table of colours a component sets on itself. */
struct ColourSetting
{
    int id;
    juce::uint32 argb;
};

/** Sets every colour of the table on the component. */
template <size_t N>
void applyColours (juce::Component& target, const ColourSetting (&table)[N])
{
    for (auto& c : table)
        target.setColour (c.id, juce::Colour (c.argb));
}
