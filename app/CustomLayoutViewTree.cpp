// The pane tree of a custom layout: splitting, closing, placing the panes and
// dividers, dragging a divider, and the conversion to and from the stored state.
#include "app/CustomLayoutView.h"

#include <cmath>
#include <iostream>

namespace
{
constexpr juce::uint32 barColour = 0xff404040, barHighlightColour = 0xff808080;
constexpr float barInset = 2.0f;

/** A length truncated to whole pixels. The ratio is a float: 0.3 is held as
    0.30000001, and without the snap 70 % of 400 would come out as 279 pixels. */
int truncated (double v)
{
    const double nearest = std::round (v);
    return std::abs (v - nearest) < 1.0e-3 ? (int)nearest : (int)v;
}
} // namespace

CustomLayoutView::PaneTree::PaneTree() = default;

CustomLayoutView::PaneTree::~PaneTree()
{
    // Divider first, then the children, then the pane.
    dragBar.reset();
    second.reset();
    first.reset();
    pane.reset();
}

// Searches depth first. A node with a pane is a leaf, so the search ends there; a null p matches
// nothing and gives null.
CustomLayoutView::PaneTree* CustomLayoutView::PaneTree::findLeaf (const Pane* p)
{
    if (pane != nullptr)
        return pane.get() == p ? this : nullptr;
    for (auto* child : { first.get(), second.get() })
        if (child != nullptr)
            if (auto* found = child->findLeaf (p))
                return found;
    return nullptr;
}

CustomLayoutView::PaneTree* CustomLayoutView::PaneTree::findParentOf (const Pane* p)
{
    for (auto* child : { first.get(), second.get() })
        if (child != nullptr && child->pane != nullptr && child->pane.get() == p)
            return this;
    for (auto* child : { first.get(), second.get() })
        if (child != nullptr)
            if (auto* found = child->findParentOf (p))
                return found;
    return nullptr;
}

// The bar keeps a pointer to this node, so code that moves a bar to another node must also set its
// ownerNode, as close does.
void CustomLayoutView::PaneTree::makeDragBar (juce::Component* parent)
{
    dragBar = std::make_unique<DragBar> (*this);
    if (parent != nullptr)
        parent->addAndMakeVisible (*dragBar);
}

// Turns the leaf into an inner node in place: the old pane moves to first, a new one becomes
// second, and the parent's pointer to the node stays valid. No bounds are set here, so a
// performLayout has to follow.
void CustomLayoutView::PaneTree::split (bool vertical, Pane* p)
{
    auto* leaf = findLeaf (p);
    if (leaf == nullptr)
        return;
    const int length = vertical ? p->getHeight() : p->getWidth();
    if (length < Pane::splitMinimum)
        return;

    auto* parent = p->getParentComponent();
    leaf->isVertical = vertical;
    leaf->first = std::make_unique<PaneTree>();
    leaf->first->pane = std::move (leaf->pane);
    leaf->second = std::make_unique<PaneTree>();
    leaf->second->pane = std::make_unique<Pane>();
    leaf->makeDragBar (parent);
    if (parent != nullptr)
        parent->addAndMakeVisible (*leaf->second->pane);
}

// Closes a pane by pulling its sibling's whole content up into their parent node. With A beside
// the split (B, C), closing A turns the parent itself into the split (B, C).
void CustomLayoutView::PaneTree::close (Pane* p)
{
    if (pane != nullptr && pane.get() == p)
    {
        const juce::String warning ("Warning: cannot close pane on self");
        if (printWarning)
            printWarning (warning);
        else
            std::cout << warning << std::endl;
        return;
    }
    auto* node = findParentOf (p);
    if (node == nullptr)
        return;

    if (auto* parent = p->getParentComponent())
        parent->removeChildComponent (p);

    // Decided before the moves below, which empty node->first. The two locals own their subtrees
    // until the method returns, so p stays valid up to then.
    const bool closingFirst = node->first->pane.get() == p;
    auto sibling = std::move (closingFirst ? node->second : node->first);
    auto closed = std::move (closingFirst ? node->first : node->second);

    node->dragBar.reset(); // its destructor takes it off the view
    node->pane = std::move (sibling->pane);
    node->dragBar = std::move (sibling->dragBar);
    // The sibling node dies at the end of this method, so its bar must point at the node that
    // takes it over. Bars further down need no change: their nodes change owner but not address.
    if (node->dragBar != nullptr)
        node->dragBar->ownerNode = node;
    node->isVertical = sibling->isVertical;
    node->splitRatio = sibling->splitRatio;
    node->first = std::move (sibling->first);
    node->second = std::move (sibling->second);
    // closed goes with its pane and page; the emptied sibling node with it.
}

