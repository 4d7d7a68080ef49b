// What the preset list does: its buttons and their confirmations, the selection,
// renaming, switching and reordering by drag and drop, and its access to the
// stored list of its kind.
#include "app/CustomLayoutView.h"
#include "app/LayoutPresetManagerComponent.h"
#include "app/MainComponent.h"
#include "app/VavaderAvazoApplication.h"
#include "state/AppState.h"
#include "widgets/AlertBoxes.h"

#include <algorithm>

using PresetTab = LayoutPresetManagerComponent::PresetTabComponent;

namespace
{
MVConfig& config()
{
    return AppState::getInstance()->config;
}

/** Takes the entry out of its place and puts it at position to of the shortened list. */
template <typename Entry>
void moveEntry (std::vector<Entry>& list, int from, int to)
{
    // Taken out before the erase, which shifts the later entries and would leave a reference
    // pointing at another one.
    auto entry = list[(size_t)from];
    list.erase (list.begin() + from);
    // The entry ends up at index to, in either direction. Moving 0 to 2 in A B C D leaves B C D,
    // and inserting at 2 gives B C A D. Moving to the last place, 3, equals the shortened size and
    // so appends.
    list.insert (list.begin() + std::min (to, (int)list.size()), std::move (entry));
}
} // namespace

//==============================================================================
int PresetTab::storedCount() const
{
    return windowLayoutMode ? (int)config().windowLayoutPresets.entries.size() : (int)config().customViewPresets.size();
}

// The index is not checked here; isCurrent tests it against storedCount before it calls this.
juce::String PresetTab::storedName (int index) const
{
    if (windowLayoutMode)
        return juce::String::fromUTF8 (config().windowLayoutPresets.entries[(size_t)index].name.c_str());
    return config().customViewPresets[(size_t)index].name;
}

bool PresetTab::isCurrent (int index) const
{
    // The range tests must come before storedName, which indexes the vector directly. If this list
    // shows A, B and another list has deleted A, index 1 fails on the count and index 0 fails
    // because B is stored there now.
    return index >= 0 && index < names.size() && index < storedCount() && storedName (index) == names[index];
}

void PresetTab::setStoredName (int index, const juce::String& name)
{
    if (windowLayoutMode)
        config().windowLayoutPresets.entries[(size_t)index].name = name.toStdString();
    else
        config().customViewPresets[(size_t)index].name = name;
}

void PresetTab::eraseStored (int index)
{
    if (windowLayoutMode)
    {
        auto& list = config().windowLayoutPresets.entries;
        list.erase (list.begin() + index);
    }
    else
    {
        auto& list = config().customViewPresets;
        list.erase (list.begin() + index);
    }
}

void PresetTab::moveStored (int from, int to)
{
    if (windowLayoutMode)
        moveEntry (config().windowLayoutPresets.entries, from, to);
    else
        moveEntry (config().customViewPresets, from, to);
}

void PresetTab::presetsChanged()
{
    // Only posts a message: the rows are rebuilt later, so a row whose callback led here is not
    // deleted while that callback still runs.
    if (broadcasterOwner != nullptr)
        broadcaster->sendChangeMessage();
    if (windowLayoutMode)
        if (auto* application = AppState::getInstance()->application)
            application->menuItemsChanged();
}

//==============================================================================
void PresetTab::buttonClicked (juce::Button* button)
{
    if (button == &deleteButton)
    {
        // Asked again here although the button is disabled without a selection, so no confirmation
        // appears for nothing.
        if (!selection.isEmpty())
            showDeleteConfirmationDialog();
    }
    else if (button == &saveButton)
        saveNew();
    else if (button == replaceButton.get())
    {
        if (selection.size() == 1)
            showReplaceConfirmationDialog();
    }
    else if (button == dismissButton.get())
    {
        if (onClose)
            onClose();
    }
}

void PresetTab::showDeleteConfirmationDialog()
{
    confirm (juce::translate ("Delete Selected Presets"),
             juce::translate ("Are you sure you want to delete the selected presets?"), &PresetTab::deleteSelected);
}

void PresetTab::showReplaceConfirmationDialog()
{
    confirm (juce::translate ("Replace Selected Preset"),
             juce::translate ("Are you sure you want to replace the selected preset?"), &PresetTab::replaceSelected);
}

void PresetTab::confirm (const juce::String& title, const juce::String& message, void (PresetTab::*onYes)())
{
    AlertBoxes::showOkCancel (juce::MessageBoxIconType::InfoIcon, title, message, juce::translate ("Yes"),
                              juce::translate ("No"), this,
                              [safe = juce::Component::SafePointer<PresetTab> (this), onYes] (int result)
                              {
                                  // The answer comes later, when the list may be gone; the
                                  // SafePointer is null then and the answer is dropped. If the
                                  // list was merely rebuilt meanwhile, its selection is empty and
                                  // both actions do nothing.
                                  if (safe != nullptr && result == 1)
                                      (safe.getComponent()->*onYes)();
                              });
}

