/*
 * Lays out rows of pads, colours each from its own flags, and turns mouse and touch input into
 * press, move, release and long-press calls on a delegate. refreshGrid brings the pad array to
 * numItems, then refreshSizes places the pads by segmentSizes, which setupSegmentsForMeter fills
 * from a meter code. The flag setters recolour through updatedPadItem. Each input source has its
 * own entry in touchPads, but moved, gestureSuppressed and the long-press fields are shared by all
 * touches. A delegate call may delete the grid, so code that continues after one checks a
 * SafePointer first.
 */
#include "widgets/BeatToggleGrid.h"

#include "widgets/MVXLookAndFeel.h"

#include <array>
#include <cmath>

namespace
{
enum class RowRule
{
    oneRow,        // all pads in one row
    leadingGroups, // the groups, then a row of the pads left over
    rowsOfThree,   // numBeats / 3 rows of 3
    fixedGroups    // the meter's own grouping, whatever the pad count
};

// One table entry: an inclusive range of codes and, for the two group rules, the row sizes from
// top to bottom. Unused places in groups are zero and are skipped when the sizes are built.
struct MeterRows
{
    int firstCode, lastCode;
    RowRule rule;
    std::array<int, 4> groups;
};

// Meter codes that have a row layout of their own; codes not listed here get
// rows of up to 8 pads. Codes 100-115 and 200-215 are 1 to 16 beats of the
// half-note and quarter-note families, 300-303 the compound eighths, 396-465
// the other eighth meters, 400-408 the grouped five, seven and nine eighths.
constexpr MeterRows meterRows[] = {
    { 1, 104, RowRule::oneRow, {} },
    { 116, 204, RowRule::oneRow, {} },
    { 418, 419, RowRule::oneRow, {} },
    { 105, 107, RowRule::leadingGroups, { 4 } },
    { 205, 207, RowRule::leadingGroups, { 4 } },
    { 108, 109, RowRule::leadingGroups, { 5 } },
    { 208, 209, RowRule::leadingGroups, { 5 } },
    { 110, 112, RowRule::leadingGroups, { 4, 4 } },
    { 210, 212, RowRule::leadingGroups, { 4, 4 } },
    { 460, 462, RowRule::leadingGroups, { 4, 4 } },
    { 113, 115, RowRule::leadingGroups, { 4, 4, 4 } },
    { 213, 215, RowRule::leadingGroups, { 4, 4, 4 } },
    { 463, 465, RowRule::leadingGroups, { 4, 4, 4 } },
    { 216, 303, RowRule::rowsOfThree, {} },
    { 396, 396, RowRule::fixedGroups, { 5 } },
    { 398, 398, RowRule::fixedGroups, { 4, 3 } },
    { 400, 400, RowRule::fixedGroups, { 3, 2 } },
    { 401, 401, RowRule::fixedGroups, { 2, 3 } },
    { 402, 402, RowRule::fixedGroups, { 3, 2, 2 } },
    { 403, 403, RowRule::fixedGroups, { 2, 2, 3 } },
    { 404, 404, RowRule::fixedGroups, { 2, 3, 2 } },
    { 405, 405, RowRule::fixedGroups, { 2, 2, 2, 3 } },
    { 406, 406, RowRule::fixedGroups, { 2, 2, 3, 2 } },
    { 407, 407, RowRule::fixedGroups, { 2, 3, 2, 2 } },
    { 408, 408, RowRule::fixedGroups, { 3, 2, 2, 2 } },
    { 420, 420, RowRule::fixedGroups, { 4 } },
    { 430, 430, RowRule::fixedGroups, { 4, 4 } },
    { 450, 451, RowRule::fixedGroups, { 3, 3, 4 } },
};

constexpr int maxPadsPerRowWithoutGrouping = 8;

// Labels longer than this are drawn smaller so that note names fit.
constexpr int shortLabelLength = 3;
constexpr float longLabelFactor = 0.6f;
constexpr float maxLabelHeight = 52.0f;
constexpr float disabledAlpha = 0.4f;

const MeterRows* findMeterRows (int code)
{
    // Iterates by reference because the address returned must point into the table, not at a loop
    // copy.
    for (auto& m : meterRows)
        if (code >= m.firstCode && code <= m.lastCode)
            return &m;
    return nullptr;
}

// Row sizes for a code without a table entry. The row count is n / 8 rounded up, and at least 1 so
// that n = 0 does not divide by zero. The remainder goes to the last row: 19 pads give 3 rows of
// 6, 6 and 7.
juce::Array<int> evenRows (int n)
{
    const int rows = juce::jmax (1, (n + maxPadsPerRowWithoutGrouping - 1) / maxPadsPerRowWithoutGrouping);
    juce::Array<int> sizes;
    sizes.insertMultiple (0, n / rows, rows);
    if (n % rows > 0)
        sizes.set (rows - 1, n / rows + n % rows);
    return sizes;
}

void setRectangle (juce::DrawableRectangle& r, juce::Rectangle<float> area, float corner)
{
    r.setRectangle (juce::Parallelogram<float> (area));
    r.setCornerSize ({ corner, corner });
}
} // namespace

