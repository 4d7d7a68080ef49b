// The group editor's commands: selection, the range, reordering, delete, copy,
// paste, add, the switches and the pop-ups.
#include "controller/ActionBridge.h"
#include "engine/Metronome.h"
#include "model/RecordLimits.h"
#include "pages/metronome/MasterTempoAdjustController.h"
#include "pages/metronome/MetronomeConfigView.h"
#include "pages/presets/MetroPresetGroupEditView.h"
#include "pages/presets/MetroPresetGroupsToolbarView.h"
#include "pages/presets/PresetRangeRules.h"
#include "state/AppState.h"
#include "widgets/KavoCallOutBox.h"

namespace
{
// Sizes in pixels. Both pop-ups share the width and leave anchorMargin out of the room they may
// take beside their button; tempoExtra is added to the tempo content's preferred height.
struct PopupSizes
{
    static constexpr int width = 250, anchorMargin = 40, tempoExtra = 10;
};

PresetRangeRules::Range rangeOf (const MetronomePresetGroup& g)
{
    return { g.rangeStart, g.rangeEnd };
}

// Takes both ends of a rule's answer at once, so start and end in the group belong to the same
// outcome. A group without a range holds -1 in both.
void setRange (MetronomePresetGroup& g, PresetRangeRules::Range r)
{
    g.rangeStart = r.start;
    g.rangeEnd = r.end;
}

// The result can be null, so callers test it first. Several commands still change the group
// without a bridge and leave out the calls to the engine's side.
ActionBridge* bridge()
{
    return AppState::getInstance()->actionBridge;
}
} // namespace

void MetroPresetGroupEditView::loadPresetWithIndex (int index)
{
    if (auto* b = bridge())
        b->loadMetronomePresetWithIndex (index);
}

void MetroPresetGroupEditView::updateMetronomeViews()
{
    if (auto* b = bridge())
        b->updateMetronomeViews();
}

void MetroPresetGroupEditView::setMetroState (bool on)
{
    if (auto* b = bridge())
    {
        auto& config = AppState::getInstance()->config;
        if (on)
        {
            // A start from the group plays its sequence, not the preset the editor held.
            config.holdEditedPreset = false;
            // Sequence mode is set before the metronome is enabled, so the start already finds it
            // matching the auto-advance switch.
            b->setMetronomeSequenceActive (config.metroAutoAdvance, false);
            b->setMetronomeEnabled (true, 0);
        }
        else
        {
            b->setMetronomeEnabled (false, 0);
            // The stop returns the settings to where the run began; the shown group
            // is the one the user plays from next.
            b->setCurrentMetronomeGroup (groupIndex);
        }
    }
    // Runs without a bridge too, so the toolbar's play state is read again even when nothing could
    // be switched.
    updateState();
    updateMetronomeViews();
}

// Scrolls by the least amount that brings the row into view. With a view from 100 to 300, a row
// from 300 to 344 ends 44 too low, so the view moves to 344 - 200 = 144. A row already inside the
// view causes no scrolling.
void MetroPresetGroupEditView::ensureRowIsVisible (int index)
{
    if (index < 0 || index >= rows.size())
        return;
    // The row's bounds are relative to rowsContainer, so they are converted to content's
    // coordinates before they are compared with the view area.
    const auto area = content.getLocalArea (&rowsContainer, rows[index]->getBounds());
    const auto view = viewport.getViewArea();
    if (area.getY() < view.getY())
        viewport.setViewPosition (view.getX(), area.getY());
    else if (area.getBottom() > view.getBottom())
        viewport.setViewPosition (view.getX(), area.getBottom() - view.getHeight());
}