void PresetTab::deleteSelected()
{
    // A copy, because selection keeps the order of clicking, and its last element is the anchor of
    // a shift-click.
    auto doomed = selection;
    doomed.sort();
    // From the highest index down, so the lower ones still address their presets.
    // An index whose preset has gone or moved since the list was shown is skipped.
    bool changed = false;
    // With 1 and 3 selected in A B C D, erasing 3 and then 1 leaves A C. Going upwards, erasing 1
    // would shift D to index 2, and index 3 would miss it.
    for (int i = doomed.size(); --i >= 0;)
    {
        const int index = doomed[i];
        if (!isCurrent (index))
            continue;
        eraseStored (index);
        // Keeps names in step with the stored list until the rows are rebuilt, so that isCurrent
        // still compares like with like.
        names.remove (index);
        changed = true;
    }
    // Done even when nothing was erased; the selected indices may no longer fit the presets.
    clearSelection();
    if (changed)
        presetsChanged();
}

void PresetTab::replaceSelected()
{
    // The confirmation box may have been open for a while, so the conditions that enabled the
    // button are tested again.
    if (!windowLayoutMode || selection.size() != 1 || !isCurrent (selection.getFirst()))
        return;
    // In place at the selected row: two presets may share the name, so replacing
    // by name could overwrite another one.
    auto& settings = config();
    // The capture has to precede the assignment, which takes its layout from currentWindowLayout.
    // The preset's name and place stay as they are, so no list needs new rows.
    settings.captureLiveWindowLayout();
    settings.windowLayoutPresets.entries[(size_t)selection.getFirst()].layout = settings.currentWindowLayout;
}

void PresetTab::saveNew()
{
    const auto name = juce::translate ("New Preset");
    auto& settings = config();
    if (windowLayoutMode)
    {
        // The name added is the one the call returns, not the one asked for, so that the list
        // shows what was stored. Its row appears with the rebuild that presetsChanged posts.
        names.add (juce::String::fromUTF8 (settings.saveCurrentWindowLayout (name.toStdString(), true).c_str()));
    }
    else
    {
        // Always the main window's Custom tab, whichever view this list was opened for.
        auto* main = AppState::getInstance()->mainComponent;
        if (main == nullptr || main->customLayoutView == nullptr)
            return;
        names.add (settings.saveCustomLayoutPreset (name, main->customLayoutView->computeState(), true));
    }
    presetsChanged();
}

void PresetTab::switchTo (int index)
{
    if (!isCurrent (index))
        return;
    if (windowLayoutMode)
    {
        if (auto* main = AppState::getInstance()->mainComponent)
            main->loadWindowLayout (index);
    }
    else if (view != nullptr)
    {
        // A copy: restoring builds pages, which may run code that edits the list.
        const auto state = config().customViewPresets[(size_t)index].state;
        view->restoreState (state);
    }
    // Reached for a current preset even if there was no main component or view to apply it to. A
    // stale index has returned above and leaves the list open.
    if (onClose)
        onClose();
}

void PresetTab::rename (int index)
{
    // The label already shows the new text, while names still holds the old one; that old name is
    // what isCurrent compares. If the stored list has changed since, the new text is not stored.
    if (!juce::isPositiveAndBelow (index, rows.size()) || !isCurrent (index))
        return;
    // Names need not be unique.
    const auto name = rows[index]->nameLabel.getText();
    setStoredName (index, name);
    // Without this, the next action on the row before the rebuild would find a different stored
    // name and be ignored.
    names.set (index, name);
    presetsChanged();
}

//==============================================================================
bool PresetTab::isToggleClick (const juce::ModifierKeys& mods) noexcept
{
    return mods.isAltDown() || mods.isCtrlDown();
}

void PresetTab::mouseDown (const juce::MouseEvent& e)
{
    // The row itself, or its name (an open name editor included); a press on a
    // row's handle or button, or outside the rows, clears the selection.
    LayoutPresetComponent* row = nullptr;
    // Walks up from the component that was pressed, since events from a row's children arrive here
    // too. A button is met before the row that holds it and ends the walk with row still null,
    // whereas a press on the label passes on up to its row.
    for (auto* c = e.originalComponent; c != nullptr && c != this; c = c->getParentComponent())
    {
        if (auto* r = dynamic_cast<LayoutPresetComponent*> (c))
        {
            row = r;
            break;
        }
        if (dynamic_cast<juce::Button*> (c) != nullptr)
            break;
    }
    if (row == nullptr || !rows.contains (row))
    {
        clearSelection();
        return;
    }
    handleSelection (row->getComponentID().getIntValue(), e.mods.isShiftDown(), isToggleClick (e.mods));
}

