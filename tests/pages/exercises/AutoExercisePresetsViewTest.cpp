// The exercise collections browser: opening it from the exercise panel, the title
// and renaming, the list's commands, taps and export.
#include "pages/exercises/AutoExercisePresetsView.h"

#include "ExerciseCollectionTestSupport.h"
#include "support/gui/ScreenShots.h"
#include "support/gui/WidgetTestHelpers.h"
#include "widgets/KavoCallOutBox.h"

using exercisetest::CollectionTest;

namespace
{
// A press and a release on the row, passed straight to its handlers, so the result is there
// without running the message loop.
void tap (juce::Component& row)
{
    row.mouseDown (widgettest::mouseEvent (row, {}));
    row.mouseUp (widgettest::mouseEvent (row, {}));
}

// Takes the reports of the browser and of its list into one sequence, so a test sees their order
// and also any report that should not have come.
struct BrowserLog : AutoExercisePresetsViewListener, AutoExerciseGroupsListViewListener
{
    void aecPresetsViewChangedGroup (AutoExercisePresetsView*) override { calls.push_back ("group changed"); }
    void aecPresetsViewChangedPreset (AutoExercisePresetsView*) override { calls.push_back ("exercise changed"); }
    void aecPresetsViewPlayStopPressed (AutoExercisePresetsView*) override { calls.push_back ("playstop"); }
    void aecGroupsListViewSelectGroup (AutoExerciseGroupsListView*, int i) override
    {
        calls.push_back ("made current " + std::to_string (i));
    }
    std::vector<std::string> calls;
};

class CollectionsBrowserTest : public CollectionTest
{
protected:
    void TearDown() override
    {
        // Call-outs close first, then the browser goes, then the base class cleans up. Resetting
        // the browser here also matters because the log is declared after it and would otherwise
        // be destroyed while still registered as its listener.
        closeCallOuts();
        browser.reset();
        CollectionTest::TearDown();
    }

    /** The browser at 340 x 400 in a host, as the panel sizes it in a 1024 x 768
        window, with the log listening and shares kept. */
    AutoExercisePresetsView& makeBrowser()
    {
        host = std::make_unique<juce::Component>();
        host->setSize (1024, 768);
        browser = std::make_unique<AutoExercisePresetsView>();
        browser->getPreset = [this]() -> DroneSequencePreset& { return exercise(); };
        browser->addListener (&log);
        browser->groupsListView.addListener (&log);
        // Keeps the paths of each share in the fixture, one entry per call, so a test can count
        // the shares as well as read them.
        browser->groupsListView.shareExported = [this] (const juce::StringArray& p) { shared.push_back (p); };
        host->addAndMakeVisible (*browser);
        browser->setBounds (0, 0, 340, 400);
        browser->updateState();
        return *browser;
    }

    /** The browser in list mode. */
    AutoExerciseGroupsListView& list()
    {
        if (browser == nullptr)
            makeBrowser();
        // Pressed only outside list mode, because in list mode the same button would switch select
        // mode on instead.
        if (browser->viewMode != AutoExercisePresetsView::listMode)
            browser->buttonClicked (&browser->selectBackButton);
        return browser->groupsListView;
    }

    // Works only once the list is showing; in the editor the same press leads back to the list.
    void toggleSelectMode() { browser->buttonClicked (&browser->selectBackButton); }

    // Read from the configuration in stored order and not from the rows, so it shows what was
    // really changed.
    std::vector<juce::String> collectionNames() const
    {
        std::vector<juce::String> out;
        for (const auto& g : AppState::getInstance()->config.droneSeqGroups)
            out.push_back (g.name);
        return out;
    }

    /** Answers the delete question that the list asked. */
    juce::String confirmDelete()
    {
        auto* question = kittest::findCallOutContent<GenericItemChooser> (browser->groupsListView);
        // A text that matches no expected question makes the caller's comparison fail, where going
        // on would use a null pointer.
        if (question == nullptr)
            return "(no question)";
        // The text is copied out first, because closing the call-outs takes the question away.
        const auto text = question->getItems()[0].name;
        // The question is a chooser whose first item carries the confirming text; choosing item 0
        // is the yes.
        browser->groupsListView.genericItemChooserSelected (question, 0);
        closeCallOuts();
        return text;
    }

    std::unique_ptr<AutoExercisePresetsView> browser;
    BrowserLog log;
};
} // namespace

