/*
 * Turns touches into press, move and release reports for a row of pads, and lays that row out. A
 * press ties its touch index to a pad in touchPads; later moves and the release take the earlier
 * pad from that entry. refreshGrid brings the pad list to size and ends in refreshSizes, whose
 * bounds and visibility the hit test relies on. Touches leave the look of the pads alone:
 * setSelected and setActive change it separately.
 */
#include "pages/tonegen/KeyStringGrid.h"

namespace
{
struct GridLayout
{
    int barInset = 25; // the segment bar keeps this far from the grid's sides
    int barHeight = 40;
    int segmentedTop = 41; // pads start below the bar
    int plainTop = 4;
    int padLeft = 5; // x of the first visible pad
    int padGap = 1;
    int imageInset = 5; // the picture's side inset within the pad
    // StringPad begins its highlight shapes at the same 20 pixels, so change both together to keep
    // picture and highlight level.
    int nameHeight = 20;
    float imageWidthScale = 0.5f; // the picture is drawn at half width, centred
};
constexpr GridLayout layout;
} // namespace

KeyStringGrid::KeyStringGrid()
{
    addAndMakeVisible (segmentBar);
}

KeyStringGrid::~KeyStringGrid()
{
    for (auto* button : segmentButtons)
        button->removeListener (this);
}

void KeyStringGrid::addListener (KeyStringGridListener* listener)
{
    // Keeps entries unique, so one removal is enough to silence a listener.
    listeners.addIfNotAlreadyThere (listener);
}

void KeyStringGrid::removeListener (KeyStringGridListener* listener)
{
    listeners.removeFirstMatchingValue (listener);
}

template <typename Call>
void KeyStringGrid::callListeners (Call&& call)
{
    // A listener may remove others (or itself) while being told: go through a copy
    // and skip those that have gone.
    const auto snapshot = listeners;
    // Each step reads the member list again, so a listener must not delete the grid during a
    // report.
    for (auto* listener : snapshot)
        if (listeners.contains (listener))
            call (*listener);
}

//==============================================================================
int KeyStringGrid::findTouchPad (juce::Point<int> point) const
{
    // numPads can be set before refreshGrid has built the pads; the smaller count keeps the index
    // valid.
    const int count = juce::jmin (numPads, pads.size());
    for (int i = 0; i < count; ++i)
        if (auto* pad = pads[i]; pad->isVisible() && pad->getBounds().contains (point))
            return i;
    return -1;
}

void KeyStringGrid::touchedPad (int pad)
{
    if (pad == lastTouchedPad)
        return;
    lastTouchedPad = pad;
    repaint();
}

void KeyStringGrid::mouseDown (const juce::MouseEvent& e)
{
    touchDown (e.source.getIndex(), e);
}

void KeyStringGrid::mouseDrag (const juce::MouseEvent& e)
{
    touchDrag (e.source.getIndex(), e);
}

void KeyStringGrid::mouseUp (const juce::MouseEvent& e)
{
    touchUp (e.source.getIndex(), e);
}

void KeyStringGrid::touchDown (int touchIndex, const juce::MouseEvent& e)
{
    const int pad = findTouchPad (e.getEventRelativeTo (this).getPosition());
    if (pad < 0)
        return;
    touchedPad (pad);
    // Stored before the report, so a listener that reads touchPads already finds this touch on its
    // new pad.
    touchPads[touchIndex] = pad;
    const juce::ScopedValueSetter<int> reporting (reportingTouch, touchIndex);
    callListeners ([&] (KeyStringGridListener& l) { l.itemPressed (this, pad, &e); });
}

void KeyStringGrid::touchDrag (int touchIndex, const juce::MouseEvent& e)
{
    // A touch that began outside every pad holds no voice: it reports nothing,
    // also when it later reaches a pad.
    const auto entry = touchPads.find (touchIndex);
    if (entry == touchPads.end())
        return;
    const int pad = findTouchPad (e.getEventRelativeTo (this).getPosition());
    const int previous = entry->second;
    // A touch in a gap or outside the row keeps its last pad and reports nothing. Sliding from pad
    // 2 across the gap to pad 3 therefore gives one move, 2 to 3, with no release between.
    if (pad < 0 || pad == previous)
        return;
    touchedPad (pad);
    // Written before the listeners run; the iterator is not used after them, so they may change
    // the map.
    entry->second = pad;
    const juce::ScopedValueSetter<int> reporting (reportingTouch, touchIndex);
    callListeners ([&] (KeyStringGridListener& l) { l.itemMoved (this, previous, pad, &e); });
}

void KeyStringGrid::touchUp (int touchIndex, const juce::MouseEvent& e)
{
    const auto entry = touchPads.find (touchIndex);
    if (entry == touchPads.end())
        return;
    // Copied out because erasing invalidates entry. The release names the last pad reached, even
    // if the touch ends outside the row.
    const int pad = entry->second;
    touchPads.erase (entry);
    const juce::ScopedValueSetter<int> reporting (reportingTouch, touchIndex);
    callListeners ([&] (KeyStringGridListener& l) { l.itemReleased (this, pad, &e); });
}

void KeyStringGrid::buttonClicked (juce::Button* button)
{
    const int segment = button->getExplicitFocusOrder();
    const bool changed = segment != currentSegment;
    currentSegment = segment;
    // Also on a click of the shown segment: a button that toggles itself on a click
    // must not end up off while its segment is still shown.
    for (int i = 0; i < segmentButtons.size(); ++i)
        segmentButtons[i]->setToggleState (i == currentSegment, juce::dontSendNotification);
    if (!changed)
        return;
    // Laid out before the report, so listeners already see the new segment's pads. touchPads is
    // untouched: a touch held across the switch still reports its old pad when it ends.
    refreshSizes();
    callListeners ([&] (KeyStringGridListener& l) { l.segmentChanged (this, segment); });
}

