#pragma once

#include "pages/tuner/StringTuningTreeItem.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

/** "String Tunings": a tree of the string-tuning groups, each holding its
    named tunings, from the tuning manager's catalogue. Choosing a tuning
    stores it (selected_tuning_group, selected_tuning_group_item), announces it
    on AppState's tuning broadcaster and closes the chooser: its call-out box
    when it is in one, else it hides itself.

    The sound page builds one for each opening, sizes it, marks the stored
    tuning with setSelectedGroupItem and shows it in a call-out box, which owns
    it. Message thread only. */
class StringTuningChooser : public juce::Component
{
public:
    StringTuningChooser();
    ~StringTuningChooser() override;

    /** A new root holding the groups and their tunings; null while AppState
        has no tuning manager. */
    std::unique_ptr<StringTuningTreeItem> makeItems();

    /** Shows the tuning as the current one: its group opened, the tuning
        selected (without telling anyone) and scrolled into view. A tuning
        outside its group opens the group only; a group outside the list
        changes nothing. The scroll follows on the next message; size the
        chooser first, so it has room. */
    void setSelectedGroupItem (int group, int tuning);

    /** Scrolls the tuning (or its group, for a tuning outside it) into view. */
    void scrollToTuning (int group, int tuning);

    /** The user chose a tuning: store, announce, close. */
    void tuningChosen (int group, int tuning);

    /** Called once a chosen tuning is stored, before it is announced; closing the
        chooser without a choice never calls it. */
    std::function<void()> onTuningChosen;

    /** The user selected the tuning's row, by a press or with the keys. */
    void tuningSelected (const StringTuningTreeItem&);

    /** A press on the tuning's row, which follows its selection on the same
        press. The tree reports a selection only when it changes, so a press on
        the row already selected is the choice of that tuning. */
    void tuningClicked (const StringTuningTreeItem&);

    void resized() override;

    /** The root's row for the group, or null. */
    StringTuningTreeItem* getGroupItem (int group) const;

    juce::TreeView tree;
    juce::Label titleLabel;
    /** What the last setSelectedGroupItem asked for; -1 before. */
    int requestedGroup = -1, requestedTuning = -1;

    static constexpr juce::uint32 backgroundColour = 0xff000000;
    static constexpr juce::uint32 selectedRowColour = 0xb24c4c99;
    static constexpr juce::uint32 titleColour = 0xfff7f7f7;
    static constexpr float titleFontHeight = 17.0f;

private:
    std::unique_ptr<StringTuningTreeItem> root;
    /** The row a selection has just chosen, so that the press that selected it does
        not choose it a second time; cleared on the next message. */
    const StringTuningTreeItem* justSelected = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StringTuningChooser)
};