BeatToggleGrid::BeatToggleGrid() = default;

BeatToggleGrid::~BeatToggleGrid()
{
    stopTimer (longPressTimerId);
    delegate = nullptr;
    pads.clear();
}

// Without rebuild, existing pads keep their flags and labels and only the difference to numItems
// is created or deleted. With it, every pad starts again from its defaults, labelled with its
// number.
void BeatToggleGrid::refreshGrid (bool rebuild)
{
    if (rebuild)
        while (!pads.isEmpty())
            pads.removeLast();

    const int n = numItems;
    // Provisional size, as if all pads stood in one row; refreshSizes replaces it for the pads
    // that the segments cover. The test on n avoids a division by zero.
    const int w = n < 1 ? 0 : juce::jmax (0, (getWidth() - n - 5) / n);
    const int h = juce::jmax (0, getHeight() - 10);

    for (int i = pads.size(); i < n; ++i)
    {
        auto* pad = pads.add (std::make_unique<BeatPad> (i));
        pad->setBounds (i * (w + 1) + 5, 5, w, h);
        setRectangle (pad->bodyRect, { 0.0f, 0.0f, (float)w, (float)h }, cornerSize);
        pad->bodyRect.setFill (unselectedColour);
        setRectangle (pad->activeRect, {}, cornerSize);
        pad->activeRect.setFill (juce::Colours::transparentBlack);
        pad->activeRectComponent.setVisible (false);

        pad->label.setText (juce::String (i + 1), juce::dontSendNotification);
        pad->label.setColour (juce::Label::textColourId, juce::Colours::white);
        pad->label.setJustificationType (displayMode ? juce::Justification::centredTop : juce::Justification::centred);
        pad->label.setMinimumHorizontalScale (0.3f);
        if (i < displayComponents.size())
            pad->setDisplayComponent (displayComponents[i]);

        addAndMakeVisible (pad);
    }

    // The clamp matters for a negative numItems: the size of an empty array would stay above it
    // and the loop would not end.
    while (pads.size() > juce::jmax (0, n))
        pads.removeLast();

    // Comes before refreshSizes, which computes the fonts from the labelScale set here.
    showDisplayComponents (displayMode);
    refreshSizes();
    repaint();
}