//==============================================================================
TEST_F (CollectionsBrowserTest, OpeningFromThePanelRestoresTheFactoryCollectionAndShowsTheCurrentOne)
{
    // In the background from start to end. The browser has to open and stay open all the same,
    // unlike the exercise options, whose call-out closes then.
    const bool inFront = false;
    const widgettest::ScopedForegroundAnswer background (inFront);
    auto window = std::make_unique<juce::Component>();
    window->setSize (1024, 768);
    auto& panel = makePanel();
    window->addAndMakeVisible (panel);

    // With no collection left, opening has to create "Default" before there is anything to show.
    config().droneSeqGroups.clear();
    panel.presetButton.triggerClick();
    kittest::runMessageLoop (20);
    auto* opened = kittest::findCallOutContent<AutoExercisePresetsView> (*window);
    ASSERT_NE (opened, nullptr);
    EXPECT_EQ (collectionNames(), std::vector<juce::String>{ "Default" });
    EXPECT_EQ (opened->getWidth(), 340);
    EXPECT_EQ (opened->getHeight(), 400);
    EXPECT_EQ (opened->viewMode, AutoExercisePresetsView::editorMode);
    EXPECT_EQ (opened->titleLabel.getText(), "Default");
    EXPECT_EQ (panel.lastCallout.getComponent(), kittest::findCallOut (*window));

    // The program in the background: the browser stays.
    kittest::runMessageLoop (KavoCallOutBox::backgroundCheckMs + 100);
    // The wait was 100 ms longer than the interval of the background check, so the check had time
    // to run.
    EXPECT_NE (kittest::findCallOutContent<AutoExercisePresetsView> (*window), nullptr);

    // Close goes through the panel's call-out.
    opened->buttonClicked (&opened->closeButton);
    kittest::runMessageLoop (20);
    EXPECT_EQ (kittest::findCallOut (*window), nullptr);

    CollectionTest::SetUp(); // two collections, the second current
    config().current_seq_group = 1;
    window->setSize (300, 500); // a small window: the browser takes what it leaves
    panel.showExercisePresets (&panel.presetButton);
    opened = kittest::findCallOutContent<AutoExercisePresetsView> (*window);
    ASSERT_NE (opened, nullptr);
    EXPECT_EQ (opened->groupEditView.groupIndex, 1);
    EXPECT_EQ (opened->titleLabel.getText(), "Intervals");
    // The window is 300 wide, so the browser gets 270 instead of 340. The height of 500 still
    // leaves room for the full 400.
    EXPECT_EQ (opened->getBounds().getWidth(), 270);
    EXPECT_EQ (opened->getBounds().getHeight(), 400);
    closeCallOuts();
    panel.setVisible (false);
    window.reset();
}

// One button has three roles that depend on the state: back to the list from the editor, then
// "Select", then "Done". Each press is followed by checks of the text and of what it opened.
TEST_F (CollectionsBrowserTest, TheSelectBackButtonLeadsFromTheEditorToTheListAndIntoSelectMode)
{
    auto& b = makeBrowser();
    EXPECT_EQ (b.selectBackButton.getButtonText(), juce::String::fromUTF8 ("\xe2\x9d\xae Collections"));
    EXPECT_TRUE (b.groupEditView.isVisible());
    EXPECT_FALSE (b.groupsListView.isVisible());

    b.buttonClicked (&b.selectBackButton);
    EXPECT_EQ (b.viewMode, AutoExercisePresetsView::listMode);
    EXPECT_EQ (b.titleLabel.getText(), "MV Exercise Collections");
    // In list mode the title is a heading and names no collection, so a click must not start a
    // rename.
    EXPECT_FALSE (b.titleLabel.isEditableOnSingleClick());
    EXPECT_EQ (b.selectBackButton.getButtonText(), "Select");
    EXPECT_TRUE (b.groupsListView.isVisible());
    EXPECT_TRUE (b.groupsListView.addButton.isVisible());

    toggleSelectMode();
    EXPECT_EQ (b.selectBackButton.getButtonText(), "Done");
    EXPECT_TRUE (b.selectBackButton.getToggleState());
    EXPECT_EQ (b.groupsListView.selectionLabel.getText(), "Select group(s)");
    // With nothing ticked there is nothing to share or delete, so both buttons stay disabled.
    EXPECT_FALSE (b.groupsListView.shareButton.isEnabled());
    EXPECT_FALSE (b.groupsListView.deleteButton.isEnabled());
    EXPECT_FALSE (b.groupsListView.addButton.isVisible());

    // Without a dismiss function, close hides the browser when nothing encloses it.
    b.buttonClicked (&b.closeButton);
    EXPECT_FALSE (b.isVisible());
}