//==============================================================================
void MetroPresetGroupEditView::presetSelected (int i)
{
    auto& state = *AppState::getInstance();
    auto& config = state.config;
    auto& g = group();
    // An index outside the list is still kept in the view, which then shows no valid selection.
    // The group's own index stays as it was, and neither engine nor listeners hear of it.
    currentPresetIndex = i;
    if (i < 0 || i >= g.getNumPresets())
    {
        repaint();
        return;
    }
    g.currentPresetIndex = i;
    if (isCurrentGroup() && bridge() != nullptr)
    {
        // With auto-advance on, a tap may also change the range, and PresetRangeRules decides
        // that. With it off, the tap loads the preset at once, even while the metronome runs.
        if (config.metroAutoAdvance)
        {
            // Without an engine the playing index is -1, which is no preset.
            const int playing = state.metronome != nullptr ? state.metronome->currentSequenceIndex.load() : -1;
            const auto outcome = PresetRangeRules::tap (rangeOf (g), i, true, playing);
            setRange (g, outcome.range);
            if (outcome.refreshRange)
            {
                bridge()->updateMetronomeSequenceItems (0, 0);
                updateMetronomeViews();
            }
            // During a running sequence the preset is not loaded here; the sequence index passed
            // on below is what tells the engine of the tap.
            if (!bridge()->isMetronomeEnabled())
                loadPresetWithIndex (i);
        }
        else
        {
            loadPresetWithIndex (i);
            ensureRowIsVisible (i);
        }
        // Must come before updateState(), which copies the engine's index back into the group and
        // would otherwise undo the selection.
        bridge()->setMetronomeSequenceIndex (i);
        updateState();
        updateMetronomeViews();
    }
    // Listeners are told even when the shown group is not the current one; in that case the tap
    // changes the stored index and leaves the engine alone.
    listeners.call ([this, i] (MetroPresetGroupEditViewListener& l)
                    { l.metroPresetGroupEditViewSelectPreset (this, i); });
    repaint();
}

void MetroPresetGroupEditView::extendRange (int i)
{
    auto& state = *AppState::getInstance();
    auto& config = state.config;
    auto& g = *config.getCurrentMetronomeGroup();
    auto* b = bridge();
    if (b == nullptr || i < 0 || i >= g.getNumPresets())
        return;
    // Read before the branch below can switch auto-advance on, because both the swipe rule and the
    // final refresh depend on the state before the swipe.
    const bool wasOn = config.metroAutoAdvance;
    const auto outcome = PresetRangeRules::swipe (rangeOf (g), i, wasOn);
    // The new range is stored before the bridge rebuilds the sequence items, so the rebuild can
    // see it.
    setRange (g, outcome.range);
    b->updateAllMetronomeSequenceItems();
    if (outcome.selectPreset)
    {
        b->setMetronomeSequenceIndex (i);
        if (!b->isMetronomeEnabled())
            loadPresetWithIndex (i);
        g.currentPresetIndex = i;
        currentPresetIndex = i;
    }
    // A swipe can itself start auto-advance. The preset is loaded and scrolled into view first,
    // then the sequence is activated, and updateState() brings the toolbar's toggle in line.
    if (outcome.switchAutoAdvanceOn)
    {
        config.metroAutoAdvance = true;
        config.holdEditedPreset = false;
        loadPresetWithIndex (i);
        ensureRowIsVisible (i);
        b->setMetronomeSequenceActive (true, false);
        updateState();
    }
    updateMetronomeViews();
    if (outcome.selectPreset)
        listeners.call ([this, i] (MetroPresetGroupEditViewListener& l)
                        { l.metroPresetGroupEditViewSelectPreset (this, i); });
    // Auto-advance was already on, so the rows are refilled here. The branch that switches it on
    // gets the same refill through updateState().
    if (wasOn)
    {
        updatePresets();
        repaint();
    }
}

//==============================================================================
void MetroPresetGroupEditView::metroPresetRowSelected (MetroPresetRow* row)
{
    if (row == nullptr)
        return;
    // Shift-click is the mouse's way to swipe: both end in extendRange().
    if (juce::ModifierKeys::getCurrentModifiers().isShiftDown())
        extendRange (row->presetIndex);
    else
        presetSelected (row->presetIndex);
}

void MetroPresetGroupEditView::metroPresetRowSwiped (MetroPresetRow* row)
{
    if (row != nullptr)
        extendRange (row->presetIndex);
}

void MetroPresetGroupEditView::metroPresetRowLongPressed (MetroPresetRow* row)
{
    if (row == nullptr)
        return;
    // The chooser answers after this method has returned, and by then the row may have been
    // refilled for another preset or removed. The index is kept for genericItemChooserSelected()
    // instead of the row.
    rangeMenuIndex = row->presetIndex;
    juce::Array<GenericItemChooserItem> items;
    // The order is part of the logic: the chosen position is cast to PresetRangeRules::MenuChoice
    // or compared with editPresetEntry. A new or moved entry needs both of them changed too.
    for (const auto& text :
         { TRANS ("Set Range Start"), TRANS ("Set Range End"), TRANS ("Clear Range"), TRANS ("Edit Preset") })
        items.add (GenericItemChooserItem (text));
    auto& top = topLevel();
    auto chooser = std::make_unique<GenericItemChooser> (items, rangeMenuId, false);
    chooser->addListener (this);
    const auto area = top.getLocalArea (row, row->getLocalBounds());
    // The box takes ownership of the chooser, so the unique_ptr is empty from here on.
    auto& box = KavoCallOutBox::launchAsynchronously (std::move (chooser), area, &top);
    box.setDismissalMouseClicksAreAlwaysConsumed (true);
    box.updatePosition (area, KavoCallOutBox::getSafeCalloutFitArea (&top));
}

