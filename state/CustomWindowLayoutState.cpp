/*
 * Builds, writes, reads and compares trees of split panes by walking them recursively. A node is a
 * leaf exactly when its split pointer is null, and both ways of making a split here leave its own
 * page code 0. Since copies share split records, reading builds new records instead of changing
 * existing ones, so a copy taken earlier keeps its arrangement.
 */
#include "state/CustomWindowLayoutState.h"

#include "state/SettingsText.h"

namespace
{
constexpr const char* pageTypeKey = "pageType";
constexpr const char* isVerticalKey = "isVertical";
constexpr const char* splitRatioKey = "splitRatio";
constexpr const char* firstName = "first";
constexpr const char* secondName = "second";
} // namespace

MVCustomWindowLayoutState MVCustomWindowLayoutState::makeSplit (MVCustomWindowLayoutState first,
                                                                MVCustomWindowLayoutState second, bool isVertical,
                                                                float splitRatio)
{
    // The ratio is stored unchecked; keep it within 0 to 1, since readNode drops one outside that
    // range and falls back to 0.5.
    MVCustomWindowLayoutState node;
    node.split = std::make_shared<Split> (Split{ std::move (first), std::move (second), isVertical, splitRatio });
    return node;
}

std::unique_ptr<juce::XmlElement> MVCustomWindowLayoutState::getState (const juce::String& elementName) const
{
    auto element = std::make_unique<juce::XmlElement> (elementName);
    element->setAttribute (pageTypeKey, SettingsText::formatInt (pageType));
    if (split != nullptr)
    {
        element->setAttribute (isVerticalKey, SettingsText::formatBool (split->isVertical));
        element->setAttribute (splitRatioKey, SettingsText::formatFloat (split->splitRatio));
        element->addChildElement (split->first.getState (firstName).release());
        element->addChildElement (split->second.getState (secondName).release());
    }
    return element;
}

void MVCustomWindowLayoutState::setState (const juce::XmlElement& element)
{
    readNode (element, 0);
}

void MVCustomWindowLayoutState::readNode (const juce::XmlElement& element, int depth)
{
    pageType = SettingsText::parseInt (element.getStringAttribute (pageTypeKey)).value_or (0);
    // Cleared first, so that a node that held a split becomes a leaf on the early returns below.
    split = nullptr;

    const auto* first = element.getChildByName (firstName);
    const auto* second = element.getChildByName (secondName);
    if (first == nullptr || second == nullptr)
        return;
    // The root has depth 0, so splits at depths 0 to 31 are kept and one at depth 32 becomes an
    // empty pane, its children unread.
    if (depth >= maxDepth)
    {
        pageType = 0;
        return;
    }

    auto node = std::make_shared<Split>();
    node->isVertical = SettingsText::parseBool (element.getStringAttribute (isVerticalKey)).value_or (false);
    const auto ratio = SettingsText::parseFloat (element.getStringAttribute (splitRatioKey));
    // A missing, unreadable or out-of-range ratio, such as 1.2, leaves the record's 0.5.
    if (ratio && *ratio >= 0.0f && *ratio <= 1.0f)
        node->splitRatio = *ratio;
    node->first.readNode (*first, depth + 1);
    node->second.readNode (*second, depth + 1);
    split = std::move (node);
    pageType = 0;
}

bool MVCustomWindowLayoutState::operator== (const MVCustomWindowLayoutState& other) const
{
    if (pageType != other.pageType || isLeaf() != other.isLeaf())
        return false;
    if (isLeaf())
        return true;
    // Both nodes are splits here, so both pointers can be followed; the ratios must match exactly.
    return split->isVertical == other.split->isVertical && split->splitRatio == other.split->splitRatio &&
           split->first == other.split->first && split->second == other.split->second;
}
