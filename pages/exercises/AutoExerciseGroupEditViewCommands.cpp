// The collection editor's commands: taps, modes, reordering, deleting, saving and
// export.
#include "controller/ActionBridge.h"
#include "model/DroneSequencePresetGroup.h"
#include "model/RecordLimits.h"
#include "pages/exercises/AutoExerciseGroupEditView.h"
#include "pages/exercises/ExerciseExport.h"
#include "state/AppState.h"
#include "widgets/GenericItemChooser.h"
#include "widgets/GenericTextEntryView.h"
#include "widgets/KavoCallOutBox.h"

namespace
{
// Turns button clicks, row callbacks and popup answers into changes of the collection behind
// group(), then brings the rows back in line with it. Saving runs in stages: saveAsNewPreset opens
// a prompt, its answer reaches saveAsNewPresetNamed, and a name already taken leads through a
// second popup to replacePresetNamed. The popups answer later, so their callbacks hold a
// SafePointer to the view. Deleting and moving change the collection in memory, while the two
// saving methods also ask the bridge to store it.
constexpr int replaceRow = 0, cancelRow = 1;

// May be null, so callers test the result before using it.
ActionBridge* bridge()
{
    return AppState::getInstance()->actionBridge;
}
} // namespace

void AutoExerciseGroupEditView::buttonClicked (juce::Button* b)
{
    if (b == &editButton)
        setEditMode (!editButton.getToggleState());
    else if (b == &selectButton)
        setSelectMode (!selectMode);
    else if (b == &saveButton)
        saveAsNewPreset();
    else if (b == &shareButton)
        shareSelected();
    else if (b == &trashButton)
        deleteSelected();
    else if (b == &playStopButton)
    {
        listeners.call ([this] (AutoExerciseGroupEditViewListener& l) { l.aecGroupEditViewPlayStopPressed (this); });
        // Runs after the listeners, so the image reflects whatever they did to the metronome.
        updateState();
    }
}

//==============================================================================
void AutoExerciseGroupEditView::aecPresetRowSelected (AutoExercisePresetRow* row)
{
    if (row == nullptr)
        return;
    if (!selectMode)
        return tapped (row->index);
    // A toggle changes no exercise, so only this row, the count and the two buttons that depend on
    // it are refreshed.
    row->selected = !row->selected;
    row->updateState();
    updateSelectionTitle();
}

void AutoExerciseGroupEditView::tapped (int i)
{
    // Listeners may delete this view, for instance by closing the browser, so the pointer is
    // tested after each round of calls before members are used again.
    juce::Component::SafePointer<AutoExerciseGroupEditView> alive (this);
    auto& g = group();
    if (i >= 0 && i < g.getNumPresets())
    {
        bool closes = false;
        // Tapping the exercise that is already current asks to close, except in edit mode. It is
        // still loaded again below, which overwrites the working exercise with the stored one.
        if (g.currentPresetIndex == i)
            closes = !editMode;
        else
            g.currentPresetIndex = i;

        // In any other collection the tap only moves that collection's current index; the working
        // exercise and the sequencer are left alone, though listeners are still told.
        if (groupIndex == AppState::getInstance()->config.current_seq_group)
        {
            if (getPreset)
                getPreset() = g.getPreset (g.currentPresetIndex);
            if (auto* b = bridge())
            {
                // The working exercise must be assigned before this call, so that the sequencer is
                // set from the new one.
                b->setDroneSequencerFromCurrent();
                b->updateMetronomeViews();
            }
        }
        listeners.call ([this, i] (AutoExerciseGroupEditViewListener& l) { l.aecGroupEditViewSelectPreset (this, i); });
        if (closes && alive != nullptr)
            listeners.call ([this] (AutoExerciseGroupEditViewListener& l) { l.aecGroupEditShouldDismiss (this); });
    }
    if (alive == nullptr)
        return;
    repaint();
    updatePresets();
    // A row that followed a short drag goes back into its slot.
    layOutRows();
}

void AutoExerciseGroupEditView::aecPresetRowEditSelected (AutoExercisePresetRow* row)
{
    if (row == nullptr)
        return;
    // Copied out because a listener may refresh the view, which can delete the row.
    const int i = row->index;
    listeners.call ([this, i] (AutoExerciseGroupEditViewListener& l) { l.aecGroupEditViewEditPreset (this, i); });
}

