// The group list: its commands over a small fixture of groups, the current group
// after deletions, the rows' states and gestures, and its screens.
#include "model/RecordLimits.h"
#include "pages/presets/GroupListTestSupport.h"
#include "support/FakeMainComponentServices.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"
#include "support/gui/WidgetTestHelpers.h"

#include <functional>

using namespace grouplisttest;

namespace
{
// Drives a real group list through the methods its buttons and rows call, then reads back the
// shared configuration, the recorded listener calls and the engine's accent flag. One list over
// groups A, B and C serves a whole test, so tests that run a table of cases rebuild the groups and
// reset the list's modes before each case. Changes made straight to the configuration reach the
// rows only after updateGroups or a change message. The list reports "select n" when group n
// becomes or stays the current one, and "edit n" when a group is opened for editing.
class GroupListTest : public presetstriptest::PresetStripTest
{
protected:
    void SetUp() override
    {
        PresetStripTest::SetUp();
        makeGroups (config(), { "A", "B", "C" });
        owner.setSize (360, 640);
        list = std::make_unique<MetroPresetGroupsListView>();
        list->addListener (&heard);
        owner.addAndMakeVisible (*list);
        list->setBounds (owner.getLocalBounds());
        list->updateGroups();
        list->resized();
    }

public:
    void TearDown() override
    {
        // The list goes first, while the listener it reports to and the state set up by the base
        // class still exist. Left to member order, heard would be destroyed before the list that
        // holds a pointer to it.
        list = nullptr;
        PresetStripTest::TearDown();
    }

    /** Every group's accents allowed, the engine's not: a call of
        setCurrentMetronomeGroup shows as the engine's flag turning on. */
    void watchEngine()
    {
        // The groups must already be in place: groups built after this call would not have the
        // flag set here. With the flag on in the group and off in the engine, passing on any of
        // these groups flips the engine's value.
        for (auto& g : config().metronomeGroups)
            g.accent_allowed = true;
        metronome.accentsAllowed.store (false);
    }
    bool engineTold() const { return metronome.accentsAllowed.load(); }

    // Taps rows in the given order, which becomes the selection order. Tapping toggles, so naming
    // a selected row again unselects it, and an empty list only turns selection mode on.
    void select (std::initializer_list<int> indices)
    {
        // Selection mode is entered only when it is off, so a later call adds to what is selected:
        // { 0 } followed by { 2, 3 } leaves three groups selected.
        if (!list->selectionMode)
            list->setSelectionMode (true);
        for (int i : indices)
            list->metroPresetGroupRowSelected (list->rows[i]);
    }

    // Dereferences without a check, so i must be the index of an existing row.
    MetroPresetGroupRow& row (int i) { return *list->rows[i]; }

    juce::Component owner;
    std::unique_ptr<MetroPresetGroupsListView> list;
    RecordingListListener heard;
};
} // namespace

