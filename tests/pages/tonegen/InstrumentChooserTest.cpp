// The instrument chooser over a small catalogue and over the factory one.
#include "pages/tonegen/InstrumentChooser.h"

#include "ChooserTestSupport.h"
#include "engine/PatchConfig.h"
#include "engine/PatchConfigManager.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/RunningProgramState.h"
#include "support/gui/ScreenShots.h"
#include "widgets/KavoCallOutBox.h"

using tonegentest::ChooserTest;

namespace
{
// Builds a small catalogue whose list has nine rows, four headers and five patches, and makes
// "Flute" the loaded patch. The row numbers in the tests follow from the order shown in the first
// of them.
class InstrumentChooserTest : public ChooserTest
{
protected:
    void SetUp() override
    {
        ChooserTest::SetUp();
        // Brass is missing; a category the list does not know is left out; two
        // patches share a name.
        file ("Keyboard", "Piano");
        file ("Woodwind", "Flute");
        file ("Woodwind", "Oboe");
        file ("Strings", "Violin");
        file ("Percussion", "Drum");
        file ("Other", "Flute");
        loaded = KavoAudio::PatchConfig ("Flute");
        // The program state gets plain pointers to fixture members, so a test can change the
        // loaded patch in place and the chooser sees it at its next refresh.
        state().patchConfigManager = &catalogue;
        state().currentPatch = &loaded;
    }

    // Files one shared patch under both its category and its name. A repeated name adds a second
    // entry by category but replaces the one by name: the six calls above leave six patches and
    // five names.
    void file (const std::string& category, const std::string& name)
    {
        auto patch = std::make_shared<KavoAudio::PatchConfig> (name);
        patch->category = category;
        catalogue.patchesByCategory[category].push_back (patch);
        catalogue.patchesByName[name] = patch;
    }

    /** A chooser at the size the sound page gives it, refreshed, in a call-out box. */
    InstrumentChooser& openInCallOut()
    {
        // Ownership moves into showInCallOut and the tests keep the returned reference. They don't
        // use it once a choice has closed the box.
        auto chooser = std::make_unique<InstrumentChooser>();
        chooser->setSize (280, 450);
        chooser->refreshData();
        return showInCallOut (std::move (chooser));
    }

    // Writes the list as one line, a header as "#1 WOODWIND" and a patch as "1 Oboe". Header
    // numbers keep a gap for a missing category, here 2, and patch numbers start again at 0 under
    // each header.
    static juce::String rows (const InstrumentChooser& chooser)
    {
        juce::StringArray texts;
        for (const auto& item : chooser.getItems())
            texts.add ((item.isHeader ? "#" : "") + juce::String (item.index) + " " + item.name);
        return texts.joinIntoString (", ");
    }

    KavoAudio::PatchConfigManager catalogue;
    KavoAudio::PatchConfig loaded;
};
} // namespace

TEST_F (InstrumentChooserTest, HeadersOfKnownCategoriesAndTheLaterPatchOfTheLoadedNameMarked)
{
    auto& chooser = openInCallOut();
    EXPECT_EQ (rows (chooser),
               "#0 KEYBOARD, 0 Piano, #1 WOODWIND, 0 Flute, 1 Oboe, #3 STRINGS, 0 Violin, #4 OTHER, 0 Flute");
    EXPECT_EQ (chooser.getNumRows(), 9);
    EXPECT_EQ (chooser.getNameForRow (4), "Oboe");
    // Row 9 is one past the end and gives an empty name.
    EXPECT_EQ (chooser.getNameForRow (9), "");

    // "Flute" stands in rows 3 and 8, and the later one is marked.
    EXPECT_EQ (chooser.lastSelectedRow, 8);
    EXPECT_EQ (chooser.listBox.getSelectedRows(), kittest::rows ({ 8 }));

    // Marking it neither loaded it nor closed the box.
    kittest::runMessageLoop (250);
    EXPECT_NE (kittest::findCallOut (window), nullptr);
    EXPECT_EQ (config().patchname, MVConfig().patchname);
    EXPECT_EQ (takeAnnouncements(), 0);

    // Opening again finds the same row; a patch loaded meanwhile moves the mark.
    chooser.refreshData();
    EXPECT_EQ (chooser.lastSelectedRow, 8);
    // currentPatch points at this object, so renaming it acts as loading another patch: "Violin"
    // is row 6, and "Cello" has no row, which gives -1 and an empty selection.
    loaded.name = "Violin";
    chooser.refreshData();
    EXPECT_EQ (chooser.lastSelectedRow, 6);
    EXPECT_EQ (chooser.listBox.getSelectedRows(), kittest::rows ({ 6 }));
    loaded.name = "Cello";
    chooser.refreshData();
    EXPECT_EQ (chooser.lastSelectedRow, -1);
    EXPECT_TRUE (chooser.listBox.getSelectedRows().isEmpty());
    kittest::runMessageLoop (50);
    EXPECT_NE (kittest::findCallOut (window), nullptr);
    EXPECT_EQ (takeAnnouncements(), 0);
}

