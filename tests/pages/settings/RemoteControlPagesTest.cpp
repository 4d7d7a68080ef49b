// The remote-control pages: the trigger texts, the commands page's rows, and the
// learn page's delete row and switches. Learning itself, with keys and MIDI
// reaching the window and the controller, is tested with the shell.
#include "controller/RemoteControlManager.h"
#include "pages/settings/LearnNewTriggerView.h"
#include "pages/settings/RemoteControlCommandsView.h"
#include "pages/settings/SettingsPageTestSupport.h"

namespace
{
// Tests the remote-control pages against a manager whose bindings are filled in by hand. The key
// and midi helpers build triggers, the tests put them into the manager's list for a command, and
// the pages reach that manager through AppState. The learn page is opened as a tap would do it, by
// selecting a row of the commands page. From there a deletion runs from the selected switches to
// the bindings and on to the file, which a second manager reads back.
ControlSource key (RemoteControlCommand command, const juce::KeyPress& press)
{
    ControlSource s;
    s.cmdId = command;
    s.inputType = ControlSource::keyInput;
    s.keyNumber = press.getKeyCode();
    s.modifier = press.getModifiers().getRawFlags();
    s.textDescription = press.getTextDescription();
    return s;
}

ControlSource midi (RemoteControlCommand command, int type, int channel, int number)
{
    ControlSource s;
    s.cmdId = command;
    s.inputType = ControlSource::midiInput;
    s.midiInputType = type;
    s.midiChannel = channel;
    // Only the number that belongs to the type is filled in; the other two stay 0. A type that is
    // none of the three, such as 7, drops the number altogether.
    s.noteNumber = type == midiNoteInput ? number : 0;
    s.ccNumber = type == midiControlChangeInput ? number : 0;
    s.programNumber = type == midiProgramChangeInput ? number : 0;
    return s;
}

class RemoteControlPages : public settingstest::SettingsPageTest
{
protected:
    RemoteControlPages()
    {
        AppState::getInstance()->remoteControlManager = &manager;
        EXPECT_TRUE (RemoteControlManager::getFile().getParentDirectory().createDirectory()); // as the start-up does
    }

    // Hands out the manager's own list, so assigning to it changes the bindings at once but writes
    // no file.
    std::vector<ControlSource>& triggers (RemoteControlCommand command) { return manager.bindings[command]; }

    LearnNewTriggerView& openLearnPage (RemoteControlCommand command)
    {
        auto& commands = navigation.push (std::make_unique<RemoteControlCommandsView>());
        // The command's index in commandIds is its row id. The command has to be in that list: an
        // absent one would give the id past the last row, for which getRowById returns null.
        const auto place = std::find (manager.commandIds.begin(), manager.commandIds.end(), command);
        commands.configurationRowViewSelected (commands.getRowById ((int)(place - manager.commandIds.begin())));
        auto* learn = dynamic_cast<LearnNewTriggerView*> (navigation.controller.getTopPage());
        // ASSERT_NE works only in functions returning void, so a missing page is reported by an
        // exception, which fails the test.
        if (learn == nullptr)
            throw std::logic_error ("no learn page");
        return *learn;
    }

    // Declared before navigation so that it outlives the pages, which are destroyed first. The
    // base class has set up the data folder by the time it is constructed.
    RemoteControlManager manager;
    settingstest::Navigation navigation;
};
} // namespace

TEST (RemoteControlTriggerText, EveryKindAndMidiType)
{
    ControlSource airTurn;
    airTurn.inputType = ControlSource::airTurnInput;
    airTurn.devaddr = "00:11:22:33:44:55";
    airTurn.button = 2;
    // Of the long address only the end, 44:55, is shown, while one as short as A:1 appears whole.
    ControlSource shortAddress = airTurn;
    shortAddress.devaddr = "A:1";
    // An unknown MIDI type still names its channel, with nothing after the colon. An unknown input
    // kind, below, adds no text at all.
    ControlSource otherMidi = midi (playCommand, 7, 4, 0);
    ControlSource unknownKind;
    unknownKind.inputType = 4;

    const std::pair<ControlSource, const char*> cases[] = {
        { key (playCommand, juce::KeyPress ('r', juce::ModifierKeys::ctrlModifier, 0)), "Key: ctrl + R" },
        { midi (playCommand, midiNoteInput, 1, 60), "MIDI: Channel 1: Note: 60" },
        { midi (playCommand, midiControlChangeInput, 16, 20), "MIDI: Channel 16: CC: 20" },
        { midi (playCommand, midiProgramChangeInput, 3, 7), "MIDI: Channel 3: PC: 7" },
        { otherMidi, "MIDI: Channel 4: " },
        { airTurn, "AirTurn: 44:55 - Button 2" },
        { shortAddress, "AirTurn: A:1 - Button 2" },
        { unknownKind, "" },
        { ControlSource(), "" },
    };
    for (const auto& [source, expected] : cases)
    {
        // The text already there must survive: makeLabel appends to it instead of replacing it.
        juce::String text ("before|");
        RemoteControlCommandsView::makeLabel (source, text);
        EXPECT_EQ (text, juce::String ("before|") + expected);
    }
}

