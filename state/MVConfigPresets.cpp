// The preset collections the settings hold: metronome preset groups with the
// basic-mode group and the two assistant presets, and the exercise collections
// with the current exercise; their lookups, factory lists and file elements.
#include "model/RecordXml.h"
#include "state/MVConfig.h"
#include "state/SettingsFile.h"
#include "state/SettingsText.h"

namespace
{
// These names are used by both the reader and the writer below, so renaming one makes files
// already saved lose that part on loading.
constexpr const char* metronomePresetsRoot = "MVMetronomePresets";
constexpr const char* groupsChild = "MetroPresetGroups";
constexpr const char* basicGroupChild = "BasicMetroPresetGroups";
constexpr const char* automateChild = "AutomateMetroPreset";
constexpr const char* basicAutomateChild = "BasicAutomateMetroPreset";
constexpr const char* currentMetGroupKey = "current_met_group";

constexpr const char* dronePresetsRoot = "MVDroneSequencePresets";
constexpr const char* droneGroupsChild = "DroneSequencePresetGroups";
constexpr const char* currentSeqGroupKey = "current_seq_group";

constexpr const char* factoryGroupName = "Default";
// NEEDS_TRANS only marks the literal for the translation files; getImportedDroneSeqGroup
// translates it at run time.
constexpr const char* importedExercisesName = NEEDS_TRANS ("Imported Exercises");

template <typename Group>
bool inRange (const std::vector<Group>& groups, int index)
{
    // The cast to int keeps a negative index from being compared as a huge unsigned number; with
    // an empty list no index passes.
    return index >= 0 && index < static_cast<int> (groups.size());
}

/** The group at index, or the first; restoreFactory fills an empty list first. */
template <typename Group, typename Restore>
Group* groupAt (std::vector<Group>& groups, int index, Restore restoreFactory)
{
    // restoreFactory must leave at least one group, because the next line takes element 0 without
    // a further check.
    if (groups.empty())
        restoreFactory();
    // With three groups, index 3 or -1 yields group 0. The pointer leads into the vector, so it
    // holds only until groups are inserted, removed or reloaded.
    return &groups[inRange (groups, index) ? static_cast<size_t> (index) : 0];
}

/** The group at current, which becomes 0 when it names none. */
template <typename Group, typename Restore>
Group* currentGroup (std::vector<Group>& groups, int& current, Restore restoreFactory)
{
    // This comes before the index check because it may fill an empty list; the check then measures
    // current against the final count.
    auto* group = groupAt (groups, current, restoreFactory);
    if (!inRange (groups, current))
        current = 0;
    return group;
}

/** name when no group has it, else name + " (n)" for the smallest n from 1 up that none has. */
template <typename Group>
juce::String uniqueGroupName (const std::vector<Group>& groups, const juce::String& name)
{
    auto taken = [&groups] (const juce::String& candidate)
    { return std::any_of (groups.begin(), groups.end(), [&] (const Group& g) { return g.name == candidate; }); };
    if (!taken (name))
        return name;
    // The loop ends because a finite list can take only so many names. With "Default" and "Default
    // (1)" present, "Default" gives "Default (2)", while "Default (1)" gives "Default (1) (1)".
    for (int n = 1;; ++n)
        if (auto candidate = name + " (" + juce::String (n) + ")"; !taken (candidate))
            return candidate;
}

/** Inserts a new group at min(index, count), a negative index counting as 0. */
template <typename Group>
Group* insertGroup (std::vector<Group>& groups, int index)
{
    // With three groups, index 7 becomes 3, which appends, and -2 becomes 0.
    const auto position = static_cast<size_t> (juce::jlimit (0, static_cast<int> (groups.size()), index));
    // Inserting shifts or reallocates the elements, so group pointers obtained earlier must be
    // fetched again.
    return &*groups.insert (groups.begin() + static_cast<std::ptrdiff_t> (position), Group());
}

/** Replaces the groups by those children of the list element that read as a group. */
template <typename Group>
void readGroups (std::vector<Group>& groups, const juce::XmlElement& list)
{
    // An empty list element therefore leaves no groups at all; callers or later lookups bring back
    // the factory list.
    groups.clear();
    for (const auto* child : list.getChildIterator())
    {
        // A fresh group for each child means a rejected one leaves nothing behind; the groups
        // after it move down one index.
        Group group;
        if (group.setState (*child))
            groups.push_back (std::move (group));
    }
}

template <typename Group>
void writeGroups (const std::vector<Group>& groups, juce::XmlElement& root, const char* listName)
{
    RecordXml::ChildList children;
    for (const auto& group : groups)
        children.push_back (group.getState());
    // The list element is written even when there are no groups, so reading it back empties the
    // list instead of keeping the old one.
    RecordXml::attachChildren (*root.createNewChildElement (listName), children);
}

/** The record inside a wrapper child such as "AutomateMetroPreset". */
template <typename Record>
void readWrapped (Record& record, const juce::XmlElement& root, const char* wrapperName)
{
    // Both levels must be present; otherwise the record keeps its current values. The result of
    // setState is not passed on.
    if (const auto* wrapper = root.getChildByName (wrapperName))
        if (const auto* inner = wrapper->getChildByName (Record::elementName))
            record.setState (*inner);
}

/** The first direct child of that name in any letter case, as older files vary. */
const juce::XmlElement* childIgnoringCase (const juce::XmlElement& parent, const char* name)
{
    for (const auto* child : parent.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (name))
            return child;
    return nullptr;
}

template <typename Record>
void writeWrapped (const Record& record, juce::XmlElement& root, const char* wrapperName)
{
    // release() hands the new element to its parent, which deletes it along with the tree.
    root.createNewChildElement (wrapperName)->addChildElement (record.getState().release());
}
} // namespace