// Places the pads row by row from segmentSizes. All pads share one size, set by the fullest row,
// and shorter rows are centred.
void BeatToggleGrid::refreshSizes()
{
    const int rows = segmentSizes.size();
    if (rows < 1)
    {
        for (auto* pad : pads)
            pad->setVisible (false);
        return;
    }

    const int width = getWidth();
    int pw = 1000;
    // With a width of 400 and rows of 5 and 4, the candidates are (400 - 6 - 10) / 5 = 76 and (400
    // - 6 - 8) / 4 = 96, so every pad is 76 wide. A row size below 1 yields 0 instead of dividing
    // by it.
    for (int c : segmentSizes)
        pw = juce::jmin (pw, c < 1 ? 0 : (width - 6 - 2 * c) / c);
    pw = juce::jmax (0, pw);

    const int rh = (getHeight() - 12) / rows;
    const int ph = juce::jmax (0, rh - 2);

    int first = 0;
    int y = 2;
    for (int c : segmentSizes)
    {
        // Continuing that example, the row of 5 starts at x = 6 and the row of 4 at (390 - 312) /
        // 2 + 6 = 45.
        const int x0 = ((width - 10) - c * (pw + 2)) / 2 + 6;
        // The rows may ask for more pads than exist, hence the second condition.
        for (int k = 0; k < c && first + k < pads.size(); ++k)
        {
            auto* pad = pads[first + k];
            pad->setBounds (x0 + k * (pw + 2), y, pw, ph);
            setRectangle (pad->bodyRect, { 0.0f, 0.0f, (float)pw, (float)ph }, cornerSize);
            setRectangle (pad->activeRect, { 5.0f, 5.0f, (float)(pw - 10), (float)(ph - 10) }, cornerSize);
            pad->label.setBounds (0, 0, pw, ph);
            pad->setVisible (true);

            const float f = pad->label.getText().length() <= shortLabelLength ? 1.0f : longLabelFactor;
            // The height follows the pad, with a floor equal to that of a pad 22.5 high and a
            // ceiling of 52. At labelScale 0.7 and ph 40, a short label gets 28 and a long one
            // 16.8, rounded to 17.
            const float height = (float)std::rint (
                juce::jmin (maxLabelHeight, juce::jmax (labelScale * (float)ph * f, labelScale * 18.0f * f / 0.8f)));
            pad->label.setFont (useUniversalFont ? MVXLookAndFeel::getUniversalFont().withHeight (height)
                                                 : juce::Font (height));
        }
        // A negative row size must not move first back onto pads already placed.
        first += juce::jmax (0, c);
        y += rh;
    }

    // Pads beyond the last row are hidden, which also keeps findTouchPad from hitting them.
    for (int i = first; i < pads.size(); ++i)
        pads[i]->setVisible (false);
}

// Sets the mode for the whole grid and pairs pads with display components by position. Pads
// without a component in the list are left as they are.
void BeatToggleGrid::showDisplayComponents (bool show)
{
    displayMode = show;
    labelScale = show ? 0.3f : 0.7f;
    for (int i = 0; i < pads.size() && i < displayComponents.size(); ++i)
    {
        auto* pad = pads[i];
        if (pad->displayComponent != displayComponents[i])
            pad->setDisplayComponent (displayComponents[i]);
        pad->index = i;
        // The pad's bounds have not changed, so JUCE would not call resized by itself; the direct
        // call applies the new visibility.
        if (pad->showDisplay != show)
        {
            pad->showDisplay = show;
            pad->resized();
        }
    }
}

// Brings the drawables in line with the pad's flags. An index outside the array gives a null pad
// and is ignored. The highlight is independent of the body colour, so a beat can be active whether
// or not it is selected.
void BeatToggleGrid::updatedPadItem (int index)
{
    auto* pad = pads[index];
    if (pad == nullptr)
        return;

    if (pad->active)
    {
        pad->activeRect.setFill (pad->activeAlt ? activeAltColour : activeColour);
        pad->activeRectComponent.setVisible (true);
    }
    else
    {
        pad->activeRectComponent.setVisible (false);
    }

    if (pad->accented)
        pad->bodyRect.setFill (useAltAccentColour ? accentAltColour : accentColour);
    else
        pad->bodyRect.setFill (pad->selected ? selectedColour : unselectedColour);

    const float alpha = pad->enabled ? 1.0f : disabledAlpha;
    if (pad->getAlpha() != alpha)
        pad->setAlpha (alpha);
}

void BeatToggleGrid::updateAllPadItems()
{
    for (int i = 0; i < numItems && i < pads.size(); ++i)
        updatedPadItem (i);
}

void BeatToggleGrid::setLabel (const juce::String& text, int index)
{
    if (auto* pad = padInUse (index))
        pad->label.setText (text, juce::dontSendNotification);
    repaint();
}

juce::Rectangle<int> BeatToggleGrid::getItemRect (int index) const
{
    if (auto* pad = pads[index])
        return pad->getBounds();
    return {};
}

