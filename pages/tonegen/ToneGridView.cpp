#include "pages/tonegen/ToneGridView.h"

#include "controller/ActionBridge.h"
#include "model/NotationType.h"
#include "state/AppState.h"

#include <cmath>

namespace
{
struct ViewLayout
{
    int scrollBarRoom = 10; // the grid is this much narrower than the view
};
constexpr ViewLayout layout;

bool usesUniversalFont (int notation) noexcept
{
    return notation >= kNotationJapanese1 && notation <= kNotationJapanese2Flat;
}
} // namespace

ToneGridView::ToneGridView()
    : clock ([] { return (double)juce::Time::currentTimeMillis() / 1000.0; })
    , grid (std::make_unique<ToneGrid>())
    , appState (AppState::getInstance())
    , statsQuery (std::make_unique<NoteStatsRangeQuery> ([this] { triggerAsyncUpdate(); }))
{
    setViewedComponent (grid.get(), false);
    rangeStart = now();
    for (auto& ring : circles)
        ring = std::make_unique<PitchStatsCircle>();

    grid->delegate = this;
    grid->onPadNotesSet = [this] { attachRings(); };
    attachRings();
    resetAllStats();
}

ToneGridView::~ToneGridView()
{
    stopTimer (statsTimerId);
    statsQuery.reset();
    cancelPendingUpdate();
    grid->delegate = nullptr;
    grid->onPadNotesSet = nullptr;
    setViewedComponent (nullptr, false);
}

double ToneGridView::now() const
{
    return clock ? clock() : 0.0;
}

//==============================================================================
void ToneGridView::setNoteRange (int low, int high)
{
    grid->useUniversalFont = usesUniversalFont (gNotationType);
    grid->setNoteRange (low, high); // places the rings through onPadNotesSet
    grid->showDisplayComponents (statsMode);
    resized();
}

void ToneGridView::attachRings()
{
    auto& g = *grid;
    g.displayComponents.clearQuick();
    for (int i = 0; i < g.pads.size(); ++i)
    {
        const auto* pad = g.pads[i];
        const int note = pad->value;
        const bool playable = i < g.padCount && pad->enabled && juce::isPositiveAndBelow (note, numRings);
        g.displayComponents.add (playable ? circles[(size_t)note].get() : nullptr);
    }
    g.showDisplayComponents (statsMode);
    // A ring moved onto a pad is shown only by the pad's layout, which also hides
    // it outside statistics mode.
    for (auto* pad : g.pads)
        pad->resized();
}

void ToneGridView::resized()
{
    juce::Viewport::resized();
    const auto position = getViewPosition();
    const int width = juce::jmax (0, getWidth() - layout.scrollBarRoom);
    auto heightForRows = [this]
    {
        const int rows = juce::jmax (0, grid->rowCount);
        return juce::jlimit (rows * grid->minRowHeight, rows * grid->maxRowHeight, getHeight());
    };
    grid->setBounds (0, 0, width, heightForRows());
    // The width may just have switched the grid between 6 and 12 notes a row,
    // which changes its number of rows.
    if (grid->getHeight() != heightForRows())
        grid->setSize (width, heightForRows());
    grid->refreshSizes();
    setViewPosition (position);
}

void ToneGridView::visibleAreaChanged (const juce::Rectangle<int>&)
{
    scrolledSincePress = true;
}

//==============================================================================
template <typename Visit>
void ToneGridView::forEachSlotWithNote (int note, Visit&& visit)
{
    auto* bridge = appState->actionBridge;
    if (bridge == nullptr)
        return;
    // Compared by written note, as the pads are: under a transposition the slot
    // sounds another note than the pad names. The lock is the controller's own
    // (recursive: visit may stop a note).
    const juce::ScopedLock voices (bridge->voiceLock);
    const int slots = juce::jmin (maxVoices, ActionBridge::numVoiceSlots);
    for (int s = 0; s < slots; ++s)
        if (const auto& slot = bridge->voiceSlots[(size_t)s]; slot.active && slot.requestedNote == note)
            visit (*bridge, s);
}

void ToneGridView::stopSlotsWithNote (int note, bool keepKeyboardState)
{
    forEachSlotWithNote (note,
                         [keepKeyboardState] (ActionBridge& bridge, int s) { bridge.stopNote (s, keepKeyboardState); });
}

bool ToneGridView::beatToggleGridPressed (BeatToggleGrid*, int index, const juce::MouseEvent&)
{
    auto* pad = grid->pads[index];
    auto* bridge = appState->actionBridge;
    if (pad == nullptr || !pad->enabled || isCurrentlyScrollingOnDrag() || bridge == nullptr)
        return false;

    scrolledSincePress = false;
    ++pressCount;
    const int note = pad->value;

    bool sounding = false;
    forEachSlotWithNote (note, [&sounding] (ActionBridge&, int) { sounding = true; });
    if (sounding)
    {
        stopSlotsWithNote (note, false);
        // Under sustain a second tap silences the note; without, it strikes again.
        if (bridge->isSustained())
        {
            grid->setActive (false, index, false);
            return true;
        }
    }

    auto& config = appState->config;
    const float key = std::fmod (config.key_note, 12.0f);
    config.tone_octave = (int)((bridge->getTransposeOffset() - key + (float)note) / 12.0f) - 1;

    bridge->playNoteWithVelocity ((float)note, 1.0f, -1, false, maxVoices, false);
    grid->setActive (true, index, false);
    // From now on a drag plays a glissando instead of scrolling.
    setScrollOnDragMode (ScrollOnDragMode::never);
    return true;
}

bool ToneGridView::beatToggleGridMoved (BeatToggleGrid*, int fromIndex, int toIndex, const juce::MouseEvent&)
{
    if (const auto* from = grid->pads[fromIndex]; from != nullptr && from->enabled)
    {
        stopSlotsWithNote (from->value, true);
        grid->setActive (false, fromIndex, false);
    }

    const auto* to = grid->pads[toIndex];
    auto* bridge = appState->actionBridge;
    if (to == nullptr || !to->enabled || scrolledSincePress || bridge == nullptr)
        return false;
    bridge->playNoteWithVelocity ((float)to->value, 1.0f, -1, false, maxVoices, false);
    grid->setActive (true, toIndex, false);
    return true;
}

bool ToneGridView::beatToggleGridReleased (BeatToggleGrid*, int index, const juce::MouseEvent&, bool moved)
{
    const auto* pad = grid->pads[index];
    const bool enabled = pad != nullptr && pad->enabled;
    // A touch that slid off the range still ends its press; otherwise the view
    // would never scroll again.
    if (!enabled && !moved)
        return false;

    pressCount = juce::jmax (0, pressCount - 1);
    auto* bridge = appState->actionBridge;
    if (enabled && bridge != nullptr && !bridge->isSustained())
    {
        stopSlotsWithNote (pad->value, true);
        grid->setActive (false, index, false);
    }
    if (pressCount == 0)
        setScrollOnDragMode (ScrollOnDragMode::nonHover);
    return enabled;
}

bool ToneGridView::beatToggleGridSegmentChanged (BeatToggleGrid*, int)
{
    return true;
}