void MetroPresetGroupEditView::genericItemChooserSelected (GenericItemChooser* chooser, int index)
{
    // The tag tells the range menu's answer from that of another chooser this view might listen
    // to.
    if (chooser == nullptr || chooser->tag != rangeMenuId)
        return;
    if (auto* box = chooser->findParentComponentOfClass<juce::CallOutBox>())
        box->dismiss();
    const int i = rangeMenuIndex;
    // Editing is handled before the range check because it is no MenuChoice. The preset is
    // selected first, so it is already current when the listener opens it.
    if (index == editPresetEntry)
    {
        presetSelected (i);
        listeners.call ([this, i] (MetroPresetGroupEditViewListener& l)
                        { l.metroPresetGroupEditViewEditPreset (this, i); });
        return;
    }
    // Lets through the range choices alone, which makes the cast below valid. A negative index,
    // such as no choice, changes nothing.
    if (index < 0 || index > PresetRangeRules::clear)
        return;
    auto& config = AppState::getInstance()->config;
    auto& g = group();
    setRange (g, PresetRangeRules::fromMenu (rangeOf (g), i, (PresetRangeRules::MenuChoice)index));
    config.holdEditedPreset = false;
    if (auto* b = bridge())
    {
        b->setMetronomeSequenceActive (config.metroAutoAdvance, false);
        b->updateAllMetronomeSequenceItems();
    }
    updatePresets();
}

void MetroPresetGroupEditView::metroPresetRowEditSelected (MetroPresetRow* row)
{
    if (row == nullptr)
        return;
    const int i = row->presetIndex;
    listeners.call ([this, i] (MetroPresetGroupEditViewListener& l)
                    { l.metroPresetGroupEditViewEditPreset (this, i); });
}

void MetroPresetGroupEditView::metroPresetRowRefreshAll (MetroPresetRow*)
{
    updateState();
}

void MetroPresetGroupEditView::metroPresetRowDeleted (MetroPresetRow* row)
{
    if (row == nullptr || row->presetIndex < 0 || row->presetIndex >= group().getNumPresets())
        return;
    // The list closes up after the removal, so presets behind this one get an index one lower. The
    // sequence items and the rows are therefore rebuilt below rather than patched.
    group().removePreset (row->presetIndex);
    if (isCurrentGroup())
        if (auto* b = bridge())
            b->updateAllMetronomeSequenceItems();
    updateState();
    updateMetronomeViews();
}

// Keeps the index in the view, the group and the engine in step. An index outside the list, such
// as -1 for none, is stored in the first two but not sent to the engine.
void MetroPresetGroupEditView::setCurrent (int index)
{
    auto& g = group();
    g.currentPresetIndex = currentPresetIndex = index;
    if (isCurrentGroup() && index >= 0 && index < g.getNumPresets())
        if (auto* b = bridge())
            b->setMetronomeSequenceIndex (index);
}

void MetroPresetGroupEditView::metroPresetRowMoved (MetroPresetRow*, int from, int to)
{
    auto& g = group();
    if (from < 0 || from >= g.getNumPresets() || to < 0)
        return;
    // A copy, not a reference: the removal on the next line shifts the elements, and a reference
    // would then name a different preset or none.
    const MetronomePreset moved = g.presets[(size_t)from];
    g.removePreset (from);
    // The target counts in the list after the removal. Moving B from 1 to 3 in A B C D first
    // leaves A C D, and inserting at 3 gives A C D B. The returned index is used from here on, as
    // it says where the preset really landed.
    const int landed = g.insertPreset (to, moved);
    if (auto* b = bridge())
        b->updateAllMetronomeSequenceItems();
    setCurrent (landed);
    updateState();
    updateMetronomeViews();
}