// Places the subtree inside newArea. Only the first child inherits the flag, so at most one pane
// below a node carries it.
void CustomLayoutView::PaneTree::performLayout (juce::Rectangle<int> newArea, bool isTopLeftNode)
{
    area = newArea;
    topLeft = isTopLeftNode;
    if (pane != nullptr)
    {
        pane->setBounds (area);
        // setBounds calls resized only when the size changes, and then still with the old flag, so
        // a changed flag needs a call of its own.
        if (pane->isTopLeft != isTopLeftNode)
        {
            pane->isTopLeft = isTopLeftNode;
            pane->resized();
        }
        return;
    }
    if (first == nullptr || second == nullptr || dragBar == nullptr)
        return;

    const double r = splitRatio;
    const int t = barThickness, halfBar = barThickness / 2;
    const int start = isVertical ? area.getY() : area.getX();
    const int length = isVertical ? area.getHeight() : area.getWidth();
    // first gets the share 1 - r and second the share r, each less half a bar. With a length of
    // 400, a ratio of 0.3 and a bar of 10, e1 is 125 and e2 is 285: first takes 275 pixels, second
    // starts at 285 and takes 115. jmin keeps the sizes from going negative at a ratio of 0 or 1.
    const int e1 = juce::jmin (length, truncated (length * r + halfBar));
    const int e2 = juce::jmin (length, truncated ((1.0 - r) * length + halfBar));
    // This weighted mean equals start + (1 - r) * length, the line between the children. In the
    // example above, with start 0, it is 280 and the bar runs from 275 to 285.
    const double c = start * r + (1.0 - r) * (start + length);
    const int a = truncated (c - t / 2), z = truncated (c + t / 2);

    if (isVertical)
    {
        first->performLayout ({ area.getX(), area.getY(), area.getWidth(), length - e1 }, isTopLeftNode);
        second->performLayout ({ area.getX(), area.getY() + e2, area.getWidth(), length - e2 }, false);
        dragBar->setBounds (area.getX(), juce::jmin (a, z), area.getWidth(), std::abs (z - a));
    }
    else
    {
        first->performLayout ({ area.getX(), area.getY(), length - e1, area.getHeight() }, isTopLeftNode);
        second->performLayout ({ area.getX() + e2, area.getY(), length - e2, area.getHeight() }, false);
        dragBar->setBounds (juce::jmin (a, z), area.getY(), std::abs (z - a), area.getHeight());
    }
}

// Width and height are minimised separately and may come from different panes: 300 x 80 and 120 x
// 200 give 120 x 80. The panes' current bounds are read, so the answer reflects the last layout.
juce::Point<int> CustomLayoutView::PaneTree::smallestSize() const
{
    if (pane != nullptr)
        return { pane->getWidth(), pane->getHeight() };
    if (first == nullptr || second == nullptr)
        return { 0, 0 };
    const auto a = first->smallestSize(), b = second->smallestSize();
    return { juce::jmin (a.x, b.x), juce::jmin (a.y, b.y) };
}

MVCustomWindowLayoutState CustomLayoutView::PaneTree::computeState() const
{
    if (pane != nullptr)
        return MVCustomWindowLayoutState (pane->pageType);
    if (first != nullptr && second != nullptr)
        return MVCustomWindowLayoutState::makeSplit (first->computeState(), second->computeState(), isVertical,
                                                     splitRatio);
    return {};
}

// Rebuilds this node and everything under it from the state. Panes and bars of every depth are
// added to the same parent component; their bounds come from a later performLayout.
void CustomLayoutView::PaneTree::restoreState (const MVCustomWindowLayoutState& state, juce::Component* parent)
{
    if (state.isLeaf())
    {
        makePane (parent);
        // A code no page has stays in the pane, so that it is written back unchanged.
        pane->pageType = state.pageType;
        pane->setPageCode (state.pageType);
        return;
    }
    isVertical = state.split->isVertical;
    // A damaged file may carry any ratio; beyond 0..1 a child would outgrow its node.
    splitRatio = std::isfinite (state.split->splitRatio) ? juce::jlimit (0.0f, 1.0f, state.split->splitRatio) : 0.5f;
    dragBar.reset();
    second = std::make_unique<PaneTree>();
    first = std::make_unique<PaneTree>();
    makeDragBar (parent);
    pane.reset();
    first->restoreState (state.split->first, parent);
    second->restoreState (state.split->second, parent);
}