//==============================================================================
void MVConfig::resetToFactoryMetronomePresets()
{
    // Only the list and its index are reset; the basic group and the two assistant presets keep
    // their contents.
    metronomeGroups.clear();
    auto& group = metronomeGroups.emplace_back();
    group.name = factoryGroupName;
    group.presets.emplace_back (203, 104);
    group.recomputeBarNumbers();
    current_met_group = 0;
}

void MVConfig::resetToFactoryDroneSequencePresets()
{
    droneSeqGroups.clear();
    // Unlike the metronome's factory group, this one gets a name and no presets here.
    droneSeqGroups.emplace_back().name = factoryGroupName;
    current_seq_group = 0;
}

MetronomePresetGroup* MVConfig::getCurrentMetronomeGroup()
{
    // Basic mode bypasses the list, so current_met_group is neither used nor corrected until the
    // mode is left.
    if (use_basic_met)
        return &basicMetronomeGroup;
    return currentGroup (metronomeGroups, current_met_group, [this] { resetToFactoryMetronomePresets(); });
}

MetronomePresetGroup* MVConfig::getMetronomeGroup (int index)
{
    // -1 stands for the basic group only in basic mode; otherwise it falls through to the first
    // listed group. Indexes from 0 up reach the list in either mode.
    if (index == -1 && use_basic_met)
        return &basicMetronomeGroup;
    return groupAt (metronomeGroups, index, [this] { resetToFactoryMetronomePresets(); });
}

MetronomePresetGroup* MVConfig::insertMetronomeGroup (int index)
{
    return insertGroup (metronomeGroups, index);
}

void MVConfig::removeMetronomeGroup (int index)
{
    // current_met_group is not adjusted here. With three groups and current 2, removing group 0
    // leaves two, and getCurrentMetronomeGroup then falls back to 0. Removing the last group
    // leaves an empty list, which the next lookup refills.
    if (inRange (metronomeGroups, index))
        metronomeGroups.erase (metronomeGroups.begin() + index);
}

juce::String MVConfig::getUniqueMetronomeGroupName (const juce::String& name) const
{
    return uniqueGroupName (metronomeGroups, name);
}

MetronomePreset& MVConfig::getActiveAutomatePreset()
{
    return use_basic_met ? basicAutomateMetroPreset : automateMetroPreset;
}

DroneSequencePresetGroup* MVConfig::getDroneSeqGroup (int index)
{
    return groupAt (droneSeqGroups, index, [this] { resetToFactoryDroneSequencePresets(); });
}