void PresetTab::handleSelection (int index, bool shift, bool toggle)
{
    if (!juce::isPositiveAndBelow (index, rows.size()))
        return;

    // The range runs from the row added last and is joined to what is already selected. With 1
    // selected, shift-clicking 3 gives 1, 2, 3. Rows are added in ascending order, so from 5 a
    // shift-click on 2 gives 5, 2, 3, 4, and the next range starts at 4. With nothing selected,
    // shift has no effect and the branches below decide.
    if (shift && !selection.isEmpty())
    {
        const int last = selection.getLast();
        for (int i = juce::jmin (last, index); i <= juce::jmax (last, index); ++i)
            if (juce::isPositiveAndBelow (i, rows.size()))
            {
                rows[i]->setSelected (true);
                selection.addIfNotAlreadyThere (i);
            }
    }
    else if (toggle)
    {
        // The row's highlight and its entry in selection must change together: the highlight
        // decides the toggle, the entry decides what the buttons act on.
        if (rows[index]->isSelected())
        {
            rows[index]->setSelected (false);
            selection.removeAllInstancesOf (index);
        }
        else
        {
            rows[index]->setSelected (true);
            selection.addIfNotAlreadyThere (index);
        }
    }
    else
    {
        for (auto* row : rows)
            row->setSelected (false);
        selection.clearQuick();
        rows[index]->setSelected (true);
        selection.add (index);
    }
    updateButtons();
}

void PresetTab::clearSelection()
{
    for (auto* row : rows)
        row->setSelected (false);
    selection.clear();
    updateButtons();
}

void PresetTab::updateButtons()
{
    deleteButton.setEnabled (!selection.isEmpty());
    // Replacing needs exactly one target, while deleting takes any number.
    if (replaceButton != nullptr)
        replaceButton->setEnabled (selection.size() == 1);
}

//==============================================================================
void PresetTab::mouseDrag (const juce::MouseEvent& e)
{
    auto* handle = e.originalComponent;
    // The listener gets drags from the whole row; only those that began on the handle move it.
    if (handle == nullptr || !handle->getComponentID().equalsIgnoreCase (LayoutPresetComponent::dragHandleId))
        return;
    auto* row = dynamic_cast<LayoutPresetComponent*> (handle->getParentComponent());
    // Drag events keep coming while the mouse moves, so a drag already under way must not be
    // started again.
    if (row == nullptr || !rows.contains (row) || isDragAndDropActive())
        return;
    // The description is the row's index as an int, which itemDropped checks for. The empty image
    // lets JUCE draw the row itself, and false keeps the drag inside this window.
    startDragging (juce::var (row->getIndex()), row, juce::ScaledImage(), false);
}

bool PresetTab::isInterestedInDragSource (const SourceDetails&)
{
    // Every drag is accepted here; itemDropped sorts out the ones that do not belong.
    return true;
}

int PresetTab::nearestRowTo (int y) const
{
    int nearest = -1;
    int distance = 100000;
    for (int i = 0; i < rows.size(); ++i)
    {
        const auto bounds = rows[i]->getBounds();
        // Full rows have their centres at 22, 66, 110 and so on. For y = 44 the first two are both
        // 22 away, and the strict comparison below keeps row 0.
        const int d = std::abs (bounds.getY() + bounds.getHeight() / 2 - y);
        if (d < distance)
        {
            distance = d;
            nearest = i;
        }
    }
    return nearest;
}

void PresetTab::itemDropped (const SourceDetails& details)
{
    // Only a row of this list that is still there: a list rebuilt during the drag
    // has deleted its source, and a drag from another list carries another kind.
    auto* sourceRow = dynamic_cast<LayoutPresetComponent*> (details.sourceComponent.get());
    if (sourceRow == nullptr || !rows.contains (sourceRow) || !details.description.isInt())
        return;
    const int source = (int)details.description;
    // The drop position is relative to the tab, and converting it to content takes the scrolling
    // into account. With the viewport at y = 6 and scrolled by 88, a drop at 40 is 122 in content,
    // nearest to row 2.
    const int target = nearestRowTo (content.getLocalPoint (this, details.localPosition).y);
    // Both ends are tested, because the move is made by index in the stored list, which may have
    // changed since the rows were built.
    if (target < 0 || target == source || !isCurrent (source) || !isCurrent (target))
        return;

    moveStored (source, target);
    // The same move as in the stored list: the entry takes the target's index and those in between
    // shift by one. The two lists therefore still agree before the rows are rebuilt.
    names.move (source, target);
    presetsChanged();
}
