/*
 * Keeps the cells in a vector whose index also gives their place, index times cellWidth, and turns
 * mouse events on them into notes. A press runs from mouseDown() through pressCell(), again for
 * each cell reached by mouseDrag(), to mouseUp(), which schedules resumeAfterTap(). The press is
 * remembered by index, so addCell() and clear() must correct those indices when cells go. The view
 * does the actual pausing and resuming of the history; the strip decides when.
 */
#include "pages/analysis/IntervalTrainerComponent.h"

#include "controller/ActionBridge.h"
#include "pages/analysis/IntervalTrainerView.h"
#include "state/AppState.h"

#include <cmath>

namespace
{
// Can be null, so callers test it before use.
ActionBridge* bridge()
{
    return AppState::getInstance()->actionBridge;
}
} // namespace

IntervalTrainerComponent::IntervalTrainerComponent (IntervalTrainerView& owner)
    : view (owner)
{
    // addCell() never lets the vector grow beyond this, so it does not reallocate.
    cells.reserve ((size_t)maxCells);
}

IntervalTrainerComponent::~IntervalTrainerComponent() = default;

IntervalTrainerCell* IntervalTrainerComponent::getCell (int index) const noexcept
{
    // Any index is allowed, including the -1 of a forgotten press, so callers test only for null.
    return index >= 0 && index < getNumCells() ? cells[(size_t)index].get() : nullptr;
}

IntervalTrainerCell& IntervalTrainerComponent::addCell()
{
    if (getNumCells() >= maxCells)
    {
        // The remaining cells move down one index but keep their bounds until resized() places
        // them again.
        cells.erase (cells.begin());
        // The press keeps pointing at the same cells; a deleted one is forgotten,
        // though its note still stops on release.
        pressedIndex = pressedIndex > 0 ? pressedIndex - 1 : -1;
        // Index 5 becomes 4; 0 becomes -1, after which mouseDrag() ignores the rest of the press.
        tapIndex = tapIndex > 0 ? tapIndex - 1 : -1;
    }
    auto& cell = *cells.emplace_back (std::make_unique<IntervalTrainerCell>());
    // Counts on after old cells are dropped: the 129th cell gets 128 but sits at index 127.
    cell.recordIndex = cellsEverAdded++;
    addChildComponent (cell);
    const int i = getNumCells() - 1;
    cell.setBounds (i * cellWidth, 0, cellWidth, getHeight());
    return cell;
}

void IntervalTrainerComponent::clear()
{
    cells.clear();
    cellsEverAdded = 0;
    // The pause flag and tapCount are left alone, so a resumption already scheduled still comes.
    pressedIndex = tapIndex = -1;
}

void IntervalTrainerComponent::showRange (int first, int last)
{
    for (int i = 0; i < getNumCells(); ++i)
        cells[(size_t)i]->setVisibleInStrip (i >= first && i <= last);
}

void IntervalTrainerComponent::resized()
{
    // A hidden cell lays out its children only once it shows.
    for (int i = 0; i < getNumCells(); ++i)
        cells[(size_t)i]->setBounds (i * cellWidth, 0, cellWidth, getHeight());
}

void IntervalTrainerComponent::unhighlightPressed()
{
    if (auto* cell = getCell (pressedIndex))
        cell->setHighlighted (false);
}

int IntervalTrainerComponent::cellIndexAt (juce::Point<float> p) const
{
    if (p.y < 0.0f || p.y >= (float)getHeight() || p.x < 0.0f)
        return -1;
    // Negative x must be ruled out before this, as the cast cuts towards zero and would turn -50
    // into cell 0.
    const int i = (int)(p.x / (float)cellWidth);
    return i < getNumCells() ? i : -1;
}

//==============================================================================
void IntervalTrainerComponent::mouseDown (const juce::MouseEvent& e)
{
    // Until a note is started this stays false, so the release of a press that started none
    // schedules no resumption.
    pressPaused = false;
    // The right button stands for the two-finger tap, which belongs to the page.
    if (e.mods.isPopupMenu())
        return;
    const int i = cellIndexAt (e.position);
    if (i < 0)
        return;

    if (auto* pressed = getCell (pressedIndex))
    {
        pressed->setHighlighted (false);
        // A second tap on a cell whose note the sustain holds ends that note.
        auto* b = bridge();
        if (i == pressedIndex && b != nullptr && b->isSustained() && b->isSoundingInTapSlots (pressedNote))
        {
            b->stopInTapSlots (pressedNote, false);
            return;
        }
    }

    const auto& cell = *cells[(size_t)i];
    tapIndex = i;
    // At least 1, because mouseDrag() divides by it.
    tapWidth = (float)juce::jmax (1, cell.getWidth());
    tapToRightEdge = (float)cell.getRight() - e.position.x;
    ++tapCount;
    pressPaused = pausingHistory = true;
    // The pause comes before pressCell(), so the history is already off when the tone starts.
    view.pauseHistoryForTap();
    playing = true;
    pressCell (i);
}

void IntervalTrainerComponent::pressCell (int index)
{
    auto& cell = *cells[(size_t)index];
    pressedIndex = index;
    // Copied, so that the right note can be stopped even after its cell is deleted or renamed.
    pressedNote = cell.noteNumber;
    cell.setHighlighted (true);
    if (auto* b = bridge())
        b->playNoteWithVelocity ((float)cell.noteNumber, 1.0f, -1, false, ActionBridge::numTapSlots, false);
}

void IntervalTrainerComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (!playing || tapIndex < 0 || getNumCells() == 0)
        return;
    // The cell under the finger, counted from the one first pressed.
    const float past = (float)e.getDistanceFromDragStartX() - tapToRightEdge;
    // Pressed at x 230 in cell 2, the right edge is 70 away. Moving right by 90 gives 20 past it,
    // rounded up to one cell on: 3. Moving left by 40 gives -110, so one cell back: 1.
    const int target = juce::jmin ((int)std::ceil (past / tapWidth) + tapIndex, getNumCells() - 1);
    // Staying on a cell must not restart its note; left of the first cell the last note goes on.
    if (target == pressedIndex || target < 0)
        return;

    // Highlight and note are ended before pressCell() overwrites pressedIndex and pressedNote.
    unhighlightPressed();
    if (auto* b = bridge())
        b->stopInTapSlots (pressedNote, false);
    pressCell (target);
}

void IntervalTrainerComponent::mouseUp (const juce::MouseEvent&)
{
    playing = false;
    if (!std::exchange (pressPaused, false))
        return;

    // The strip may be deleted during the delay, hence the safe pointer; the tap number tells
    // resumeAfterTap() whether a newer tap has come.
    view.callAfterDelay (resumeDelayMs,
                         [strip = juce::Component::SafePointer<IntervalTrainerComponent> (this), tap = tapCount]
                         {
                             if (strip != nullptr)
                                 strip->resumeAfterTap (tap);
                         });

    auto* b = bridge();
    if (b != nullptr && !b->isSustained() && getNumCells() > 0)
    {
        unhighlightPressed();
        b->stopInTapSlots (pressedNote, false);
    }
}

// If taps 1 and 2 are released at 200 and 1200 ms, the calls come at 1700 and 2700 ms: the first
// finds tapCount at 2 and does nothing, the second resumes.
void IntervalTrainerComponent::resumeAfterTap (int tap)
{
    // A later tap resumes after its own release; a frozen view stays paused.
    if (tap != tapCount || playing || view.isFrozen())
        return;
    pausingHistory = false;
    view.resumeHistoryAfterTap();
}