//==============================================================================
TEST_F (CollectionsBrowserTest, NewAddsAUniquelyNamedCollectionWithTheStoredExerciseAndShowsIt)
{
    // Eight more collections make the list longer than its viewport, so that showing a new row at
    // the end takes real scrolling.
    for (int i = 0; i < 8; ++i)
        config().insertDroneSeqGroup (2)->name = "More " + juce::String (i);
    auto& l = list();
    // A name already taken gets a number: the first press finds "New Group" free, the second adds
    // (1) and the third (2).
    for (const char* expected : { "New Group", "New Group (1)", "New Group (2)" })
    {
        SCOPED_TRACE (expected);
        log.calls.clear();
        l.buttonClicked (&l.addButton);
        const int last = (int)config().droneSeqGroups.size() - 1;
        const auto& added = config().droneSeqGroups.back();
        EXPECT_EQ (added.name, expected);
        ASSERT_EQ (added.getNumPresets(), 1);
        // The stored exercise has no name at this point, so the copy in the new collection
        // receives one.
        EXPECT_EQ (added.presets[0].name, "Exercise 1");
        EXPECT_EQ (config().current_seq_group, last);
        EXPECT_EQ (l.selectedIndex, last);
        EXPECT_EQ (log.calls, std::vector<std::string>{ "made current " + std::to_string (last) });
        ASSERT_EQ (l.rows.size(), last + 1);
        // The row's area is converted to the content's coordinates and must lie wholly inside the
        // visible part; a row that is half cut off fails.
        EXPECT_TRUE (
            l.viewport.getViewArea().contains (l.content.getLocalArea (l.rows[last], l.rows[last]->getLocalBounds())));
        EXPECT_TRUE (l.rows[last]->checkmark.isVisible());
    }
    // Shows that the list did scroll, so the visibility check above was not met by a list that
    // simply fits.
    EXPECT_GT (l.viewport.getViewPositionY(), 0);

    // A named stored exercise keeps its name.
    config().currentDroneSequencePreset.name = "Long tones";
    l.addPressed();
    EXPECT_EQ (config().droneSeqGroups.back().presets[0].name, "Long tones");
    EXPECT_FALSE (collectionsFile().exists()); // in memory only
}

TEST_F (CollectionsBrowserTest, CopyDuplicatesTheCurrentCollectionWhateverIsTicked)
{
    auto& l = list();
    l.copyPressed();
    EXPECT_EQ (config().current_seq_group, 2); // the copy is current
    // Back to Scales, since the first copy made itself current and would otherwise be the one
    // copied next.
    config().current_seq_group = 0;
    toggleSelectMode();
    tap (*l.rows[1]); // ticked, but Copy takes the current collection
    l.copyPressed();
    // Both copies have the same name: unlike New, Copy does not number a name that is taken.
    EXPECT_EQ (collectionNames(), (std::vector<juce::String>{ "Scales", "Intervals", "Scales Copy", "Scales Copy" }));
    EXPECT_EQ (namesOf (config().droneSeqGroups[3]), namesOf (scales()));
    EXPECT_EQ (config().current_seq_group, 3);
    // The copy keeps the group_id of its source, so the id does not tell the two apart.
    EXPECT_EQ (config().droneSeqGroups[3].group_id, scales().group_id);
}

// The current collection is the last of four and a different one is ticked, so erasing moves it to
// a lower index while the stored index stays as it was.
TEST_F (CollectionsBrowserTest, DeleteAsksThenErasesTheTickedCollectionsAndStaysInSelectMode)
{
    config().insertDroneSeqGroup (2)->name = "Arpeggios";
    config().insertDroneSeqGroup (3)->name = "Slurs";
    config().current_seq_group = 3; // Slurs
    auto& l = list();
    toggleSelectMode();
    tap (*l.rows[1]);
    EXPECT_EQ (l.selectionLabel.getText(), "1 group selected");
    l.buttonClicked (&l.deleteButton);
    EXPECT_EQ (confirmDelete(), "Delete 1 Group");
    EXPECT_EQ (collectionNames(), (std::vector<juce::String>{ "Scales", "Arpeggios", "Slurs" }));
    // The current index stays, so the mark moves on past the erased one.
    EXPECT_EQ (config().current_seq_group, 3);
    EXPECT_TRUE (l.selectMode);
    EXPECT_EQ (l.selectionLabel.getText(), "Select group(s)");
    EXPECT_FALSE (l.deleteButton.isEnabled());

    // The rows were rebuilt after the erasing, so these indices mean Scales, Arpeggios and Slurs.
    for (int i : { 0, 1, 2 })
        tap (*l.rows[i]);
    EXPECT_EQ (l.selectionLabel.getText(), "3 groups selected");
    l.buttonClicked (&l.deleteButton);
    EXPECT_EQ (confirmDelete(), "Delete 3 Groups");
    EXPECT_TRUE (config().droneSeqGroups.empty());
    EXPECT_EQ (l.rows.size(), 0);

    // A current index past the end: the next use takes the first collection.
    config().insertDroneSeqGroup (0)->name = "Fresh";
    toggleSelectMode();
    // Index 3 does not exist with a single collection, so Copy falls back to the first one, Fresh.
    l.copyPressed();
    EXPECT_EQ (collectionNames(), (std::vector<juce::String>{ "Fresh", "Fresh Copy" }));
}