//==============================================================================
void KeyStringGrid::refreshGrid (bool rebuild)
{
    if (rebuild)
        while (!pads.isEmpty())
            pads.removeLast(); // a deleted pad leaves the grid by itself

    while (pads.size() < numPads)
        addAndMakeVisible (pads.add (new StringPad()));
    // The lower bound of 0 matters for a negative numPads: an empty list would otherwise still
    // count as too long and the loop would not end.
    while (pads.size() > juce::jmax (0, numPads))
        pads.removeLast();

    refreshSizes();
    repaint();
}

bool KeyStringGrid::isSegmented() const
{
    // refreshSizes indexes segmentSizes and divides by numSegments on the strength of these
    // checks. A single segment counts as plain.
    return numSegments >= 2 && segmentSizes.size() == numSegments && currentSegment >= 0 &&
           currentSegment < numSegments;
}

void KeyStringGrid::refreshSizes()
{
    const int gridWidth = getWidth(), gridHeight = getHeight();
    int first = 0, count = pads.size(), top = layout.plainTop;

    if (isSegmented())
    {
        // With sizes 6, 6, 4 and segment 1 current, first becomes 6 and count 6, so pads 6 to 11
        // show.
        for (int s = 0; s < currentSegment; ++s)
            first += segmentSizes[s];
        count = segmentSizes[currentSegment];
        segmentBar.setBounds (layout.barInset, 0, gridWidth - 2 * layout.barInset, layout.barHeight);
        const int buttonWidth = segmentBar.getWidth() / numSegments;
        for (int j = 0; j < segmentButtons.size(); ++j)
            segmentButtons[j]->setBounds (j * buttonWidth, 0, buttonWidth, layout.barHeight);
        segmentBar.setVisible (true);
        top = layout.segmentedTop;
    }
    else
    {
        segmentBar.setVisible (false);
    }

    // Every pad takes its width and one gap after the left margin.
    const int padWidth = count > 0 ? (gridWidth - layout.padLeft - count * layout.padGap) / count : 0;
    const int padHeight = gridHeight - top;

    for (int i = 0; i < pads.size(); ++i)
    {
        auto& pad = *pads[i];
        const bool shown = i >= first && i < first + count;
        // Hidden pads keep their old bounds, which may overlap shown ones; findTouchPad skips them
        // by this flag.
        pad.setVisible (shown);
        if (!shown)
            continue;
        // For a grid 605 wide with 6 pads, padWidth is (605 - 5 - 6) / 6 = 99, and the pads start
        // at x 5, 105 and so on up to 505. Division remainders stay free at the right.
        pad.setBounds (layout.padLeft + (i - first) * (padWidth + layout.padGap), top, juce::jmax (0, padWidth),
                       juce::jmax (0, padHeight));
        pad.stringImage.setBounds (layout.imageInset, layout.nameHeight,
                                   juce::jmax (0, padWidth - 2 * layout.imageInset),
                                   juce::jmax (0, padHeight - layout.nameHeight));
        // The transform scales about the pad's left edge, which moves the centre from a half to a
        // quarter of the width; the shift by another quarter brings it back. In a pad 100 wide, 5
        // to 95 becomes 2.5 to 47.5, then 27.5 to 72.5.
        pad.stringImage.setTransform (
            juce::AffineTransform::scale (layout.imageWidthScale, 1.0f).translated ((float)padWidth / 4.0f, 0.0f));
        pad.nameLabel.setBounds (0, 0, juce::jmax (0, padWidth), layout.nameHeight);
    }
}

//==============================================================================
StringPad* KeyStringGrid::padAt (int pad) const
{
    return pad >= 0 && pad < numPads ? pads[pad] : nullptr; // null also past the pads built so far
}

void KeyStringGrid::setSelected (bool selected, int pad)
{
    auto* found = padAt (pad);
    if (found == nullptr || found->selected == selected)
        return;
    auto& p = *found;
    p.selected = selected;
    p.repaint();
}

void KeyStringGrid::setActive (KeyStringGridActiveStyle style, int pad)
{
    auto* found = padAt (pad);
    if (found == nullptr || found->activeStyle == style)
        return;
    auto& p = *found;
    p.activeStyle = style;
    p.nameLabel.setColour (juce::Label::textColourId,
                           juce::Colour (style == StyleNone ? StringPad::labelColour : StringPad::activeLabelColour));

    // All three are cleared first so that one highlight at most remains: going from sharp to flat
    // drops the top band to 0 before the bottom one gets 0.8.
    p.topOpacity = p.bottomOpacity = p.bodyOpacity = 0.0f;
    constexpr float shown = 0.8f;
    switch (style)
    {
    case StyleSharp:
    case StyleVerySharp:
        p.topShape.setFill (style == StyleSharp ? p.nearColour : p.farColour);
        p.topOpacity = shown;
        break;
    case StyleFlat:
    case StyleVeryFlat:
        p.bottomShape.setFill (style == StyleFlat ? p.nearColour : p.farColour);
        p.bottomOpacity = shown;
        break;
    case StyleInTune:
        p.bodyShape.setFill (p.inTuneColour);
        p.bodyOpacity = shown;
        break;
    case StyleNone:
    default:
        break;
    }
    // The shapes are not child components, so new fills and opacities show only once the pad
    // itself repaints.
    p.repaint();
}