DroneSequencePresetGroup* MVConfig::getCurrentDroneSeqGroup()
{
    return currentGroup (droneSeqGroups, current_seq_group, [this] { resetToFactoryDroneSequencePresets(); });
}

DroneSequencePresetGroup* MVConfig::insertDroneSeqGroup (int index)
{
    return insertGroup (droneSeqGroups, index);
}

juce::String MVConfig::getUniqueDroneSeqGroupName (const juce::String& name) const
{
    return uniqueGroupName (droneSeqGroups, name);
}

DroneSequencePresetGroup* MVConfig::getImportedDroneSeqGroup()
{
    // The group is found by its name in the language now active, so a different translation of
    // that name leads to a separate group.
    const auto name = juce::translate (importedExercisesName);
    for (auto& group : droneSeqGroups)
        if (group.name == name)
            return &group;
    // Appending keeps the indexes of existing groups, and so current_seq_group, unchanged.
    auto& created = droneSeqGroups.emplace_back();
    created.name = name;
    return &created;
}

//==============================================================================
bool MVConfig::loadMetronomePresets (const std::string& path)
{
    const auto pathText = juce::String::fromUTF8 (path.c_str());
    // Checked first because juce::File expects an absolute path and asserts on a relative one in
    // debug builds.
    if (!juce::File::isAbsolutePath (pathText))
        return false;
    const auto root = SettingsFile::read (juce::File (pathText));
    if (root == nullptr)
        return false;
    return setMetronomePresetsState (*root);
}

bool MVConfig::setMetronomePresetsState (const juce::XmlElement& root)
{
    if (root.getTagName() != metronomePresetsRoot)
        return false;

    // The index is stored without a range check; getCurrentMetronomeGroup corrects it on use.
    SettingsText::readAttribute (root, currentMetGroupKey, current_met_group);
    if (const auto* groups = root.getChildByName (groupsChild))
        readGroups (metronomeGroups, *groups);
    readWrapped (basicMetronomeGroup, root, basicGroupChild);
    readWrapped (automateMetroPreset, root, automateChild);
    readWrapped (basicAutomateMetroPreset, root, basicAutomateChild);
    return true;
}

std::unique_ptr<juce::XmlElement> MVConfig::getMetronomePresetsState() const
{
    auto root = std::make_unique<juce::XmlElement> (metronomePresetsRoot);
    root->setAttribute (currentMetGroupKey, SettingsText::formatInt (current_met_group));
    writeGroups (metronomeGroups, *root, groupsChild);
    writeWrapped (basicMetronomeGroup, *root, basicGroupChild);
    writeWrapped (automateMetroPreset, *root, automateChild);
    writeWrapped (basicAutomateMetroPreset, *root, basicAutomateChild);
    return root;
}

bool MVConfig::setDroneSequencePresetsState (const juce::XmlElement& root)
{
    if (root.getTagName() != dronePresetsRoot)
        return false;

    if (const auto* groups = childIgnoringCase (root, droneGroupsChild)) // later children of that name are ignored
        readGroups (droneSeqGroups, *groups);
    // Runs before the index is read, since the reset sets current_seq_group to 0 and the range
    // check needs the final list.
    if (droneSeqGroups.empty())
        resetToFactoryDroneSequencePresets();

    // Starting from the present index keeps it when the attribute is missing. A stored 4 with two
    // groups becomes 0.
    int index = current_seq_group;
    SettingsText::readAttribute (root, currentSeqGroupKey, index);
    current_seq_group = inRange (droneSeqGroups, index) ? index : 0;

    if (const auto* preset = childIgnoringCase (root, DroneSequencePreset::elementName))
        currentDroneSequencePreset.setState (*preset);
    return true;
}

std::unique_ptr<juce::XmlElement> MVConfig::getDroneSequencePresetsState() const
{
    auto root = std::make_unique<juce::XmlElement> (dronePresetsRoot);
    root->setAttribute (currentSeqGroupKey, SettingsText::formatInt (current_seq_group));
    writeGroups (droneSeqGroups, *root, droneGroupsChild);
    // This preset is a direct child without a wrapper, which is where setDroneSequencePresetsState
    // looks for it.
    root->addChildElement (currentDroneSequencePreset.getState().release());
    return root;
}