// Clicking a patch must load it, store its name in one of two config fields, announce the change
// once and close the box. Play type 1 stores in string_patchname, the other three in patchname,
// and the field not chosen must keep its default.
TEST_F (InstrumentChooserTest, AChoiceLoadsThePatchStoresItByPlayTypeAndCloses)
{
    struct Case
    {
        int playType;
        bool stringTuner;
    };
    for (const auto& c : { Case{ 0, false }, Case{ 1, true }, Case{ 2, false }, Case{ 3, false } })
    {
        SCOPED_TRACE (c.playType);
        // Config and loaded patch start afresh in each round, or the "Oboe" of the round before
        // would hide a choice that did nothing.
        config() = MVConfig();
        config().tone_play_type = c.playType;
        loaded = KavoAudio::PatchConfig ("Flute");
        auto& chooser = openInCallOut();

        kittest::clickListRow (chooser.listBox, 4);
        EXPECT_EQ (loaded.name, "Oboe"); // the controller loaded it
        EXPECT_EQ (config().patchname, c.stringTuner ? MVConfig().patchname : "Oboe");
        EXPECT_EQ (config().string_patchname, c.stringTuner ? "Oboe" : MVConfig().string_patchname);
        EXPECT_EQ (takeAnnouncements(), 1);
        // The box is looked for after the message loop has run, so a close that is queued as a
        // message has had its turn.
        kittest::runMessageLoop (50);
        EXPECT_EQ (kittest::findCallOut (window), nullptr);
    }
}

TEST_F (InstrumentChooserTest, AHeaderIsRememberedAndChangesNothing)
{
    auto& chooser = openInCallOut();
    kittest::clickListRow (chooser.listBox, 2); // WOODWIND
    EXPECT_EQ (chooser.lastSelectedRow, 2);
    // Calls the selection callback directly, to report the same header a second time.
    chooser.selectedRowsChanged (2); // again
    EXPECT_EQ (loaded.name, "Flute");
    EXPECT_EQ (config().patchname, MVConfig().patchname);
    EXPECT_EQ (takeAnnouncements(), 0);
    kittest::runMessageLoop (50);
    EXPECT_NE (kittest::findCallOut (window), nullptr);

    // Without a call-out box a choice hides the chooser.
    InstrumentChooser alone;
    alone.setSize (280, 450);
    // JUCE components start out invisible, so without this line the last check would pass even if
    // the choice did not hide the chooser.
    alone.setVisible (true);
    alone.refreshData();
    kittest::clickListRow (alone.listBox, 1);
    EXPECT_EQ (config().patchname, "Piano");
    EXPECT_FALSE (alone.isVisible());
}

TEST_F (InstrumentChooserTest, NoCatalogueChangesNothingAnEmptyOneEmptiesTheList)
{
    InstrumentChooser chooser;
    chooser.setSize (280, 450);
    chooser.refreshData();
    ASSERT_EQ (chooser.getNumRows(), 9);

    // A null catalogue leaves the nine rows and the mark on row 8 as they were, unlike the empty
    // one below, which clears both.
    state().patchConfigManager = nullptr;
    chooser.refreshData();
    EXPECT_EQ (chooser.getNumRows(), 9);
    EXPECT_EQ (chooser.lastSelectedRow, 8);

    // The state points at this local until the fixture's catalogue is put back further down.
    KavoAudio::PatchConfigManager empty;
    state().patchConfigManager = &empty;
    chooser.refreshData();
    EXPECT_EQ (chooser.getNumRows(), 0);
    EXPECT_EQ (chooser.lastSelectedRow, -1);
    EXPECT_TRUE (chooser.listBox.getSelectedRows().isEmpty());
    EXPECT_EQ (loaded.name, "Flute");
    EXPECT_EQ (takeAnnouncements(), 0);

    // No loaded patch: nothing is marked.
    state().patchConfigManager = &catalogue;
    state().currentPatch = nullptr;
    chooser.refreshData();
    EXPECT_EQ (chooser.getNumRows(), 9);
    EXPECT_EQ (chooser.lastSelectedRow, -1);
}

TEST_F (InstrumentChooserTest, ScreensOverTheFactoryCatalogue)
{
    // The running program's catalogue with the tenor saxophone loaded.
    mvtest::RunningProgramState program;
    ASSERT_FALSE (program.state().patchConfigManager->patchesByCategory.empty());
    program.controller().loadInstrument ("Tenor Sax");
    ASSERT_TRUE (program.waitUntilStarted());

    InstrumentChooser chooser;
    for (const auto& [size, name] :
         { std::pair{ 450, "instrument-chooser" }, std::pair{ 500, "instrument-chooser-mixer" } })
    {
        chooser.setSize (280, size);
        chooser.refreshData();
        // Without a marked row the value is -1, and the cast in the next line would turn it into a
        // huge index.
        ASSERT_GE (chooser.lastSelectedRow, 0);
        EXPECT_EQ (chooser.getItems()[(size_t)chooser.lastSelectedRow].name, "Tenor Sax");
        widgettest::writeScreen (chooser, 280, size, name);
    }
}