void AutoExerciseGroupEditView::aecPresetRowRefreshAll (AutoExercisePresetRow*)
{
    updateState();
}

//==============================================================================
void AutoExerciseGroupEditView::setSelectMode (bool on)
{
    // Setting the same mode again must not clear the selection.
    if (on == selectMode)
        return;
    selectMode = on;
    for (auto* row : rows)
    {
        row->selected = false;
        row->selectMode = on;
        row->updateState();
        row->updateLayout();
    }
    if (on)
        title.setText (TRANS ("Select exercise(s)"), juce::dontSendNotification);
    selectButton.setButtonText (on ? TRANS ("Done") : TRANS ("Select"));
    selectButton.setToggleState (on, juce::dontSendNotification);
    // Nothing is selected at this point in either mode. updateSelectionTitle enables both again
    // once a row is chosen.
    shareButton.setEnabled (false);
    trashButton.setEnabled (false);
    updateLayout();
    updateState();
}

void AutoExerciseGroupEditView::setEditMode (bool on)
{
    editMode = on;
    for (auto* row : rows)
        row->setEditMode (on ? metroPresetEditList : metroPresetEditNormal);
    editButton.setToggleState (on, juce::dontSendNotification);
}

void AutoExerciseGroupEditView::aecPresetRowDeleted (AutoExercisePresetRow* row)
{
    if (row == nullptr)
        return;
    // The row must not be used after the refresh: the pool shrinks from its end, which may delete
    // this very row.
    group().removePreset (row->index);
    updateState();
}

void AutoExerciseGroupEditView::aecPresetRowMoved (AutoExercisePresetRow*, int from, int to)
{
    auto& g = group();
    if (from < 0 || from >= g.getNumPresets())
        return;
    // A copy, since the removal destroys the original.
    const DroneSequencePreset moved = g.presets[(size_t)from];
    g.removePreset (from);
    // The target index applies to the list after the removal. Moving B from 1 to 3 in A B C D
    // first leaves A C D, then gives A C D B. The moved exercise becomes the current one.
    g.currentPresetIndex = g.insertPreset (to, moved);
    updateState();
}

void AutoExerciseGroupEditView::aecPresetRowDraggingOffset (AutoExercisePresetRow*, int index, float offset)
{
    if (index < 0 || index >= rows.size())
        return;
    auto& row = *rows[index];
    // The offset counts in rows: index 2 with offset 0.5 gives 2.5 * 40 + 1 = 101, halfway between
    // the slots at 81 and 121. The lower limit of 1 is the top of the first slot.
    const int y = juce::jmax (1, (int)(((float)index + offset) * (float)(Layout::rowHeight + 2) + 1.0f));
    row.setTopLeftPosition (row.getX(), y);
    row.toFront (false);

    // Row bounds are relative to rowsBlock, while the view area is in listContent coordinates.
    const auto area = listContent.getLocalArea (&rowsBlock, row.getBounds());
    const auto view = list.getViewArea();
    if (view.contains (area))
        return;
    // Scrolls just far enough to reveal the row: with a view 300 high, a row whose bottom is at
    // 330 moves the view to 30.
    if (area.getY() < view.getY())
        list.setViewPosition (0, area.getY());
    else
        list.setViewPosition (0, area.getBottom() - view.getHeight());
}

//==============================================================================
void AutoExerciseGroupEditView::deleteSelected()
{
    // Runs backwards so that a removal does not shift the indices still to be visited: with 1 and
    // 3 selected, 3 goes first and 1 stays valid.
    for (int i = rows.size(); --i >= 0;)
        if (rows[i]->selected)
        {
            group().removePreset (rows[i]->index);
            // The row object is reused for whichever exercise moves into its place, which must not
            // inherit the selection.
            rows[i]->selected = false;
        }
    updateState();
}

void AutoExerciseGroupEditView::shareSelected()
{
    juce::StringArray paths;
    for (const auto* row : rows)
        if (row->selected)
        {
            const auto& exercise = group().getPreset (row->index);
            // An exercise that yields no path is skipped and the others are still shared.
            if (const auto path = ExerciseExport::write (*exercise.getState(), exercise.name, ".mvxex");
                path.isNotEmpty())
                paths.add (path);
        }
    if (!paths.isEmpty() && shareExported)
        shareExported (paths);
}

