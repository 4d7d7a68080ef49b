/*
 * Shows a grid of note pads with a pitch statistics ring on each, and plays a pad's note when it
 * is pressed. The view owns the rings while the grid holds plain pointers to them, so they are
 * attached again whenever the pads are rebuilt and detached before destruction. updateStatsView
 * fills the rings from the results of the owning scroll view. The grid's press, move and release
 * callbacks share voice, soundingPad and pressTime, which describe the one note this view is
 * holding.
 */
#include "pages/stats/SessionGridView.h"

#include "controller/ActionBridge.h"
#include "pages/stats/SessionScrollableView.h"
#include "state/AppState.h"

namespace
{
struct GridLook
{
    juce::uint32 unselected = 0xff0d0d0d;
    juce::uint32 selected = 0x993366cc; // the sounding pad
    juce::uint32 active = 0x993366cc;
    juce::uint32 accented = 0xff0d0d0d;
    int notesPerRow = 12;
    int minRowHeight = 50, maxRowHeight = 64;
    int rightGap = 2; // px left free beside the grid
};
constexpr GridLook look;
} // namespace

SessionGridView::SessionGridView (SessionScrollableView& owner)
    : body (owner)
    , appState (AppState::getInstance())
{
    // Whole octaves a row whatever the width, no key marks.
    grid.fullRows = true;
    grid.notesPerRow = look.notesPerRow;
    grid.minRowHeight = look.minRowHeight;
    grid.maxRowHeight = look.maxRowHeight;
    grid.highlightKey = false;
    grid.unselectedColour = juce::Colour (look.unselected);
    grid.selectedColour = juce::Colour (look.selected);
    grid.activeColour = juce::Colour (look.active);
    grid.accentColour = juce::Colour (look.accented);
    grid.delegate = this;

    // The rings must exist before onPadNotesSet is assigned, because attachRings hands out their
    // pointers.
    for (auto& ring : rings)
        ring = std::make_unique<PitchStatsCircle>();
    resetAllStats();
    // The grid rebuilds its pads for every range: the rings go back on them each time.
    grid.onPadNotesSet = [this] { attachRings(); };
    grid.showDisplayComponents (ringsShown);
    grid.refreshGrid (true);
    // Setting the grid's own range again builds the pads and, through onPadNotesSet, puts the
    // rings on them.
    grid.setNoteRange (grid.lowNote, grid.highNote);
    addAndMakeVisible (grid);
}

SessionGridView::~SessionGridView()
{
    // A latched note would otherwise sound on after its page has gone.
    if (voice >= 0)
        if (auto* bridge = appState->actionBridge)
            bridge->stopNote (voice, false);
    // The grid and its pads drop their pointers to this view and its rings here, so the order in
    // which the members are destroyed does not matter.
    grid.delegate = nullptr;
    grid.onPadNotesSet = nullptr;
    grid.displayComponents.clear();
    for (auto* pad : grid.pads)
        pad->setDisplayComponent (nullptr);
}

//==============================================================================
void SessionGridView::setNoteRange (int low, int high)
{
    // An unchanged range returns early and leaves a sounding pad selected.
    if (low == grid.lowNote && high == grid.highNote)
        return;
    // Notes are kept within 0 to numRings - 1, the same span updateStatsView walks.
    high = juce::jmin (high, numRings - 1);
    low = juce::jmax (low, 0);
    // A sounding pad may be another note once the pads are rebuilt.
    if (soundingPad >= 0)
        grid.setSelected (false, soundingPad);
    // The voice is kept on purpose: the note sounds on, and the next press or the destructor can
    // still stop it.
    soundingPad = -1;
    grid.setNoteRange (low, high); // puts the rings on the new pads through onPadNotesSet
    grid.showDisplayComponents (ringsShown);
    resized();
}

void SessionGridView::attachRings()
{
    grid.displayComponents.clearQuick();
    // Pads beyond the last ring get a null entry, so displayComponents keeps the same indices as
    // pads.
    for (int i = 0; i < grid.pads.size(); ++i)
        grid.displayComponents.add (i < numRings ? rings[(size_t)i].get() : nullptr);
    grid.showDisplayComponents (ringsShown);
}

PitchStatsCircle* SessionGridView::ringOfPad (int padIndex) const
{
    return juce::isPositiveAndBelow (padIndex, numRings) ? rings[(size_t)padIndex].get() : nullptr;
}

// The first pad with that note, or -1. Both limits are checked because padCount and the size of
// pads can differ.
int SessionGridView::padOfNote (int note) const
{
    for (int i = 0; i < grid.padCount && i < grid.pads.size(); ++i)
        if (grid.pads[i]->value == note)
            return i;
    return -1;
}

//==============================================================================
void SessionGridView::showEmpty (PitchStatsCircle& ring)
{
    // Set before the refresh below, and cleared again in updateStatsView when the ring gets
    // figures.
    ring.suspendRefresh = true;
    ring.smiley.setVisible (false);
    ring.rings.setVisible (false);
    ring.getPart (PitchStatsCircle::disk).setVisible (false);
    // Marks the ring for a full redraw once it shows statistics again.
    ring.refresh();
}

