#pragma once

#include <juce_core/juce_core.h>
#include <memory>

/** One node of a split-pane arrangement: a leaf holds the code of the page shown in
    its pane (0 for an empty pane); a split holds two child arrangements, the
    direction and the share of the second child. Copies share the split record, as
    a pane tree hands its state out by value. Kept in the settings as
    `MVConfig::CustomWindowLayoutState`. */
class MVCustomWindowLayoutState
{
public:
    struct Split;

    MVCustomWindowLayoutState() = default;
    explicit MVCustomWindowLayoutState (int leafPageType)
        : pageType (leafPageType)
    {
    }

    /** A split node (its own page code 0) with two children. */
    static MVCustomWindowLayoutState makeSplit (MVCustomWindowLayoutState first, MVCustomWindowLayoutState second,
                                                bool isVertical, float splitRatio);

    bool isLeaf() const noexcept { return split == nullptr; }

    /** An element of the given name: attribute "pageType"; a split also carries
        "isVertical" and "splitRatio" and the children "first" and "second". */
    std::unique_ptr<juce::XmlElement> getState (const juce::String& elementName) const;

    /** Reads a node of any element name. A missing or unreadable page code gives 0
        (an empty pane), a split without both children a leaf. Splits nested deeper
        than maxDepth are read as empty panes, so a damaged file cannot exhaust the
        stack. */
    void setState (const juce::XmlElement& element);

    /** Compares the whole trees, not the shared pointers. */
    bool operator== (const MVCustomWindowLayoutState& other) const;

    static constexpr int maxDepth = 32;

    int pageType = 0;             // page code of a leaf's pane; 0 for a split or an empty pane
    std::shared_ptr<Split> split; // null marks a leaf

private:
    void readNode (const juce::XmlElement& element, int depth);
};

struct MVCustomWindowLayoutState::Split
{
    MVCustomWindowLayoutState first;
    MVCustomWindowLayoutState second;
    bool isVertical = false; // true: the children are stacked, first above second
    float splitRatio = 0.5f; // the second child's share of the node's length, 0 to 1
};