// Moves the dragged row's component only; the list itself changes later, in metroPresetRowMoved().
// The offset is a fraction of a row.
void MetroPresetGroupEditView::metroPresetRowDraggingOffset (MetroPresetRow*, int index, float offset)
{
    if (index < 0 || index >= rows.size())
        return;
    auto& row = *rows[index];
    // Rows lie two pixels apart. With a height of 44 the pitch is 46, so index 2 with offset 0.5
    // gives 46 * 2.5 = 115, plus 1 is 116. The lower limit of 1 stops the row at the top of the
    // list.
    const int pitch = row.getHeight() + 2;
    row.setTopLeftPosition (row.getX(), juce::jmax (1, juce::roundToInt ((float)pitch * ((float)index + offset)) + 1));
    // Without this the neighbouring rows added later would be drawn over the dragged one.
    row.toFront (false);
    ensureRowIsVisible (index);
}

//==============================================================================
void MetroPresetGroupEditView::deleteRangePressed()
{
    auto& g = group();
    const int s = g.rangeStart, e = g.rangeEnd;
    // A range counts only when both ends are set and in order; otherwise nothing is removed, but
    // the selection and the range are still cleared.
    const bool hasRange = e >= 0 && s >= 0 && s <= e;
    // Goes from the end backwards, so a removal never shifts a preset still to be removed: range 2
    // to 4 removes 4, 3, 2. The end is first limited to the last preset in the list.
    if (hasRange)
        for (int k = juce::jmin (e, g.getNumPresets() - 1); k >= s; --k)
            g.removePreset (k);
    // Cleared before the sequence items are rebuilt, as the old ends no longer describe the
    // shortened list.
    g.rangeStart = g.rangeEnd = -1;
    if (isCurrentGroup())
        if (auto* b = bridge())
            b->updateAllMetronomeSequenceItems();
    // The engine follows, or the refresh would take its old index back.
    setCurrent (hasRange ? s : -1);
    updateState();
    updateMetronomeViews();
    resized();
}

void MetroPresetGroupEditView::editCopyPressed()
{
    auto& config = AppState::getInstance()->config;
    const auto& g = group();
    auto& clip = config.metronomePresetClipboard;
    clip.clear();
    // With either end missing the current preset is copied alone; otherwise the range is copied
    // with both ends included. The clipboard lives in the settings, so a paste can go into another
    // group.
    if (g.rangeStart < 0 || g.rangeEnd < 0)
        clip.push_back (g.getPreset (g.currentPresetIndex));
    else
        for (int k = g.rangeStart; k <= g.rangeEnd; ++k)
            clip.push_back (g.getPreset (k));
}

void MetroPresetGroupEditView::editPastePressed()
{
    auto& config = AppState::getInstance()->config;
    auto& g = group();
    // New presets go behind the range, or behind the current preset if there is no range. With
    // neither, p is -1 and they start at the top.
    const int p = g.rangeEnd >= 0 ? g.rangeEnd : g.currentPresetIndex;
    // Copied before inserting: the clipboard may hold presets of this very group.
    const auto clip = config.metronomePresetClipboard;
    int first = -1, n = 0;
    for (const auto& preset : clip)
    {
        if (g.getNumPresets() >= RecordLimits::maxPresetsPerGroup)
            break; // more would be dropped when the groups are read back
        // The count n moves the target along, which keeps the clipboard's order. With p = 2 and
        // three presets they are inserted at 3, 4 and 5.
        const int landed = g.insertPreset (p + 1 + n, preset);
        if (first < 0)
            first = landed;
        ++n;
    }
    const int current = first >= 0 ? first : p + 1;
    // Two or more pasted presets are marked as a range, in the example 3 to 3 + 3 - 1 = 5. A
    // single one needs no range, since the selection shows it.
    if (n >= 2)
    {
        g.rangeStart = first;
        g.rangeEnd = first + n - 1;
    }
    else
        g.rangeStart = g.rangeEnd = -1;
    g.currentPresetIndex = currentPresetIndex = current;
    auto* b = bridge();
    if (isCurrentGroup() && b != nullptr)
    {
        b->updateAllMetronomeSequenceItems();
        if (current < g.getNumPresets())
            b->setMetronomeSequenceIndex (current);
    }
    // For the current group this copies the engine's index into the group and the view, which is
    // why the index is written once more below.
    updateState();
    updateMetronomeViews();
    resized();
    // The pasted run is shown as the range once; the engine must not go on
    // looping a range the editor no longer shows.
    g.currentPresetIndex = currentPresetIndex = current;
    g.rangeStart = g.rangeEnd = -1;
    if (isCurrentGroup() && b != nullptr)
        b->updateMetronomeSequenceItems (0, 0);
    // Only the rows are refilled this time; a further updateState() would read the engine's index
    // over the one just set.
    updatePresets();
}

