/*
 * Turns layout table entries into juce::FlexItems, and measures or looks up the items of a flex
 * box. The three factories differ only in what the item holds; applied gives each the same limits.
 */
#include "widgets/FlexItemSpec.h"

namespace
{
juce::FlexItem applied (const FlexItemSpec& spec, juce::FlexItem item)
{
    item.flexGrow = spec.grow;
    item.minWidth = spec.minWidth;
    item.maxWidth = spec.maxWidth;
    item.minHeight = spec.minHeight;
    item.maxHeight = spec.maxHeight;
    item.margin = juce::FlexItem::Margin (spec.margin);
    item.alignSelf = spec.alignSelf;
    return item;
}
} // namespace

juce::FlexItem FlexItemSpec::of (juce::Component& c) const
{
    return applied (*this, juce::FlexItem (c));
}

juce::FlexItem FlexItemSpec::of (juce::FlexBox& box) const
{
    return applied (*this, juce::FlexItem (box));
}

juce::FlexItem FlexItemSpec::spacer() const
{
    return applied (*this, juce::FlexItem());
}

namespace FlexLayout
{
float minimumHeightOf (const juce::FlexBox& box)
{
    float sum = 0.0f;
    // A negative minimum height (notAssigned) counts as 0. Minimum heights 40 and 30 with margins
    // of 5 give 50 + 40 = 90.
    for (const auto& item : box.items)
        sum += juce::jmax (0.0f, item.minHeight) + item.margin.top + item.margin.bottom;
    return sum;
}

juce::Rectangle<float> boundsOf (const juce::FlexBox& parent, const juce::FlexBox& box)
{
    // Matches by address. The bounds are filled in by parent's performLayout, so call this after
    // it.
    for (const auto& item : parent.items)
        if (item.associatedFlexBox == &box)
            return item.currentBounds;
    return {};
}
} // namespace FlexLayout
