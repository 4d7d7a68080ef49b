#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** One item of a flex-box layout table: grow factor, width and height limits,
    margin on all four sides and the item's own cross-axis alignment. Pages keep
    their layout numbers as constexpr tables of these and turn them into
    juce::FlexItems anew on every layout pass. */
struct FlexItemSpec
{
    static constexpr float unlimited = (float)juce::FlexItem::notAssigned;

    float grow = 0.0f;
    float minWidth = 0.0f, maxWidth = unlimited;
    float minHeight = 0.0f, maxHeight = unlimited;
    float margin = 0.0f;
    juce::FlexItem::AlignSelf alignSelf = juce::FlexItem::AlignSelf::autoAlign;

    /** The same item with a height of exactly h. */
    constexpr FlexItemSpec withHeight (float h) const
    {
        auto spec = *this;
        spec.minHeight = spec.maxHeight = h;
        return spec;
    }

    /** The same item with a height of at least h. */
    constexpr FlexItemSpec withMinHeight (float h) const
    {
        auto spec = *this;
        spec.minHeight = h;
        return spec;
    }

    juce::FlexItem of (juce::Component&) const;
    juce::FlexItem of (juce::FlexBox&) const;
    /** An empty item that only takes room. */
    juce::FlexItem spacer() const;
};

namespace FlexLayout
{
/** What a box's items need along a column at least: the sum of their minimum
    heights and their top and bottom margins. */
float minimumHeightOf (const juce::FlexBox&);

/** The laid-out bounds of a box nested as an item of parent (in parent's
    coordinates); empty when it is not one of its items. */
juce::Rectangle<float> boundsOf (const juce::FlexBox& parent, const juce::FlexBox& box);
} // namespace FlexLayout