//==============================================================================
juce::Rectangle<int> AutoExerciseGroupEditView::saveButtonArea()
{
    // Both popups are children of the top-level component, so the button's area is converted to
    // its coordinates.
    return topLevel().getLocalArea (&saveButton, saveButton.getLocalBounds());
}

void AutoExerciseGroupEditView::saveAsNewPreset()
{
    const auto& g = group();
    // A negative index means there is no current exercise; the field then starts empty and shows
    // its hint.
    const auto proposed = g.currentPresetIndex < 0 ? juce::String() : g.getPreset (g.currentPresetIndex).name;

    auto entry = std::make_unique<GenericTextEntryView> (TRANS ("Save Exercise"), TRANS ("Save"));
    entry->textEditor.setTextToShowWhenEmpty (TRANS ("Enter Name"), juce::Colour (Colours::nameHint));
    entry->textEditor.setText (proposed, false);
    entry->onConfirm =
        [alive = juce::Component::SafePointer<AutoExerciseGroupEditView> (this)] (const juce::String& name)
    {
        if (alive != nullptr)
            alive->saveAsNewPresetNamed (name);
    };
    auto& top = topLevel();
    const auto area = saveButtonArea();
    auto& box = KavoCallOutBox::launchAsynchronously (std::move (entry), area, &top);
    box.setDismissalMouseClicksAreAlwaysConsumed (true);
    box.updatePosition (area, KavoCallOutBox::getSafeCalloutFitArea (&top));
}

void AutoExerciseGroupEditView::saveAsNewPresetNamed (const juce::String& name)
{
    if (!getPreset)
        return;
    auto& g = group();
    // Checked before the size limit, so replacing still works in a full collection.
    for (const auto& exercise : g.presets)
        if (exercise.name == name) // exact, letter case included
        {
            juce::Array<GenericItemChooserItem> items;
            items.add (GenericItemChooserItem (TRANS ("Replace")));
            items.add (GenericItemChooserItem (TRANS ("Cancel")));
            // Parented to the top-level component: inside the 48-pixel save bar the box
            // would be cut off.
            GenericItemChooser::launchPopupChooser (
                items, saveButtonArea(), &topLevel(),
                [alive = juce::Component::SafePointer<AutoExerciseGroupEditView> (this), name] (GenericItemChooser*,
                                                                                                int row)
                {
                    if (row == replaceRow && alive != nullptr)
                        alive->replacePresetNamed (name);
                },
                cancelRow);
            // Nothing is stored yet; the popup's callback finishes the job if Replace is chosen.
            return;
        }

    // The collections reader stops at this many; more would be lost at the next start.
    if (g.getNumPresets() >= RecordLimits::maxPresetsPerGroup)
        return;
    // The name goes onto a copy first, so the working exercise keeps its old name if the method
    // returned early above.
    DroneSequencePreset copy = getPreset();
    copy.name = name;
    const int at = g.insertPreset (g.getNumPresets(), copy);
    // Uses the index that insertPreset reports, so the new exercise is the current one before the
    // rows are refreshed and listeners are told.
    g.currentPresetIndex = at;
    getPreset().name = name;
    updateState();
    listeners.call ([this] (AutoExerciseGroupEditViewListener& l) { l.aecGroupEditViewUpdated (this); });
    if (auto* b = bridge())
        b->saveDroneSequencePresets();
}

// Searches by name again instead of taking an index, because the collection may have changed while
// the question was open. Later exercises with the same name are left as they are.
bool AutoExerciseGroupEditView::replacePresetNamed (const juce::String& name)
{
    if (!getPreset)
        return false;
    auto& g = group();
    for (size_t i = 0; i < g.presets.size(); ++i)
        if (g.presets[i].name == name)
        {
            DroneSequencePreset replacement = getPreset();
            replacement.name = name;
            g.presets[i] = std::move (replacement);
            g.currentPresetIndex = (int)i;
            updateState();
            listeners.call ([this] (AutoExerciseGroupEditViewListener& l) { l.aecGroupEditViewUpdated (this); });
            if (auto* b = bridge())
                b->saveDroneSequencePresets();
            return true;
        }
    return false;
}
