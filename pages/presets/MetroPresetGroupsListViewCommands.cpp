// The group list's commands: new, copy, merge, delete, selection, import, export,
// and the rows' reports.
#include "controller/ActionBridge.h"
#include "model/RecordLimits.h"
#include "model/WholeFileWriter.h"
#include "pages/presets/MetroPresetGroupsListView.h"
#include "state/AppState.h"

#include <algorithm>

namespace
{
// Carries out the list's commands directly on the settings' group vector and brings rows, engine
// and listeners into line afterwards. New, copied and merged groups are appended and go through
// appendedGroup; deletions go through groupsRemoved, which moves the current and selected indices
// to the new numbering. The bridge may be null, so it is checked before use. The selection lives
// both in selectedGroups and in the rows' flags, and the commands here keep the two equal.
MVConfig& config()
{
    return AppState::getInstance()->config;
}

ActionBridge* bridge()
{
    return AppState::getInstance()->actionBridge;
}

// Checks against the settings rather than the rows, whose number may differ until the next
// updateGroups.
bool isGroupIndex (int index)
{
    return index >= 0 && index < (int)config().metronomeGroups.size();
}
} // namespace

// The browser points its group editor at the group and, from groupListMode, moves on to
// groupEditorMode.
void MetroPresetGroupsListView::callEditGroup (int index)
{
    listeners.call ([this, index] (MetroPresetGroupsListViewListener& l)
                    { l.metroPresetGroupsListViewEditGroup (this, index); });
}

// The browser acts on this report only in wideMode, where list and editors work side by side.
void MetroPresetGroupsListView::callSelectGroup (int index)
{
    listeners.call ([this, index] (MetroPresetGroupsListViewListener& l)
                    { l.metroPresetGroupsListViewSelectGroup (this, index); });
}

//==============================================================================
void MetroPresetGroupsListView::buttonClicked (juce::Button* b)
{
    if (b == &addGroupButton)
        addGroupPressed();
    else if (b == &copyButton)
        copyGroupPressed();
    else if (b == &mergeButton)
        mergeSelectedPressed();
    else if (b == &deleteButton)
        deleteSelectedPressed();
    else if (b == &selectAllButton)
        selectAllPressed (selectAllButton.getToggleState());
    else if (b == &editToggle)
        setEditmode (editToggle.getToggleState());
    else if (b == &importButton)
        importPressed();
    else if (b == &shareButton)
        shareSelected();
}

void MetroPresetGroupsListView::appendedGroup (int index, bool openIt)
{
    // The new row has to exist and be laid out before it can be scrolled into view.
    updateGroups();
    resized();
    ensureRowIsVisible (index);
    if (auto* b = bridge())
    {
        b->setCurrentMetronomeGroup (index);
        b->updatedMetronomePresetGroups();
    }
    if (openIt)
        callEditGroup (index);
    else
        callSelectGroup (index);
    // The rows were refreshed before the current group changed and before the listeners ran, so
    // they are refreshed once more.
    updateGroups();
    resized();
}

void MetroPresetGroupsListView::addGroupPressed()
{
    auto& c = config();
    const int last = (int)c.metronomeGroups.size();
    // The name is chosen while only the older groups are in the list, so the new group cannot
    // clash with itself.
    const auto name = c.getUniqueMetronomeGroupName (TRANS ("New Group"));
    // The insertion may move the list: pointers are taken after it.
    c.insertMetronomeGroup (last);
    // A copy by value. The reference to the added group stays good below, since nothing more is
    // inserted.
    const auto current = *c.getCurrentMetronomeGroup();
    auto& added = c.metronomeGroups[(size_t)last];
    added.name = name;
    added.accent_allowed = current.accent_allowed;
    added.eighth_equals_eighth = current.eighth_equals_eighth;
    added.countIn = current.countIn;
    added.countin_type = current.countin_type;
    added.do_countin = current.do_countin;
    added.samplesetName = current.samplesetName;
    // The working meter as the one preset (a custom meter needs its beat count and
    // bar length as well to be the same meter).
    added.presets.assign (1, ActionBridge::presetFromWorkingFields (c));
    added.presets.front().recomputeTotalBarBeatCount();
    added.recomputeBarNumbers();

    selectedIndex = last;
    appendedGroup (last, false);
}