//==============================================================================
TEST_F (CollectionsBrowserTest, TapsTickInSelectModeAndOtherwiseMakeCurrentAndOpen)
{
    auto& b = makeBrowser();
    auto& l = list();
    toggleSelectMode();
    tap (*l.rows[0]);
    tap (*l.rows[1]);
    EXPECT_EQ (l.selectionLabel.getText(), "2 groups selected");
    EXPECT_TRUE (l.shareButton.isEnabled());
    EXPECT_TRUE (l.rows[1]->checkmark.isVisible());
    // Ticking leaves the current collection alone; only a tap outside select mode changes it.
    EXPECT_EQ (config().current_seq_group, 0);
    toggleSelectMode();
    // Leaving select mode drops the ticks, so a later visit starts with none.
    EXPECT_EQ (l.numSelected(), 0);

    log.calls.clear();
    tap (*l.rows[1]);
    EXPECT_EQ (config().current_seq_group, 1);
    // Exactly one report: opening the editor adds no second entry.
    EXPECT_EQ (log.calls, std::vector<std::string>{ "made current 1" });
    EXPECT_EQ (b.viewMode, AutoExercisePresetsView::editorMode);
    EXPECT_EQ (b.groupEditView.groupIndex, 1);
    EXPECT_EQ (b.titleLabel.getText(), "Intervals");

    log.calls.clear();
    b.buttonClicked (&b.selectBackButton);
    tap (*l.rows[1]); // the current one: opened, no report
    EXPECT_TRUE (log.calls.empty());
    EXPECT_EQ (b.viewMode, AutoExercisePresetsView::editorMode);
}

TEST_F (CollectionsBrowserTest, CollectionRowsShowTickOrChevronAndTheirColours)
{
    using C = AutoExercisePresetGroupRow::Colours;
    // A row on its own, without a list. It finds its collection through its index in the
    // configuration, so index has to be set before updateState.
    AutoExercisePresetGroupRow row;
    row.setSize (300, 38);
    row.index = 0; // Scales, the current collection
    row.updateState();
    EXPECT_EQ (row.nameLabel.getText(), "Scales");
    EXPECT_TRUE (row.checkmark.isVisible());
    EXPECT_TRUE (row.chevron.isVisible());
    EXPECT_FALSE (row.editButton.isVisible());
    EXPECT_EQ (row.backgroundColour(), juce::Colour (C::current));

    // In select mode the tick mark means "ticked" and no longer "current", so the current
    // collection loses both its mark and its colour until it is selected.
    row.selectMode = true;
    row.updateState();
    EXPECT_FALSE (row.checkmark.isVisible());
    EXPECT_FALSE (row.chevron.isVisible());
    EXPECT_EQ (row.backgroundColour(), juce::Colour (C::normal));
    row.selected = true;
    row.updateState();
    EXPECT_TRUE (row.checkmark.isVisible());
    EXPECT_EQ (row.backgroundColour(), juce::Colour (C::selected));
    row.mouseDown (widgettest::mouseEvent (row, {}));
    // While the row is held down, the pressed colour takes precedence over the selected one.
    EXPECT_EQ (row.backgroundColour(), juce::Colour (C::pressed));
    // A release outside the row is no tap.
    struct Taps : AutoExercisePresetGroupRow::Listener
    {
        void aecPresetGroupRowSelected (AutoExercisePresetGroupRow*) override { ++count; }
        int count = 0;
    } taps;
    row.addListener (&taps);
    // The row is 38 pixels high, so y = 60 lies below it. The press ends, but no listener is
    // called.
    row.mouseUp (widgettest::mouseEvent (row, {}, juce::Point<float> (150, 60)));
    EXPECT_EQ (taps.count, 0);
    EXPECT_FALSE (row.pressed);
    tap (row);
    EXPECT_EQ (taps.count, 1);
}