void MetroPresetGroupEditView::addPresetPressed()
{
    auto& g = group();
    if (g.getNumPresets() >= RecordLimits::maxPresetsPerGroup)
        return;
    // The new preset starts as a copy of the current one, with its settings but without its name.
    // The row then shows just its number.
    MetronomePreset preset = g.getPreset (g.currentPresetIndex);
    preset.name = {};
    // After the current preset; with none (-1) that is the top of the list.
    const int at = juce::jlimit (-1, g.getNumPresets() - 1, g.currentPresetIndex) + 1;
    // The position is limited first: with 5 presets and a current index of 9, the limit gives 4
    // and the insertion point is 5. An empty group gives 0.
    const int added = g.insertPreset (at, preset);
    if (isCurrentGroup())
        if (auto* b = bridge())
            b->updateAllMetronomeSequenceItems();
    g.currentPresetIndex = currentPresetIndex = added;
    // The new row has to exist before presetSelected() runs, because ensureRowIsVisible() ignores
    // an index beyond the rows.
    updatePresets();
    resized();
    presetSelected (added);
    listeners.call ([this, added] (MetroPresetGroupEditViewListener& l)
                    { l.metroPresetGroupEditViewEditPreset (this, added); });
}

// buttonClicked() reads the mode back from the toolbar to toggle it, so toolbar and rows are
// switched together.
void MetroPresetGroupEditView::setEditMode (bool on)
{
    if (toolbar != nullptr)
        toolbar->setEditMode (on);
    for (auto* row : rows)
        row->setEditMode (on ? metroPresetEditList : metroPresetEditNormal);
}

//==============================================================================
void MetroPresetGroupEditView::buttonClicked (juce::Button* button)
{
    auto& state = *AppState::getInstance();
    auto& config = state.config;
    auto* b = bridge();
    auto& g = group();

    // The toolbar's buttons return from their own branches. Of the header buttons further down,
    // those that flip a setting go on to the updateState() at the end, while the pop-up and
    // count-in buttons return early.
    if (toolbar != nullptr)
    {
        if (button == &toolbar->addPresetButton)
            return addPresetPressed();
        if (button == &toolbar->editButton)
            return setEditMode (!toolbar->editMode);
        if (button == &toolbar->tempoButton)
        {
            if (tempoCallOut != nullptr && tempoCallOut->isVisible())
                tempoCallOut->dismiss();
            else
                showMasterTempoPopup();
            return;
        }
        if (button == &toolbar->metronomeButton)
        {
            if (b != nullptr)
                setMetroState (!b->isMetronomeEnabled());
            return;
        }
        if (button == &toolbar->autoAdvanceButton)
        {
            const bool wasOff = !config.metroAutoAdvance;
            config.metroAutoAdvance = !config.metroAutoAdvance;
            if (b != nullptr)
            {
                // Switching on makes the shown group the current one and rebuilds its items before
                // the sequence is activated. Switching off just deactivates it.
                if (wasOff)
                {
                    b->setCurrentMetronomeGroup (groupIndex);
                    b->updateAllMetronomeSequenceItems();
                }
                b->setMetronomeSequenceActive (config.metroAutoAdvance, false);
            }
            return updateState();
        }
        if (button == &toolbar->loopButton)
        {
            g.loop_presets = !g.loop_presets;
            if (state.metronome != nullptr)
                state.metronome->loopSequence = g.loop_presets;
            return updateState();
        }
    }

    if (button == &eighthEquals)
        g.eighth_equals_eighth = !g.eighth_equals_eighth;
    else if (button == &accentButton)
    {
        auto& current = *config.getCurrentMetronomeGroup();
        current.accent_allowed = !current.accent_allowed;
        if (state.metronome != nullptr)
            state.metronome->accentsAllowed = current.accent_allowed;
    }
    else if (button == &dronesButton)
    {
        const bool wasOn = g.drone_enabled;
        g.drone_enabled = !wasOn;
        // The drone runs with the sequence only if both the group's drone and auto-advance are on.
        // Without a bridge the flag is stored directly in the settings.
        const bool active = wasOn ? false : config.metroAutoAdvance;
        if (b != nullptr)
            b->setDroneForSequence (active);
        else
            config.droneSequenceActive = active;
    }
    else if (button == &countInPrefs)
    {
        listeners.call ([this] (MetroPresetGroupEditViewListener& l)
                        { l.metroPresetGroupEditViewConfigCountin (this); });
        return;
    }
    else if (button == &countInToggle)
    {
        g.do_countin = countInToggle.getToggleState();
        // Type 0 means none has been chosen yet; turning the count-in on makes it 1, the same
        // entry updateState() shows for 0.
        if (g.do_countin && g.countin_type == 0)
            g.countin_type = 1;
        if (b != nullptr)
            b->configMetroCountInFromSettings();
        return;
    }
    else if (button == &soundButton)
    {
        if (soundCallOut != nullptr && soundCallOut->isVisible())
            soundCallOut->dismiss();
        else
            showSoundList();
        return;
    }
    else
        return;
    updateState();
}

