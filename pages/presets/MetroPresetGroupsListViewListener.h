#pragma once

class MetroPresetGroupsListView;

/** What the group list reports to the browser that holds it. */
class MetroPresetGroupsListViewListener
{
public:
    virtual ~MetroPresetGroupsListViewListener() = default;
    /** The group is to be opened in the group editor: the current group was tapped,
        a group was copied or moved. */
    virtual void metroPresetGroupsListViewEditGroup (MetroPresetGroupsListView*, int groupIndex) = 0;
    virtual void metroPresetGroupsListViewDeleteGroup (MetroPresetGroupsListView*, int groupIndex) {}
    /** The group became current: another group was tapped, or a group was added,
        merged or deleted. */
    virtual void metroPresetGroupsListViewSelectGroup (MetroPresetGroupsListView*, int groupIndex) = 0;
    virtual void metroPresetGroupListViewUpdated (int) {}
};