TEST_F (GroupListTest, CommandsChangeTheGroupsAndTellTheBrowser)
{
    using Steps = std::function<void (GroupListTest&)>;
    struct Case
    {
        const char* what;
        Steps steps;
        juce::StringArray names;
        int current;
        // What the listener must hear, in order and with nothing extra, since the whole vector is
        // compared.
        std::vector<std::string> calls;
        // True when the steps put a different group in charge of the metronome; false when the
        // same group stays current, even if a "select" is reported.
        bool engineTold;
    };
    auto add = [] (GroupListTest& t) { t.list->addGroupPressed(); };
    auto copy = [] (GroupListTest& t) { t.list->copyGroupPressed(); };
    // Additions go to the end and become current. In the second case the two new groups sit at 3
    // and 4; deleting 3 moves "New Group (1)" down to 3, and the next add finds the plain name
    // free again and lands at 4. Copies are not numbered, so two may share a name, and they open
    // for editing instead of being selected.
    const Case cases[] = {
        { "new twice",
          [&] (GroupListTest& t)
          {
              add (t);
              add (t);
          },
          { "A", "B", "C", "New Group", "New Group (1)" },
          4,
          { "select 3", "select 4" },
          true },
        { "new after the first new one was deleted",
          [&] (GroupListTest& t)
          {
              add (t);
              add (t);
              t.select ({ 3 });
              t.list->deleteSelectedGroups();
              t.list->setSelectionMode (false);
              add (t);
          },
          { "A", "B", "C", "New Group (1)", "New Group" },
          4,
          { "select 3", "select 4", "select 3", "select 4" },
          true },
        { "copy twice of one group",
          [&] (GroupListTest& t)
          {
              copy (t);
              // The first copy has become current, so A is tapped to make it the source again;
              // that tap is the "select 0" between the two edits.
              t.list->metroPresetGroupRowSelected (&t.row (0));
              copy (t);
          },
          { "A", "B", "C", "A Copy", "A Copy" },
          4,
          { "edit 3", "select 0", "edit 4" },
          true },
        { "merge A, C, B",
          [] (GroupListTest& t)
          {
              // The tap order 0, 2, 1 differs from the list order, so the joined name shows which
              // of the two the merge follows.
              t.select ({ 0, 2, 1 });
              t.list->mergeSelectedPressed();
          },
          { "A", "B", "C", "A + C + B" },
          3,
          { "select 3" },
          true },
        { "merge of one",
          [] (GroupListTest& t)
          {
              t.select ({ 1 });
              t.list->mergeSelectedPressed();
          },
          { "A", "B", "C", "B" },
          3,
          { "select 3" },
          true },
        { "merge of none",
          [] (GroupListTest& t)
          {
              // With nothing selected the merge still appends a group at index 3 and makes it
              // current.
              t.select ({});
              t.list->mergeSelectedPressed();
          },
          { "A", "B", "C", "" },
          3,
          { "select 3" },
          true },
        { "delete of one (not the current)",
          [] (GroupListTest& t)
          {
              // A is current at index 0 and stays there, so the list reports "select 0" but leaves
              // the engine alone.
              t.select ({ 1 });
              t.list->deleteSelectedGroups();
          },
          { "A", "C" },
          0,
          { "select 0" },
          false },
        { "delete of three",
          [] (GroupListTest& t)
          {
              // Deleting every group does not leave the configuration empty: one group named
              // "Default" takes their place, and the engine is given it.
              t.select ({ 0, 1, 2 });
              t.list->deleteSelectedGroups();
          },
          { "Default" },
          0,
          { "select 0" },
          true },
        { "tap on the current group",
          [] (GroupListTest& t) { t.list->metroPresetGroupRowSelected (&t.row (0)); },
          { "A", "B", "C" },
          0,
          { "edit 0" },
          false },
        { "tap on another group",
          [] (GroupListTest& t) { t.list->metroPresetGroupRowSelected (&t.row (2)); },
          { "A", "B", "C" },
          2,
          { "select 2" },
          true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        makeGroups (config(), { "A", "B", "C" });
        list->setSelectionMode (false);
        // Clears the index left by the previous case, which may be as high as 4 while only three
        // groups exist now.
        list->selectedIndex = -1;
        list->updateGroups();
        // The engine flag and the recorded calls are reset last, so anything set off by the
        // rebuilding above is not counted as a result of the steps.
        watchEngine();
        heard.calls.clear();
        c.steps (*this);
        EXPECT_EQ (groupNames (config()), c.names);
        EXPECT_EQ (config().current_met_group, c.current);
        EXPECT_EQ (heard.calls, c.calls);
        EXPECT_EQ (engineTold(), c.engineTold);
        // Rows and groups must stay in step, because a row's index is used as the index of its
        // group.
        EXPECT_EQ (list->rows.size(), (int)config().metronomeGroups.size());
    }
}

TEST_F (GroupListTest, NewGroupTakesTheCurrentOptionsAndTheWorkingMeter)
{
    auto& a = config().metronomeGroups[0];
    a.accent_allowed = false;
    a.eighth_equals_eighth = false;
    a.do_countin = true;
    a.countin_type = 3;
    a.countIn.accentmask = 5;
    a.samplesetName = "Wood";
    // This differs from the default, so the check after the add can tell a copied option from one
    // left alone: the new group has it true.
    a.loop_presets = false;
    // The working meter, subdivision, masks and tempo belong to the configuration and not to a
    // group. They become the first meter and tempo entries of the new group's single preset.
    config().metro_meter_code = 303;
    config().metro_subdiv_code = 158;
    config().currentBeatMask = 0b1011;
    config().currentAccentMask = 0b0001;
    config().tempo = 132.0;

    list->addGroupPressed();
    const auto& added = config().metronomeGroups.back();
    EXPECT_FALSE (added.accent_allowed);
    EXPECT_FALSE (added.eighth_equals_eighth);
    EXPECT_TRUE (added.do_countin);
    EXPECT_EQ (added.countin_type, 3);
    EXPECT_EQ (added.countIn.accentmask, 5u);
    EXPECT_EQ (added.samplesetName, "Wood");
    EXPECT_TRUE (added.loop_presets) << "options not listed keep their defaults";
    ASSERT_EQ (added.presets.size(), 1u);
    const auto& entry = added.presets[0].meterMap.front();
    EXPECT_EQ (entry.meter, 303);
    EXPECT_EQ (entry.subdiv, 158);
    EXPECT_EQ (entry.beatmask64, 0b1011u);
    EXPECT_EQ (entry.accentmask64, 0b0001u);
    EXPECT_EQ (added.presets[0].tempoMap.front().tempo, 132.0);
    EXPECT_EQ (list->selectedIndex, 3);
}

TEST_F (GroupListTest, MergeKeepsSelectionOrderOptionsAndResetsRatios)
{
    // The groups at 0 and 2 get different values, so the 4 in the result can only have come from
    // A, the first one tapped.
    config().metronomeGroups[0].countin_type = 4;
    config().metronomeGroups[2].countin_type = 2;
    select ({ 0, 2, 1 });
    list->mergeSelectedPressed();
    const auto& merged = config().metronomeGroups.back();
    EXPECT_EQ (merged.countin_type, 4) << "the first selected group's options";
    juce::StringArray names;
    for (const auto& p : merged.presets)
    {
        names.add (p.name);
        EXPECT_EQ (p.tempo_adjust_ratio, 1.0);
    }
    EXPECT_EQ (names, (juce::StringArray{ "A0", "A1", "C0", "C1", "B0", "B1" }));
    // Index 2 holds C0, the first preset of its own group. In the merged group it comes after A0
    // and A1, so it has to start at bar 3.
    EXPECT_EQ (merged.presets[2].startBar, 3.0) << "renumbered";
    EXPECT_EQ (list->selectedGroups, (std::vector<int>{ 0, 2, 1 })) << "the selection stays";
    EXPECT_TRUE (row (0).selected);

    // A merge never grows a group past what the preset reader keeps.
    makeGroups (config(), { "Big", "More" }, 0);
    // One preset short of the limit plus three more would be two over it; the merged group must
    // stop exactly at the limit.
    config().metronomeGroups[0].presets.resize ((size_t)RecordLimits::maxPresetsPerGroup - 1);
    config().metronomeGroups[1].presets.resize (3);
    list->updateGroups();
    // The merge above kept its selection, so selection mode is left to drop it. Otherwise the taps
    // on 0 and 1 could unselect those groups instead of selecting them.
    list->setSelectionMode (false);
    select ({ 0, 1 });
    list->mergeSelectedPressed();
    EXPECT_EQ ((int)config().metronomeGroups.back().presets.size(), RecordLimits::maxPresetsPerGroup);
}

TEST_F (GroupListTest, DeletionAsksFirstAndRemovesTheHighestIndexFirst)
{
    makeGroups (config(), { "A", "B", "C", "D" });
    list->updateGroups();
    select ({ 0 });
    // This only opens a call-out with a single item that confirms the deletion; the groups are
    // untouched until that item is chosen.
    list->deleteSelectedPressed();
    auto* chooser = kittest::findCallOutContent<GenericItemChooser> (*list);
    ASSERT_NE (chooser, nullptr);
    EXPECT_EQ (chooser->tag, MetroPresetGroupsListView::deleteChooserId);
    ASSERT_EQ (chooser->getItems().size(), 1);
    EXPECT_EQ (chooser->getItems()[0].name, "Delete 1 Group");
    // No item is marked as the present choice, since the entry is a command and not a setting.
    EXPECT_EQ (chooser->currentIndex, -1);
    // Cancelled: the box goes, nothing is deleted.
    kittest::findCallOut (*list)->dismiss();
    // A call-out's dismissal is posted as a message, so it is carried out only once the message
    // loop runs.
    kittest::runMessageLoop (50);
    EXPECT_EQ (kittest::findCallOut (*list), nullptr);
    EXPECT_EQ (config().metronomeGroups.size(), 4u);

    // Another chooser's answer is not a confirmation.
    GenericItemChooser other (kittest::entries (1), 7, false);
    // Item 0 is the same answer that deletes further down, so the chooser it comes from is what
    // makes the difference.
    list->genericItemChooserSelected (&other, 0);
    EXPECT_EQ (config().metronomeGroups.size(), 4u);

    // Group 0 is still selected after the cancelled deletion, so these two taps bring the count to
    // three.
    select ({ 2, 3 });
    list->deleteSelectedPressed();
    // Looked up again, because the earlier chooser went away with its call-out and the old pointer
    // must not be used.
    chooser = kittest::findCallOutContent<GenericItemChooser> (*list);
    ASSERT_NE (chooser, nullptr);
    EXPECT_EQ (chooser->getItems()[0].name, "Delete 3 Groups");
    kittest::clickRow (*chooser, 0);
    kittest::runMessageLoop (50);
    EXPECT_EQ (kittest::findCallOut (*list), nullptr);
    // Indices 0, 2 and 3 of A, B, C, D are removed as 3, 2, 0, which leaves B. Going upwards,
    // removing 0 would shift the rest to B, C, D; index 2 would then hit D, index 3 would be past
    // the end, and C would survive.
    EXPECT_EQ (groupNames (config()), (juce::StringArray{ "B" }));
    EXPECT_EQ (list->rows.size(), 1);
    EXPECT_FALSE (row (0).selected);
    // The selected indices refer to the list before the deletion, so they must be dropped with it;
    // one kept would point at another group or past the end.
    EXPECT_TRUE (list->selectedGroups.empty());
    EXPECT_FALSE (list->deleteButton.isEnabled());
}

TEST_F (GroupListTest, TheCurrentGroupStaysCurrentAfterADeletion)
{
    struct Case
    {
        const char* what;
        int current;
        std::vector<int> deleted;
        // Chooses the route: the delete button of a row in edit mode, or a selection followed by
        // deleteSelectedGroups. Both must leave the same current group.
        bool byRowButton;
        juce::String currentName;
        int currentIndex;
        bool engineTold;
    };
    // The current group is followed by identity, not by index. With C current at 2, deleting B
    // moves the index to 1 and deleting A and B moves it to 0, while the engine hears nothing.
    // When the current group itself goes, its successor takes over, or the new last group if there
    // is none: deleting A leaves index 0 but now means B, so the engine is told. An index of 7
    // ends on the last group, C.
    const Case cases[] = {
        { "B deleted while C plays", 2, { 1 }, false, "C", 1, false },
        { "by the row's button", 2, { 1 }, true, "C", 1, false },
        { "A and B deleted while C plays", 2, { 0, 1 }, false, "C", 0, false },
        { "the current group deleted", 0, { 0 }, false, "B", 0, true },
        { "the current last group by its button", 2, { 2 }, true, "B", 1, true },
        { "an out-of-range current index", 7, { 1 }, false, "C", 1, true },
        { "every group", 1, { 0, 1, 2 }, false, "Default", 0, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        makeGroups (config(), { "A", "B", "C" });
        // Set after makeGroups, which starts the current index afresh, and before updateGroups, so
        // the list sees the index the case asks for.
        config().current_met_group = c.current;
        list->setSelectionMode (false);
        list->setEditmode (c.byRowButton);
        list->selectedIndex = -1;
        list->updateGroups();
        watchEngine();
        heard.calls.clear();
        // A row's button removes its group at once, so any later index would refer to the already
        // shortened list; the cases that take this route delete a single group.
        if (c.byRowButton)
            for (int i : c.deleted)
                row (i).buttonClicked (&row (i).deleteButton);
        else
        {
            {
                list->setSelectionMode (true);
                for (int i : c.deleted)
                    list->metroPresetGroupRowSelected (list->rows[i]);
            }
            // Called directly, past the chooser that deleteSelectedPressed would open.
            list->deleteSelectedGroups();
        }
        EXPECT_EQ (config().getCurrentMetronomeGroup()->name, c.currentName);
        EXPECT_EQ (config().current_met_group, c.currentIndex);
        EXPECT_EQ (engineTold(), c.engineTold);
        EXPECT_EQ (list->selectedIndex, c.currentIndex);
        ASSERT_FALSE (heard.calls.empty());
        // Only the last call is compared. The final "select" is expected even when the index and
        // the group are unchanged, so a browser can refresh from it.
        EXPECT_EQ (heard.calls.back(), "select " + std::to_string (c.currentIndex));
    }
    kittest::runMessageLoop (20); // rows trimmed by their own button are released now
}

TEST_F (GroupListTest, SelectionLabelAndButtonsFollowTheCount)
{
    makeGroups (config(), { "Only" });
    list->updateGroups();
    list->setSelectionMode (true);
    EXPECT_EQ (list->selectHintLabel.getText(), "Select group(s)");
    EXPECT_FALSE (list->shareButton.isEnabled());
    EXPECT_FALSE (list->shareButton.isEnabled());
    list->selectAllPressed (true);
    EXPECT_EQ (list->selectHintLabel.getText(), "1 group selected");
    // Merging is presented as available from two groups up: with one selected its button is dimmed
    // through its alpha, while deletion is already enabled.
    EXPECT_EQ (list->mergeButton.getAlpha(), MetroPresetGroupsListView::dimmedAlpha);
    EXPECT_TRUE (list->deleteButton.isEnabled());

    makeGroups (config(), { "A", "B", "C" });
    list->updateGroups();
    list->setSelectionMode (true);
    select ({ 2, 0 });
    EXPECT_EQ (list->selectHintLabel.getText(), "2 groups selected");
    EXPECT_EQ (list->mergeButton.getAlpha(), 1.0f);
    // Row 2 was tapped first, and tapping it again takes it out of the selection without
    // disturbing the remaining entry for row 0.
    select ({ 2 }); // unselects
    EXPECT_EQ (list->selectedGroups, std::vector<int> ({ 0 }));
    EXPECT_EQ (list->selectHintLabel.getText(), "1 group selected");
    EXPECT_EQ (list->mergeButton.getAlpha(), MetroPresetGroupsListView::dimmedAlpha);
    select ({ 0 });
    EXPECT_EQ (list->selectHintLabel.getText(), "Select group(s)");
    EXPECT_FALSE (list->deleteButton.isEnabled());

    // Leaving selection mode clears the rows' marks and the edit mode.
    list->setEditmode (true);
    select ({ 1 });
    // Ends both modes at once: edit mode was turned on while selecting, and its button must return
    // to "Edit".
    list->setSelectionMode (false);
    EXPECT_FALSE (row (1).selected);
    EXPECT_TRUE (list->selectedGroups.empty());
    EXPECT_FALSE (list->editMode);
    EXPECT_EQ (list->editToggle.getButtonText(), "Edit");
}

TEST_F (GroupListTest, MovesSwapGroupsAndIgnoreIndicesOutsideTheList)
{
    // The two groups trade places and nothing between them shifts: moving 0 to 2 gives C, B, A and
    // not B, C, A. A was current, so the current index follows it to 2.
    list->metroPresetGroupRowMoved (&row (0), 0, 2);
    EXPECT_EQ (groupNames (config()), (juce::StringArray{ "C", "B", "A" }));
    EXPECT_EQ (config().current_met_group, 2);
    EXPECT_EQ (heard.calls, std::vector<std::string> ({ "edit 2" }));
    heard.calls.clear();
    // Valid indices are 0 to 2. A bad target, a bad source and a bad dragged index must each be
    // ignored without a report to the listener; the indices decide, not the row passed along.
    list->metroPresetGroupRowMoved (&row (0), 1, 3);
    list->metroPresetGroupRowMoved (&row (0), -1, 0);
    list->metroPresetGroupRowDraggingOffset (&row (0), 5, 0.5f);
    EXPECT_EQ (groupNames (config()), (juce::StringArray{ "C", "B", "A" }));
    EXPECT_TRUE (heard.calls.empty());

    list->metroPresetGroupRowDraggingOffset (&row (1), 1, 0.5f);
    // Rows are spaced by their height plus 2, starting at 1, and the offset counts in whole rows.
    // Row 1 dragged by half a row is at position 1.5; with a height of 48 that would be 50 * 1.5 +
    // 1 = 76.
    EXPECT_EQ (row (1).getY(), juce::roundToInt ((row (1).getHeight() + 2) * 1.5f + 1));
    list->metroPresetGroupRowDraggingOffset (&row (0), 0, -0.9f);
    // An offset of -0.9 would put the first row above the container, so its position is held at
    // the top margin of 1.
    EXPECT_EQ (row (0).getY(), 1);
}

TEST_F (GroupListTest, ImportOpensTheDialogAndImportedGroupsShowOnlyWhileTheListShows)
{
    // Stands in for the main component's services and must exist before the import is pressed, as
    // it records the dialog request that is checked next.
    mvtest::FakeMainComponentServices services;
    list->importPressed();
    ASSERT_EQ (services.fileDialogs.size(), 1u);
    EXPECT_EQ (services.fileDialogs[0].dialog.wildcard,
               "*.mvxmetgroup;*.zip;*.xml;*.mvxexgroup;*.mvxex;*.mvxemp;*.csv");

    juce::Component window;
    window.setSize (360, 640);
    window.addAndMakeVisible (owner);
    // A component counts as showing only when its whole parent chain is visible and ends in a
    // desktop window, so the owner is put into one for this test.
    window.addToDesktop (0);
    window.setVisible (true);
    // Added straight to the configuration, so the list can learn of it only through the change
    // message.
    config().metronomeGroups.emplace_back().name = "Imported";
    list->setVisible (false);
    AppState::getInstance()->presetGroupsBroadcaster.sendChangeMessage();
    // Change messages are delivered asynchronously. Here nothing is expected to change, so there
    // is no condition to wait for and the loop runs for a fixed time.
    kittest::runMessageLoop (30);
    EXPECT_EQ (list->rows.size(), 3);
    list->setVisible (true);
    AppState::getInstance()->presetGroupsBroadcaster.sendChangeMessage();
    // Once the list shows, the arrival of the fourth row is a condition to wait for, which avoids
    // depending on a fixed delay.
    EXPECT_TRUE (kittest::runMessageLoopUntil ([this] { return list->rows.size() == 4; }));
    EXPECT_EQ (row (3).nameLabel.getText(), "Imported");
    window.removeFromDesktop();
    // The owner belongs to the fixture and outlives this local window, so it is detached before
    // the window is destroyed.
    window.removeChildComponent (&owner);
}

//==============================================================================
TEST_F (GroupListTest, RowsShowTheirStateInColourTickAndButtons)
{
    using C = MetroPresetGroupRow::Colours;
    struct Case
    {
        const char* what;
        bool pressed, selected, selectionMode, current;
        juce::uint32 colour;
        bool tick;
    };
    // For the colour, pressed wins over both selected and current. The tick ignores pressing and
    // follows the current group, except in selection mode, where it follows the selection: a
    // current but unselected row then looks plain.
    const Case cases[] = {
        { "plain", false, false, false, false, C::normal, false },
        { "current", false, false, false, true, C::current, true },
        { "pressed current", true, false, false, true, C::pressed, true },
        { "current while selecting", false, false, true, true, C::normal, false },
        { "selected while selecting", false, true, true, false, C::selected, true },
        { "pressed and selected", true, true, true, false, C::pressed, true },
    };
    list->setEditmode (false); // rows without a delete slot
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        config().current_met_group = c.current ? 1 : 0;
        auto& r = row (1);
        // The flags are written directly, without the row's own handlers, so the row has to be
        // told to work out its state and layout again before anything is read.
        r.pressed = c.pressed;
        r.selected = c.selected;
        r.selectionMode = c.selectionMode;
        r.updateState();
        r.updateLayout();
        r.resized();
        EXPECT_EQ (r.backgroundColour(), juce::Colour (c.colour));
        EXPECT_EQ (r.checkImage.isVisible(), c.tick);
        const auto image = widgettest::paintToImage (r);
        // The painted pixel is checked as well as the computed colour, at a point near the top
        // edge in the middle of the row.
        EXPECT_TRUE (widgettest::near (image.getPixelAt (r.getWidth() / 2, 2), juce::Colour (c.colour)));
    }
    row (1).pressed = false;

    // Edit mode: the delete button and handle show; leaving it keeps no delete slot.
    list->setEditmode (true);
    EXPECT_TRUE (row (0).deleteButton.isVisible());
    EXPECT_TRUE (row (0).moveButton.isVisible());
    // Group 0 is the current one here, since the last case set the index to 0; edit mode hides
    // even its tick.
    EXPECT_FALSE (row (0).checkImage.isVisible());
    EXPECT_EQ (list->editToggle.getButtonText(), "Done");
    list->setEditmode (false);
    EXPECT_FALSE (row (0).deleteButton.isVisible());
    EXPECT_FALSE (row (0).moveButton.isVisible());
    config().current_met_group = 0;
    row (0).updateState();
    EXPECT_TRUE (row (0).checkImage.isVisible()) << "the current group's tick after leaving edit";
}

TEST_F (GroupListTest, RowGesturesReportTapsDragsAndDeletion)
{
    struct Log : MetroPresetGroupRow::Listener
    {
        void metroPresetGroupRowSelected (MetroPresetGroupRow*) override { calls.push_back ("selected"); }
        void metroPresetGroupRowDeleted (MetroPresetGroupRow*) override { calls.push_back ("deleted"); }
        void metroPresetGroupRowMoved (MetroPresetGroupRow*, int f, int t) override
        {
            calls.push_back ("moved " + std::to_string (f) + ">" + std::to_string (t));
        }
        void metroPresetGroupRowRefreshAll (MetroPresetGroupRow*) override { calls.push_back ("refresh"); }
        void metroPresetGroupRowDraggingOffset (MetroPresetGroupRow*, int i, float) override
        {
            calls.push_back ("offset " + std::to_string (i));
        }
        std::vector<std::string> calls;
    };
    makeGroups (config(), { "A", "B", "C", "D", "E" });
    list->updateGroups();
    list->setEditmode (true);
    list->resized();
    Log log;
    for (auto* r : list->rows)
    {
        // The list is unhooked so reports are only logged. A reported move therefore changes
        // nothing, and each drag case starts from the same order of five groups.
        r->removeListener (list.get());
        r->addListener (&log);
    }

    // A tap: pressed while down, reported on release inside; nothing when released outside.
    auto& r = row (1);
    const auto centre = r.getLocalBounds().getCentre().toFloat();
    r.mouseDown (widgettest::mouseEvent (r, {}, centre));
    EXPECT_TRUE (r.pressed);
    r.mouseUp (widgettest::dragEvent (r, centre, centre));
    EXPECT_FALSE (r.pressed);
    r.mouseDown (widgettest::mouseEvent (r, {}, centre));
    // The release is 200 pixels below the centre, outside the row, so the second press adds no
    // call to the log.
    r.mouseUp (widgettest::dragEvent (r, centre, centre + juce::Point<float> (0, 200)));
    EXPECT_EQ (log.calls, std::vector<std::string> ({ "selected" }));

    struct Case
    {
        int row;
        float rows; // pointer travel in row heights
        std::vector<std::string> calls;
    };
    // Calls expected before the button is released. Pressing the handle reports "selected" at
    // once. A drag of 0.3 rows stays over its own row and reports only an offset, while 2.5 rows
    // from row 1 targets row 3. Targets are limited to the list: 3 plus 3 rows becomes 4, the last
    // index, and the last row dragged further down has nowhere to go, so no move is reported.
    const Case cases[] = {
        { 1, 0.3f, { "selected", "offset 1" } },
        { 1, 2.5f, { "selected", "moved 1>3" } },
        { 0, -1.2f, { "selected" } },             // up from the first group
        { 3, 3.0f, { "selected", "moved 3>4" } }, // below the list: the last group
        { 4, 2.0f, { "selected" } },              // the last group below the list
    };
    for (const auto& c : cases)
    {
        log.calls.clear();
        auto& dragged = row (c.row);
        auto& handle = dragged.moveButton;
        const auto at = handle.getLocalBounds().getCentre().toFloat();
        const auto to = at + juce::Point<float> (0, c.rows * (float)dragged.getHeight());
        // The events originate from the handle but are given to the row's handlers, so their
        // positions are relative to the handle.
        dragged.mouseDown (widgettest::mouseEvent (handle, {}, at));
        dragged.mouseDrag (widgettest::dragEvent (handle, at, to));
        EXPECT_EQ (log.calls, c.calls) << c.row << " by " << c.rows;
        dragged.mouseUp (widgettest::dragEvent (handle, at, to));
        // The 0.3 drag ends inside the row and adds a second "selected" after its offset; the
        // others travel more than a row and end with "refresh", even when nothing moved.
        EXPECT_EQ (log.calls.back(), std::abs (c.rows) < 1.0f ? "selected" : "refresh")
            << "released inside: a tap; outside after a drag: a refresh";
    }

    // Its delete button removes its group at once, then reports.
    log.calls.clear();
    row (2).buttonClicked (&row (2).deleteButton);
    // The list is not listening here, yet the group is gone, so the row itself removes it from the
    // configuration and "deleted" only tells listeners that it has happened.
    EXPECT_EQ (groupNames (config()), (juce::StringArray{ "A", "B", "D", "E" }));
    EXPECT_EQ (log.calls, std::vector<std::string> ({ "deleted" }));
}

//==============================================================================
TEST_F (GroupListTest, Screens)
{
    makeGroups (config(), { "Warm-Up", "Etudes in Five", "Concert Programme Part One", "Sight Reading", "Scales" });
    config().current_met_group = 1;
    list->updateGroups();
    list->resized();
    widgettest::writeScreen (*list, 360, 640, "MetroPresetGroupsListView-normal");
    list->setEditmode (true);
    widgettest::writeScreen (*list, 360, 640, "MetroPresetGroupsListView-edit");
    list->setSelectionMode (true);
    select ({ 0, 3 });
    const auto selecting = widgettest::writeScreen (*list, 360, 640, "MetroPresetGroupsListView-select");
    EXPECT_TRUE (widgettest::near (selecting.getPixelAt (320, row (0).getBounds().getCentreY() + 4),
                                   juce::Colour (MetroPresetGroupRow::Colours::selected)));

    // The groups are cleared directly because deleting through the list would leave a "Default"
    // group, and this screen needs none at all.
    config().metronomeGroups.clear();
    list->setSelectionMode (false);
    list->updateGroups();
    list->resized();
    // Without rows only the container's margins remain, so its height is 2 and not 0.
    EXPECT_EQ (list->rowsContainer.getHeight(), 2);
    const auto empty = widgettest::writeScreen (*list, 360, 640, "MetroPresetGroupsListView-empty");
    EXPECT_TRUE (widgettest::near (empty.getPixelAt (180, 100), juce::Colour (0xff1a1a1a)));
    EXPECT_TRUE (widgettest::near (empty.getPixelAt (5, 637), juce::Colour (0xff000000)));
}