TEST_F (RemoteControlPages, CommandsPageListsEveryCommandWithItsTriggersInLearntOrder)
{
    triggers (metronomeStartCommand) = { key (metronomeStartCommand, juce::KeyPress (juce::KeyPress::spaceKey)),
                                         midi (metronomeStartCommand, midiControlChangeInput, 2, 64) };
    triggers (pauseCommand) = { midi (pauseCommand, midiNoteInput, 10, 36) };
    auto& page = navigation.push (std::make_unique<RemoteControlCommandsView>());
    EXPECT_EQ (page.getTitle(), "Remote Control");
    EXPECT_EQ (page.getShortTitle(), "Remote Control");

    ASSERT_EQ (manager.commandIds.size(), 34u);
    // Row ids are the indexes into commandIds and commandNames, so 33 is the last and 34 finds no
    // row.
    for (int i = 0; i < 34; ++i)
    {
        auto* row = page.getRowById (i);
        ASSERT_NE (row, nullptr) << i;
        EXPECT_EQ (row->titleLabel.getText(), manager.commandNames[(size_t)i]);
        EXPECT_EQ (row->disclosureType, ConfigurationRowView::DisclosureArrow);
        const auto id = manager.commandIds[(size_t)i];
        // Several triggers are joined with a comma in the order of the list, and a command without
        // any has an empty description.
        const char* expected = id == metronomeStartCommand ? "Key: spacebar, MIDI: Channel 2: CC: 64"
                               : id == pauseCommand        ? "MIDI: Channel 10: Note: 36"
                                                           : "";
        EXPECT_EQ (row->descriptionLabel.getText(), expected) << i;
    }
    EXPECT_EQ (page.getRowById (34), nullptr);
    navigation.writeScreen ("remote-control-commands");
    settingstest::Navigation landscape (800, 600);
    landscape.push (std::make_unique<RemoteControlCommandsView>());
    landscape.writeScreen ("remote-control-commands-landscape");
}

TEST_F (RemoteControlPages, ACommandWithoutTriggersHasNoTriggerOrDeleteRows)
{
    auto& learn = openLearnPage (recordFromMicCommand);
    EXPECT_EQ (learn.getTitle(), "Command");
    EXPECT_EQ (learn.commandName, "Record from Mic");
    EXPECT_EQ (learn.triggerRowCount, 0);
    EXPECT_EQ (learn.getRowById (0), nullptr);
    EXPECT_EQ (learn.getRowById (LearnNewTriggerView::deleteRowId), nullptr);
    ASSERT_NE (learn.getRowById (LearnNewTriggerView::learnRowId), nullptr);
    EXPECT_EQ (manager.learnCommand, recordFromMicCommand);
    // The root page, the commands page and the learn page.
    EXPECT_EQ (navigation.controller.getNumPages(), 3);
}

TEST_F (RemoteControlPages, DeletingRemovesTheSelectedTriggersAndAlwaysWrites)
{
    const auto three = [this]
    {
        triggers (playCommand) = { midi (playCommand, midiNoteInput, 1, 60), midi (playCommand, midiNoteInput, 1, 61),
                                   midi (playCommand, midiNoteInput, 1, 62) };
    };
    three();
    auto& learn = openLearnPage (playCommand);
    ASSERT_EQ (learn.triggerRowCount, 3);

    // Nothing selected: the file is written and the page stays as it is.
    ASSERT_FALSE (RemoteControlManager::getFile().existsAsFile());
    // Kept for a comparison after the tap: a rebuild would make new rows, so the same pointer
    // shows that the page was left as it was.
    auto* deleteRow = learn.getRowById (LearnNewTriggerView::deleteRowId);
    learn.configurationRowViewSelected (deleteRow);
    EXPECT_TRUE (RemoteControlManager::getFile().existsAsFile());
    EXPECT_EQ (learn.getRowById (LearnNewTriggerView::deleteRowId), deleteRow);
    EXPECT_EQ (triggers (playCommand).size(), 3u);

    // Tapping the trigger and delete rows never starts learn mode.
    kittest::clickToggle (*learn.getToggleButtonById (0));
    kittest::clickToggle (*learn.getToggleButtonById (2));
    // Tapping row 1 is not the same as switching it on, so selectedRows holds 0 and 2 only.
    learn.configurationRowViewSelected (learn.getRowById (1));
    EXPECT_FALSE (manager.learnMode);
    EXPECT_EQ (learn.selectedRows, (std::set<int>{ 0, 2 }));
    manager.learnMode = true; // the rebuild after deleting ends it
    learn.configurationRowViewSelected (learn.getRowById (LearnNewTriggerView::deleteRowId));
    EXPECT_FALSE (manager.learnMode);
    ASSERT_EQ (triggers (playCommand).size(), 1u);
    // The selected indexes 0 and 2 refer to the list as it was before deleting, where they are
    // notes 60 and 62. Once 60 is erased, 62 sits at index 1, so a deletion that ignored the shift
    // would miss it.
    EXPECT_EQ (triggers (playCommand)[0].noteNumber, 61);
    EXPECT_EQ (learn.triggerRowCount, 1);
    EXPECT_TRUE (learn.selectedRows.empty());

    // A second manager reads the bindings from the file, which proves that the shortened list was
    // saved.
    RemoteControlManager reread;
    ASSERT_EQ (reread.bindings[playCommand].size(), 1u);
    EXPECT_EQ (reread.bindings[playCommand][0].noteNumber, 61);

    // A switch turned off again is not deleted.
    kittest::clickToggle (*learn.getToggleButtonById (0));
    kittest::clickToggle (*learn.getToggleButtonById (0));
    learn.configurationRowViewSelected (learn.getRowById (LearnNewTriggerView::deleteRowId));
    EXPECT_EQ (triggers (playCommand).size(), 1u);
}