void MetroPresetGroupsListView::copyGroupPressed()
{
    auto& c = config();
    const int last = (int)c.metronomeGroups.size();
    // Inserted first as a placeholder at the end, then overwritten whole by the copy of the
    // current group.
    c.insertMetronomeGroup (last);
    auto copy = *c.getCurrentMetronomeGroup();
    copy.name = copy.name + " " + TRANS ("Copy");
    c.metronomeGroups[(size_t)last] = copy;

    selectedIndex = last;
    appendedGroup (last, true);
}

void MetroPresetGroupsListView::mergeSelectedPressed()
{
    auto& c = config();
    // This is both the index of the merged group and the bound for its sources, so the merged
    // group can't take itself in.
    const int last = (int)c.metronomeGroups.size();
    c.insertMetronomeGroup (last);
    auto& merged = c.metronomeGroups[(size_t)last];
    bool first = true;
    // The order of selection decides the result: tapping B and then A gives the name "B + A" with
    // B's presets in front, whereas select all follows the row order.
    for (const int index : selectedGroups)
    {
        if (index < 0 || index >= last)
            continue;
        const auto& source = c.metronomeGroups[(size_t)index];
        if (first)
        {
            // The first group is taken over whole, settings included; later ones add only their
            // name and presets.
            merged = source;
            first = false;
        }
        else
        {
            merged.name = merged.name + " + " + source.name;
            // The preset reader keeps no more than this: a longer group would lose
            // its tail at the next start.
            for (const auto& p : source.presets)
                if ((int)merged.presets.size() < RecordLimits::maxPresetsPerGroup)
                    merged.presets.push_back (p);
        }
        merged.recomputeBarNumbers();
    }
    // The loop limits only what is appended. A first group that is already over the limit came in
    // whole and is cut here.
    if ((int)merged.presets.size() > RecordLimits::maxPresetsPerGroup)
        merged.presets.resize ((size_t)RecordLimits::maxPresetsPerGroup);
    for (auto& p : merged.presets)
        p.tempo_adjust_ratio = 1.0;
    appendedGroup (last, false);
}

//==============================================================================
void MetroPresetGroupsListView::deleteSelectedPressed()
{
    int count = 0;
    for (auto* row : rows)
        count += row->selected ? 1 : 0;
    juce::Array<GenericItemChooserItem> items;
    items.add (GenericItemChooserItem (TRANS ("Delete") + " " + juce::String (count) + " " +
                                       (count < 2 ? TRANS ("Group") : TRANS ("Groups"))));
    // The list is passed as parent, and the button's area is given in the list's coordinates.
    // Nothing is deleted until the item is picked and genericItemChooserSelected runs.
    GenericItemChooser::launchPopupChooser (items, getLocalArea (&deleteButton, deleteButton.getLocalBounds()), this,
                                            this, deleteChooserId, -1, 0);
}

void MetroPresetGroupsListView::genericItemChooserSelected (GenericItemChooser* chooser, int)
{
    // The chooser has a single item, so its tag is what identifies the request and the index is
    // ignored.
    if (chooser == nullptr || chooser->tag != deleteChooserId)
        return;
    if (auto* box = chooser->findParentComponentOfClass<juce::CallOutBox>())
        box->dismiss();
    deleteSelectedGroups();
}

void MetroPresetGroupsListView::deleteSelectedGroups()
{
    // Read before any removal, because groupsRemoved expects the index in the old numbering.
    const int previousCurrent = config().current_met_group;
    std::vector<int> removed;
    // Highest first, so the lower indices still name their groups.
    for (int i = rows.size(); --i >= 0;)
        if (rows[i]->selected)
        {
            config().removeMetronomeGroup (rows[i]->groupIndex);
            // Rows are reused by position, so a flag left set would mark the group that moves up
            // into this place.
            rows[i]->selected = false;
            // Inserting at the front turns the descending loop into an ascending list: removing 4
            // and then 1 gives { 1, 4 }.
            removed.insert (removed.begin(), rows[i]->groupIndex);
        }
    // Every selected group is gone: the selection is empty.
    selectedGroups.clear();
    groupsRemoved (removed, previousCurrent);
    updateSelectionControls();
    updateGroups();
    resized();
    // Reported last, when selectedIndex and the rows already match the shortened list.
    callSelectGroup (selectedIndex);
}