// Checks against numItems as well as the array, because the two can differ until refreshGrid has
// run.
BeatPad* BeatToggleGrid::padInUse (int index) const
{
    return index >= 0 && index < numItems ? pads[index] : nullptr;
}

void BeatToggleGrid::setSelected (bool selected, int index)
{
    auto* pad = padInUse (index);
    if (pad == nullptr || pad->selected == selected)
        return;
    pad->selected = selected;
    updatedPadItem (index);
}

void BeatToggleGrid::setAccented (bool accented, int index)
{
    auto* pad = padInUse (index);
    if (pad == nullptr || pad->accented == accented)
        return;
    pad->accented = accented;
    updatedPadItem (index);
}

void BeatToggleGrid::setActive (bool active, int index, bool alternative)
{
    auto* pad = padInUse (index);
    // Both flags are compared, so switching only the highlight colour of an active pad still
    // redraws it.
    if (pad == nullptr || (pad->active == active && pad->activeAlt == alternative))
        return;
    pad->active = active;
    pad->activeAlt = alternative;
    updatedPadItem (index);
}

// Changes the number of rows and resets their sizes to zero; the same count keeps the sizes
// already set. With zero sizes, refreshSizes hides every pad.
void BeatToggleGrid::setSegments (int count)
{
    count = juce::jmax (0, count);
    // A fresh grid has one row but no row sizes: it still needs its zeros.
    if (count == numSegments && segmentSizes.size() == count)
        return;
    numSegments = count;
    segmentSizes.clearQuick();
    segmentSizes.insertMultiple (0, 0, count);
}

// Computes the rows without touching the grid. The table supplies a rule, and n supplies the count
// where the rule depends on it.
juce::Array<int> BeatToggleGrid::segmentSizesForMeter (int meterCode, int n)
{
    const auto* rows = findMeterRows (meterCode);
    if (rows == nullptr)
        return evenRows (n);

    juce::Array<int> sizes;
    switch (rows->rule)
    {
    case RowRule::oneRow:
        sizes.add (n);
        break;
    case RowRule::rowsOfThree:
        // Twelve beats give four rows of 3; beats left over from the division by 3 get no row.
        sizes.insertMultiple (0, 3, n / 3);
        break;
    case RowRule::leadingGroups:
    case RowRule::fixedGroups:
    {
        int used = 0;
        for (int g : rows->groups)
            if (g > 0)
            {
                sizes.add (g);
                used += g;
            }
        // The last row takes what the groups leave: code 110 with 11 beats gives 4, 4 and 11 - 8 =
        // 3. Fixed groups ignore n.
        if (rows->rule == RowRule::leadingGroups)
            sizes.add (n - used);
        break;
    }
    }
    return sizes;
}

// Stores the rows only; the pads move at the next refreshSizes or refreshGrid.
void BeatToggleGrid::setupSegmentsForMeter (int meterCode, int numBeats)
{
    const auto sizes = segmentSizesForMeter (meterCode, numBeats);
    setSegments (sizes.size());
    for (int i = 0; i < sizes.size() && i < numSegments && i < segmentSizes.size(); ++i)
        segmentSizes.set (i, sizes[i]);
}

// Expects a position in the grid's own coordinates. Returns -1 for the gaps between pads and for
// hidden pads.
int BeatToggleGrid::findTouchPad (juce::Point<int> position) const
{
    for (int i = 0; i < numItems && i < pads.size(); ++i)
        if (pads[i]->isVisible() && pads[i]->getBounds().contains (position))
            return i;
    return -1;
}

void BeatToggleGrid::handleTouchDown (int touch, juce::Point<int> position, const juce::MouseEvent& event)
{
    // Reset even when the touch misses every pad, and for all touches at once, since these flags
    // are shared.
    moved = false;
    gestureSuppressed = false;
    const int pad = findTouchPad (position);
    if (pad < 0)
        return;

    touchPads.set (touch, pad);
    // There is one long-press timer, so a second finger takes it over from the first.
    longPressTouch = touch;
    longPressPad = pad;
    startTimer (longPressTimerId, longPressMs);

    // The delegate call comes last because nothing may use the grid afterwards. With pressOnDown
    // off, the press is held back until the first move or the release.
    if (pressOnDown && !gestureSuppressed)
        if (auto* d = delegate.get())
            d->beatToggleGridPressed (this, pad, event);
}