// Only this node's own components are taken off by hand; those further down leave the parent in
// their destructors. The node ends up empty and can be filled again.
void CustomLayoutView::PaneTree::clearAll (juce::Component* parent)
{
    if (parent != nullptr)
    {
        if (pane != nullptr)
            parent->removeChildComponent (pane.get());
        if (dragBar != nullptr)
            parent->removeChildComponent (dragBar.get());
    }
    pane.reset();
    dragBar.reset();
    second.reset();
    first.reset();
    splitRatio = 0.5f;
    isVertical = false;
}

// Makes the node a leaf. Divider and children must go, because the other methods take a non-null
// pane as the sign of a leaf.
void CustomLayoutView::PaneTree::makePane (juce::Component* parent)
{
    dragBar.reset();
    second.reset();
    first.reset();
    pane = std::make_unique<Pane>();
    if (parent != nullptr)
        parent->addAndMakeVisible (*pane);
}

void CustomLayoutView::PaneTree::visibilityChanged()
{
    forEachPane ([] (Pane& p) { p.visibilityChanged(); });
}

void CustomLayoutView::PaneTree::forEachPane (const std::function<void (Pane&)>& f) const
{
    if (pane != nullptr)
        f (*pane);
    for (auto* child : { first.get(), second.get() })
        if (child != nullptr)
            child->forEachPane (f);
}

//==============================================================================
CustomLayoutView::PaneTree::DragBar::DragBar (PaneTree& owner)
    : ownerNode (&owner)
{
    rectangle.setFill (juce::Colour (barColour));
    // The drawing lets the mouse through, so that the bar itself gets the enter, drag and exit
    // events.
    drawn.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (drawn);
}

CustomLayoutView::PaneTree::DragBar::~DragBar() = default;

void CustomLayoutView::PaneTree::DragBar::mouseEnter (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setHighlight (true);
}

void CustomLayoutView::PaneTree::DragBar::mouseExit (const juce::MouseEvent&)
{
    if (auto* parent = getParentComponent())
        setMouseCursor (parent->getMouseCursor());
    setHighlight (false);
}

void CustomLayoutView::PaneTree::DragBar::mouseDown (const juce::MouseEvent&)
{
    // Each drag step is measured from this ratio, not from the step before, so rounding and undone
    // steps do not add up.
    dragStartRatio = ownerNode->splitRatio;
}

void CustomLayoutView::PaneTree::DragBar::mouseDrag (const juce::MouseEvent& e)
{
    auto& node = *ownerNode;
    const auto s0 = node.smallestSize();
    // Moving right or down enlarges first, whose share is 1 - ratio, so the distance is subtracted
    // below: 40 pixels to the right over a length of 400 take 0.5 to 0.4.
    const int d = juce::roundToInt (node.isVertical ? e.getDistanceFromDragStartY() : e.getDistanceFromDragStartX());
    const int length = node.isVertical ? node.area.getHeight() : node.area.getWidth();
    if (length <= 0)
        return;

    const float previous = node.splitRatio;
    // Kept within 0..1: past either end one child would be larger than the node.
    node.splitRatio = juce::jlimit (0.0f, 1.0f, dragStartRatio - (float)d / (float)length);
    node.performLayout (node.area, node.topLeft);

    // A pane may be taken below the limit in one step, but never shrunk further once there.
    const auto s1 = node.smallestSize();
    // With a limit of 50, say, a step from 60 to 40 stands, the next from 40 to 39 is undone, and
    // one from 40 to 45 goes through.
    if ((s0.x <= shrinkLimit && s1.x < s0.x) || (s0.y <= shrinkLimit && s1.y < s0.y))
    {
        node.splitRatio = previous;
        node.performLayout (node.area, node.topLeft);
    }
}

void CustomLayoutView::PaneTree::DragBar::resized()
{
    drawn.setBounds (getLocalBounds());
    rectangle.setRectangle (getLocalBounds().toFloat().reduced (barInset));
}

void CustomLayoutView::PaneTree::DragBar::setHighlight (bool on)
{
    rectangle.setFill (juce::Colour (on ? barHighlightColour : barColour));
    repaint();
}