TEST_F (CollectionsBrowserTest, TheOpenCollectionIsRenamedThroughTheTitleAsTyped)
{
    auto& b = makeBrowser();
    EXPECT_TRUE (b.titleLabel.isEditableOnSingleClick());
    EXPECT_FALSE (b.titleLabel.isEditableOnDoubleClick());
    // The second name is empty: it is stored as typed, neither refused nor replaced.
    for (const char* name : { "Intervals", "" })
    {
        log.calls.clear();
        b.titleLabel.showEditor();
        ASSERT_NE (b.titleLabel.getCurrentTextEditor(), nullptr);
        b.titleLabel.getCurrentTextEditor()->setText (name);
        // False keeps what was typed; true would discard the edit and restore the old title.
        b.titleLabel.hideEditor (false);
        EXPECT_EQ (scales().name, name);
        // One report per finished edit, not one for each change of the text.
        EXPECT_EQ (log.calls, std::vector<std::string>{ "group changed" });
    }
    EXPECT_FALSE (collectionsFile().exists());
}

// Two collections with the same name, one whose name is not allowed as a file name, and one that
// cannot be written cover the cases that sharing has to deal with.
TEST_F (CollectionsBrowserTest, ShareWritesEachTickedCollectionUnderALegalNameAndSharesWhatWasWritten)
{
    config().droneSeqGroups[1].name = "Scales";
    config().insertDroneSeqGroup (2)->name = "Etudes: 1/2";
    config().insertDroneSeqGroup (3)->name = "Broken";
    auto& l = list();
    toggleSelectMode();
    for (int i : { 0, 1, 2 })
        tap (*l.rows[i]);
    l.buttonClicked (&l.shareButton);
    const auto scalesFile = seqgroups().getChildFile ("Scales.mvxexgroup");
    // The expected name comes from the same JUCE function, because which characters it removes is
    // not spelled out here.
    const auto legal = seqgroups().getChildFile (juce::File::createLegalFileName ("Etudes: 1/2.mvxexgroup"));
    ASSERT_EQ (shared.size(), 1u);
    // One path for each ticked collection. The two called "Scales" write the same file, so its
    // path appears twice.
    EXPECT_EQ (shared[0], (juce::StringArray{ scalesFile.getFullPathName(), scalesFile.getFullPathName(),
                                              legal.getFullPathName() }));
    DroneSequencePresetGroup read;
    ASSERT_TRUE (read.load (scalesFile.getFullPathName()));
    // "Thirds" belongs to the second collection, which was written last and replaced the file of
    // the first.
    EXPECT_EQ (namesOf (read), std::vector<juce::String>{ "Thirds" }); // the later write
    EXPECT_EQ (l.numSelected(), 3);

    // Makes a folder with something in it at the path where the file should go, so writing this
    // collection fails.
    ASSERT_TRUE (seqgroups().getChildFile ("Broken.mvxexgroup/taken").create());
    // Off and on again clears the three ticks, so that only the failing collection is ticked next.
    toggleSelectMode();
    toggleSelectMode();
    tap (*l.rows[3]);
    l.buttonClicked (&l.shareButton);
    // Still the one share from before: when no file was written, nothing is shared.
    EXPECT_EQ (shared.size(), 1u);
}

using CollectionsBrowserScreens = exercisetest::OnTheProgramsState<CollectionsBrowserTest>;

TEST_F (CollectionsBrowserScreens, Screens)
{
    // The browser paints nothing of its own: its call-out gives the background.
    const juce::Colour callOutBackground (0xff262626);
    scales().currentPresetIndex = 1;
    auto& b = makeBrowser();
    // Added once the browser exists; the editor picture shows only the open collection, and the
    // longer list appears in the next two.
    config().insertDroneSeqGroup (2)->name = "Lip Slurs";
    config().insertDroneSeqGroup (3)->name = "Arpeggios in all twelve keys";
    widgettest::writeScreen (b, 340, 400, "AutoExercisePresetsView-editor", callOutBackground);
    auto& l = list();
    widgettest::writeScreen (b, 340, 400, "AutoExercisePresetsView-list", callOutBackground);
    toggleSelectMode();
    tap (*l.rows[1]);
    tap (*l.rows[3]);
    widgettest::writeScreen (b, 340, 400, "AutoExercisePresetsView-select", callOutBackground);
}