// Reports each change from one pad to another. Between pads nothing happens and the touch keeps
// its last pad. Pressing pad 2 and sliding over 3 to 4 reports moves 2 to 3 and 3 to 4, then a
// release on 4.
void BeatToggleGrid::handleTouchDrag (int touch, juce::Point<int> position, const juce::MouseEvent& event)
{
    const int pad = findTouchPad (position);
    if (pad < 0 || !dragEnabled || !touchPads.contains (touch))
        return;
    const int from = touchPads[touch];
    if (pad == from)
        return;

    // Updated before any callback, so that a nested event already sees the new pad.
    touchPads.set (touch, pad);
    if (delegate != nullptr && !gestureSuppressed)
    {
        // The delegate must hear of the press on the starting pad before the move away from it.
        if (!reportHeldBackPress (from, event))
            return;
        juce::Component::SafePointer<BeatToggleGrid> alive (this);
        if (auto* d = delegate.get())
            d->beatToggleGridMoved (this, from, pad, event);
        if (alive == nullptr)
            return;
    }
    // Set only now, because reportHeldBackPress takes a true value to mean that the press was
    // already reported. It also cancels a pending long press.
    moved = true;
}

// Ends the touch on the last pad it reached, which need not be under the pointer. The timer may
// keep running: timerCallback finds no entry for the touch and does nothing.
void BeatToggleGrid::handleTouchUp (int touch, const juce::MouseEvent& event)
{
    if (!touchPads.contains (touch))
        return;
    const int pad = touchPads[touch];
    // The entry goes first: a callback may rebuild or delete the grid.
    touchPads.remove (touch);

    if (delegate != nullptr && !gestureSuppressed)
    {
        if (!reportHeldBackPress (pad, event))
            return;
        if (auto* d = delegate.get())
            d->beatToggleGridReleased (this, pad, event, moved);
    }
}

// Delivers the press that handleTouchDown withheld, and does nothing when it was sent on
// touch-down or before an earlier move. Returns false when the delegate deleted the grid, in which
// case the caller must return without touching a member.
bool BeatToggleGrid::reportHeldBackPress (int pad, const juce::MouseEvent& event)
{
    if (pressOnDown || moved)
        return true;
    juce::Component::SafePointer<BeatToggleGrid> alive (this);
    if (auto* d = delegate.get())
        d->beatToggleGridPressed (this, pad, event);
    return alive != nullptr;
}

void BeatToggleGrid::timerCallback (int timerId)
{
    if (timerId != longPressTimerId)
        return;
    // Stopped at once to make the timer one-shot, as JUCE timers repeat.
    stopTimer (longPressTimerId);

    auto* d = delegate.get();
    if (moved || d == nullptr || gestureSuppressed || !touchPads.contains (longPressTouch))
        return;

    juce::Component::SafePointer<BeatToggleGrid> alive (this);
    d->beatToggleGridLongPressed (this, longPressPad);
    // Silences the rest of the gesture: a held-back press, moves and the release go unreported
    // until the next touch-down. With longPressEndsGesture off, they still follow the long press.
    if (alive != nullptr && longPressEndsGesture)
        gestureSuppressed = true;
}

void BeatToggleGrid::resized()
{
    refreshSizes();
}

void BeatToggleGrid::mouseDown (const juce::MouseEvent& e)
{
    // The source index tells fingers apart and is the key in touchPads. As the pads let clicks
    // through, the position is relative to the grid, as findTouchPad needs.
    handleTouchDown (e.source.getIndex(), e.getPosition(), e);
}

void BeatToggleGrid::mouseDrag (const juce::MouseEvent& e)
{
    handleTouchDrag (e.source.getIndex(), e.getPosition(), e);
}

void BeatToggleGrid::mouseUp (const juce::MouseEvent& e)
{
    handleTouchUp (e.source.getIndex(), e);
}