void MetroPresetGroupsListView::groupsRemoved (const std::vector<int>& removed, int previousCurrent)
{
    if (removed.empty())
        return;
    const int count = (int)config().metronomeGroups.size();
    // Maps an old index to the new one, or to -1 if its group was removed. With { 1, 4 } removed
    // from six groups, 5 becomes 3, because two removed indices lie below it.
    auto follow = [&removed] (int index) -> int
    {
        if (std::find (removed.begin(), removed.end(), index) != removed.end())
            return -1;
        return index - (int)std::count_if (removed.begin(), removed.end(), [index] (int r) { return r < index; });
    };
    // count is the size after the removal, so adding the removed ones gives the old range.
    const bool wasValid = previousCurrent >= 0 && previousCurrent < count + (int)removed.size();
    const int current = wasValid ? follow (previousCurrent) : -1;
    if (current >= 0 && current < count)
        config().current_met_group = current; // the engine plays this group already
    else
    {
        // The current group went: the one now at its place (or the last) takes over.
        const int next = juce::jlimit (0, juce::jmax (0, count - 1),
                                       previousCurrent - (int)std::count_if (removed.begin(), removed.end(),
                                                                             [previousCurrent] (int r)
                                                                             { return r < previousCurrent; }));
        if (auto* b = bridge())
            b->setCurrentMetronomeGroup (next);
        else
            config().current_met_group = next;
    }
    // Worked out after the current group is settled, as that is the fallback when the selected
    // group went or none was selected.
    const int followed = selectedIndex >= 0 ? follow (selectedIndex) : -1;
    selectedIndex = followed >= 0 && followed < count ? followed : config().current_met_group;
}

//==============================================================================
void MetroPresetGroupsListView::updateSelectionControls()
{
    // Counts selectedGroups, so that list must be up to date before this call. One group enables
    // share and delete; merge is shown at full strength from two.
    const int n = (int)selectedGroups.size();
    if (n > 0)
        selectHintLabel.setText (juce::String (n) + " " + (n == 1 ? TRANS ("group") : TRANS ("groups")) + " " +
                                     TRANS ("selected"),
                                 juce::dontSendNotification);
    else
        selectHintLabel.setText (TRANS ("Select group(s)"), juce::dontSendNotification);
    shareButton.setEnabled (n > 0);
    deleteButton.setEnabled (n > 0);
    mergeButton.setAlpha (n >= 2 ? 1.0f : dimmedAlpha);
}

void MetroPresetGroupsListView::selectAllPressed (bool all)
{
    // Set here as well, so that a call that does not come from the button leaves it showing the
    // right state.
    selectAllButton.setToggleState (all, juce::dontSendNotification);
    // Cleared first, so groups that were already selected are not listed twice.
    selectedGroups.clear();
    for (auto* row : rows)
    {
        row->selected = all;
        row->updateState();
        if (all)
            selectedGroups.push_back (row->groupIndex);
    }
    updateSelectionControls();
    resized();
}

void MetroPresetGroupsListView::importPressed()
{
    // Only hands over the file patterns; no group is added and no row refreshed here.
    if (auto* b = bridge())
        b->browseForFileToImport (importWildcard);
}

void MetroPresetGroupsListView::shareSelected()
{
    const auto exportPath = AppState::getInstance()->exportFolderPath;
    // An empty or relative path ends the export here, since juce::File needs an absolute one.
    if (!juce::File::isAbsolutePath (exportPath))
        return;
    const auto folder = juce::File (exportPath).getChildFile ("metgroups");
    if (!folder.isDirectory() && !folder.createDirectory())
        return;

    juce::StringArray files;
    for (auto* row : rows)
    {
        if (!row->selected || !isGroupIndex (row->groupIndex))
            continue;
        const auto& group = config().metronomeGroups[(size_t)row->groupIndex];
        // Characters that file names may not contain are dropped from the group name. Names can
        // become equal that way, and the path is then listed once.
        const auto file = folder.getChildFile (juce::File::createLegalFileName (group.name + exportExtension));
        // A file that cannot be written whole is left out; an earlier one of that
        // name stays as it was.
        if (WholeFileWriter::writeXml (*group.getState(), file))
            files.addIfNotAlreadyThere (file.getFullPathName());
    }
    // If no file could be written, the share request is left out altogether.
    if (!files.isEmpty())
        if (auto* b = bridge())
            b->shareFiles (files, "Metronome");
}