void MetroPresetGroupEditView::choiceButtonSelected (KavoChoiceButton* choice, int, int id)
{
    if (choice != &countInChoice)
        return;
    // The choice's id is stored unchanged as the type, and updateState() selects the entry by that
    // same id.
    group().countin_type = id;
    if (auto* b = bridge())
        b->configMetroCountInFromSettings();
}

void MetroPresetGroupEditView::textEditorFocusLost (juce::TextEditor& editor)
{
    if (&editor == &groupNameEditor)
        group().name = editor.getText();
}

void MetroPresetGroupEditView::textEditorReturnKeyPressed (juce::TextEditor& editor)
{
    if (&editor != &groupNameEditor)
        return;
    group().name = editor.getText();
    // Losing the focus also leads to textEditorFocusLost(), which stores the same text again and
    // does no harm. Listeners are told here, on Return, and not on a mere loss of focus.
    editor.giveAwayKeyboardFocus();
    listeners.call ([this] (MetroPresetGroupEditViewListener& l) { l.metroPresetGroupEditViewUpdated (this); });
}

//==============================================================================
void MetroPresetGroupEditView::showSoundList()
{
    auto& top = topLevel();
    const auto anchor = top.getLocalArea (&soundButton, soundButton.getLocalBounds());
    if (soundOptions == nullptr)
        soundOptions = std::make_unique<MetronomeConfigView> (metConfigSounds, false);
    soundOptions->updateState();
    soundOptions->updateLayout();
    // The box is built once and then reused, so its content's size is set just the first time. If
    // this view now sits under a different top-level component, the box is moved there before it
    // is shown.
    if (soundCallOut == nullptr)
    {
        // Fills the space below the button, at least 100 high: a view 700 high with the button at
        // 400 gives 700 - 400 - 40 = 260.
        soundOptions->setSize (PopupSizes::width,
                               juce::jmax (100, getHeight() - anchor.getY() - PopupSizes::anchorMargin));
        soundCallOut = std::make_unique<KavoCallOutBox> (*soundOptions, anchor, &top);
        soundCallOut->setDismissalMouseClicksAreAlwaysConsumed (true);
    }
    else if (soundCallOut->getParentComponent() != &top)
        top.addChildComponent (*soundCallOut);
    soundCallOut->updatePosition (anchor, KavoCallOutBox::getSafeCalloutFitArea (&top));
    soundCallOut->setVisible (true);
    // The box is not deleted when it is dismissed, which lets the member be shown again.
    soundCallOut->enterModalState (true);
}

void MetroPresetGroupEditView::showMasterTempoPopup()
{
    if (toolbar == nullptr)
        return;
    auto& top = topLevel();
    const auto anchor = top.getLocalArea (&toolbar->tempoButton, toolbar->tempoButton.getLocalBounds());
    if (tempoPopup == nullptr)
    {
        tempoPopup = std::make_unique<MasterTempoAdjustController>();
        // Opens upwards, so the space above the button is the limit. A preferred height of 300
        // makes 310, but a button at 250 allows 210; a button at 120 would allow 80, which is
        // raised to 100.
        tempoPopup->setSize (PopupSizes::width,
                             juce::jmax (100, juce::jmin (tempoPopup->preferredHeight + PopupSizes::tempoExtra,
                                                          anchor.getY() - PopupSizes::anchorMargin)));
    }
    if (tempoCallOut == nullptr)
    {
        tempoCallOut = std::make_unique<KavoCallOutBox> (*tempoPopup, anchor, &top);
        tempoCallOut->setDismissalMouseClicksAreAlwaysConsumed (true);
    }
    else if (tempoCallOut->getParentComponent() != &top)
        top.addChildComponent (*tempoCallOut);
    // Done at each opening, as the tempo may have changed while the pop-up was hidden.
    tempoPopup->updateState();
    tempoCallOut->updatePosition (anchor, KavoCallOutBox::getSafeCalloutFitArea (&top));
    tempoCallOut->setVisible (true);
    tempoCallOut->enterModalState (true);
}