void SessionGridView::resetAllStats()
{
    for (auto& ring : rings)
        showEmpty (*ring);
}

void SessionGridView::updateStatsView()
{
    // Held until the function returns, so byNote and the info references are used under the lock.
    const juce::ScopedLock sl (lock);
    const auto& byNote = body.getShownResults().noteStats.byNote;
    if (byNote.empty())
    {
        resetAllStats();
        repaint();
        return;
    }
    const int transposition = SessionScrollableView::displayTransposition();
    // Pads are walked by their own note, but the statistics are looked up with the transposition
    // added: with 2, the pad of note 60 shows the figures stored for 62.
    for (int n = juce::jmax (0, grid.lowNote); n <= juce::jmin (numRings - 1, grid.highNote); ++n)
    {
        // A ring belongs to a place in the grid, not to a note, so the slot is computed and then
        // checked before it indexes rings.
        const int slot = grid.noteNumberToCircleSlot (n);
        if (!juce::isPositiveAndBelow (slot, numRings))
            continue;
        auto& ring = *rings[(size_t)slot];
        const auto found = byNote.find (n + transposition);
        if (found == byNote.end())
        {
            showEmpty (ring);
            continue;
        }
        const auto& info = found->second;
        ring.suspendRefresh = false;
        ring.setInTuneRatio (info.inTuneRatio, info.outTuneRatio, info.farOutTuneRatio, info.sharpOffset,
                             info.flatOffset, info.sharpCount, info.flatCount);
    }
    repaint();
}

void SessionGridView::resized()
{
    // The width is held at 0 or more while the view is narrower than the gap.
    grid.setBounds (0, 0, juce::jmax (0, getWidth() - look.rightGap), getHeight());
}

//==============================================================================
bool SessionGridView::isPlayable (int padIndex) const
{
    // Guards each use of a pad index from the callbacks: the index must lie within both counts and
    // the pad must be enabled.
    return juce::isPositiveAndBelow (padIndex, juce::jmin (grid.padCount, grid.pads.size())) &&
           grid.pads[padIndex]->enabled;
}

// Clears the selection and the bookkeeping but stops no sound, so callers silence the note first.
void SessionGridView::forgetSoundingPad()
{
    if (soundingPad >= 0)
        grid.setSelected (false, soundingPad);
    voice = -1;
    soundingPad = -1;
}

// The caller must have checked the index with isPlayable, as it is used on pads directly.
void SessionGridView::startPad (int padIndex)
{
    auto* bridge = appState->actionBridge;
    if (bridge == nullptr)
        return;
    voice = bridge->playNoteWithVelocity ((float)grid.pads[padIndex]->value, 1.0f, -1, false, maxVoices, false);
    pressTime = millisecondCounter();
    // A negative voice means that nothing started, so no pad is marked as sounding.
    if (voice < 0)
    {
        soundingPad = -1;
        return;
    }
    soundingPad = padIndex;
    grid.setSelected (true, padIndex);
}

bool SessionGridView::beatToggleGridPressed (BeatToggleGrid*, int index, const juce::MouseEvent&)
{
    auto* viewport = findParentComponentOfClass<juce::Viewport>();
    // A drag that scrolls the page must not play the pads it passes over.
    if (!isPlayable (index) || (viewport != nullptr && viewport->isCurrentlyScrollingOnDrag()))
        return false;
    auto* bridge = appState->actionBridge;
    if (voice >= 0)
    {
        // Remembered now, because forgetSoundingPad resets soundingPad to -1. Pressing another pad
        // carries on and starts that one.
        const bool samePad = soundingPad == index;
        if (bridge != nullptr)
            bridge->stopNote (voice, false);
        forgetSoundingPad();
        // A tap on the sounding pad silences it.
        if (samePad)
            return true;
    }
    startPad (index);
    return true;
}

bool SessionGridView::beatToggleGridMoved (BeatToggleGrid*, int fromIndex, int toIndex, const juce::MouseEvent&)
{
    auto* bridge = appState->actionBridge;
    if (isPlayable (fromIndex))
    {
        // Stops by the pad's note value rather than by voice, so it works even if soundingPad is a
        // different pad.
        if (bridge != nullptr)
            bridge->stopInTapSlots (grid.pads[fromIndex]->value, true);
        grid.setSelected (false, fromIndex);
        // The voice left is silent now; it must not be stopped again later, when
        // another note may have taken its slot.
        if (soundingPad == fromIndex)
            forgetSoundingPad();
    }
    if (!isPlayable (toIndex))
        return false;
    // startPad sets pressTime anew, so the time checked on release counts from arriving on this
    // pad.
    startPad (toIndex);
    return true;
}

bool SessionGridView::beatToggleGridReleased (BeatToggleGrid*, int index, const juce::MouseEvent&, bool)
{
    // Held longer than latchMs, the note is left sounding until a later press, move or the
    // destructor stops it. A release within that time goes on to stop it below.
    if (!isPlayable (index) || millisecondCounter() - pressTime > latchMs)
        return false;
    if (auto* bridge = appState->actionBridge)
        bridge->stopInTapSlots (grid.pads[index]->value, true);
    grid.setSelected (false, index);
    forgetSoundingPad();
    return true;
}