//==============================================================================
void MetroPresetGroupsListView::metroPresetGroupRowSelected (MetroPresetGroupRow* row)
{
    const int index = row->groupIndex;
    if (selectionMode)
    {
        // The row's flag and the index list change together; appending keeps selectedGroups in the
        // order of the taps, which merging relies on.
        row->selected = !row->selected;
        row->updateState();
        if (row->selected)
            selectedGroups.push_back (index);
        else if (auto it = std::find (selectedGroups.begin(), selectedGroups.end(), index); it != selectedGroups.end())
            selectedGroups.erase (it);
        updateSelectionControls();
    }
    else if (index == config().current_met_group)
    {
        // A tap on the group that is already current opens it. A tap on another one first makes it
        // current, so from there a second tap opens it.
        selectedIndex = index;
        callEditGroup (index);
    }
    else
    {
        if (auto* b = bridge())
            b->setCurrentMetronomeGroup (index);
        callSelectGroup (index);
    }
    updateGroups();
    resized();
    repaint();
}

void MetroPresetGroupsListView::metroPresetGroupRowEditSelected (MetroPresetGroupRow* row)
{
    // Opens the group without making it the current one.
    callEditGroup (row->groupIndex);
}

void MetroPresetGroupsListView::metroPresetGroupRowDeleted (MetroPresetGroupRow* row)
{
    // The row has removed its group already; current_met_group still names the
    // group that was current before.
    groupsRemoved ({ row->groupIndex }, config().current_met_group);
    // This may retire the very row that is reporting. It lives on in retiredRows until the message
    // loop runs again, so the call can return into it.
    updateGroups();
    resized();
    repaint();
    callSelectGroup (selectedIndex);
}

void MetroPresetGroupsListView::metroPresetGroupRowRefreshAll (MetroPresetGroupRow*)
{
    updateGroups();
    resized();
}

void MetroPresetGroupsListView::metroPresetGroupRowDraggingOffset (MetroPresetGroupRow*, int index, float offset)
{
    if (index < 0 || index >= rows.size())
        return;
    auto& row = *rows[index];
    // offset is counted in rows: index 2 with 0.5 gives 52 * 2.5 + 1 = 131, and an offset of 0
    // gives the row's resting place at 105. The lower bound of 1 stops the row at the top of the
    // list.
    const int y = juce::jmax (1, juce::roundToInt ((float)(row.getHeight() + 2) * ((float)index + offset) + 1.0f));
    row.setTopLeftPosition (row.getX(), y);
    // false brings the row to the front without taking the keyboard focus.
    row.toFront (false);
    // Scrolls along when the dragged row leaves the visible area.
    ensureRowIsVisible (index);
}

void MetroPresetGroupsListView::metroPresetGroupRowMoved (MetroPresetGroupRow*, int from, int to)
{
    // from has to name a row as well as a group, while to only needs a group.
    if (from < 0 || from >= rows.size() || !isGroupIndex (from) || !isGroupIndex (to))
        return;
    auto& groups = config().metronomeGroups;
    // The two groups change places and those between them stay: moving 2 to 3 turns A B C D into A
    // B D C.
    std::swap (groups[(size_t)from], groups[(size_t)to]);
    const int rebuilds = to != lastMoveTarget ? 2 : 1;
    lastMoveTarget = to;
    for (int i = 0; i < rebuilds; ++i)
    {
        // Rows are bound by position, so the swap shows only after they have been refreshed.
        updateGroups();
        resized();
    }
    updateLayout();
    if (auto* b = bridge())
        b->updateMetronomeViews();
    config().current_met_group = to;
    callEditGroup (to);
}
