/*
 * Checks how remote-control triggers travel between a manager's bindings and its XML file, and
 * what becomes of files that are damaged or hold unknown content. A test puts a file in place,
 * lets makeManager() read it and compares the bindings, mostly as the text lines that describe()
 * makes of them. Learning a trigger saves without a further call, while a binding pushed into the
 * map by hand needs saveState(). The file must therefore be written before the manager is made,
 * and a second manager shows what was really stored. The last test runs the same path through a
 * whole controller, from MIDI input to restart and shut-down.
 */
#include "controller/ControllerTestSupport.h"
#include "controller/RemoteControlTestSupport.h"

namespace mvtest
{
namespace
{
/** Every trigger with all its fields, sorted: two managers holding the same bindings
    describe them the same whatever the map's order. */
std::vector<std::string> describe (const RemoteControlManager& m)
{
    std::vector<std::string> lines;
    for (const auto& [cmdId, sources] : m.bindings)
    {
        // The place in the command's list becomes part of the line, so sorting hides the order of
        // the map but not that of one command's triggers. The id is printed twice, from the map
        // key and from the trigger itself, so a mismatch shows.
        int position = 0;
        for (const auto& s : sources)
            lines.push_back (juce::String::formatted ("%d#%d kind %d midi %d/%d note %d pc %d cc %d=%d key %d+%d '",
                                                      cmdId, position++, s.inputType, s.midiInputType, s.midiChannel,
                                                      s.noteNumber, s.programNumber, s.ccNumber, s.ccValue, s.keyNumber,
                                                      s.modifier)
                                 .toStdString() +
                             s.textDescription.toStdString() + "' pedal " + s.devaddr.toStdString() + "/" +
                             std::to_string (s.button) + " id " + std::to_string (s.cmdId));
    }
    // Sorts as text, not by number: "7#0" comes before "99#0", but "10#0" would come before both.
    std::sort (lines.begin(), lines.end());
    return lines;
}

std::vector<juce::String> attributeNames (const juce::XmlElement& e)
{
    // Keeps the order in which the attributes stand in the file, so a comparison also catches
    // attributes written in another order.
    std::vector<juce::String> names;
    for (int i = 0; i < e.getNumAttributes(); ++i)
        names.push_back (e.getAttributeName (i));
    return names;
}

// Three bindings that learning cannot produce in these tests: a pedal for command 7, a key for the
// unknown command 99 and kind 4, which has no child element. The label "ignored" is there to show
// that the stored label is not kept.
const char* const storedBindings = R"(<?xml version="1.0" encoding="UTF-8"?>
<RemoteCommands>
  <Binding cmdId="7" label="ignored" InputType="3"><airturn button="2" devaddr="00:11:22:33:44:55"/></Binding>
  <Binding cmdId="99" label="" InputType="1"><keyboard modifier="0" keyNumber="80" textDescription="P"/></Binding>
  <Binding cmdId="7" label="" InputType="4"/>
</RemoteCommands>)";
} // namespace

TEST_F (RemoteControlTest, BindingsSurviveASaveAndARead)
{
    // Must come before makeManager(), which reads the file.
    writeFile (storedBindings);
    auto& m = makeManager();
    // The description has a character outside ASCII, so the round trip also covers the file's
    // UTF-8 encoding.
    learn (recordInstrumentsCommand,
           [&] { m.keyPressed ('R', 3, juce::String::fromUTF8 ("shift + ctrl + \xc3\xa9")); });
    learn (recordInstrumentsCommand, [&] { m.inputMidi (midiNoteInput, 3, 60, 0); });
    learn (recordInstrumentsCommand, [&] { m.inputMidi (midiControlChangeInput, 16, 100, 20); });
    learn (recordInstrumentsCommand, [&] { m.inputMidi (midiProgramChangeInput, 1, 9, 0); });
    learn (metronomeStartCommand, [&] { m.keyPressed (' ', 0, "spacebar"); });
    const auto before = describe (m);
    // Three stored bindings and five learnt ones.
    ASSERT_EQ (before.size(), 8u);

    // Destroys the first manager, so that the next one can know the bindings only from the file.
    // The reference m is dead from here on; later lines use manager.
    manager.reset();
    EXPECT_EQ (describe (makeManager()), before);

    // The file as other programs and versions read it.
    const auto file = RemoteControlManager::getFile();
    // Read as raw bytes, so the declaration and the line ends are checked as they are stored.
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    const auto text = bytes.toString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    // With each \r\n pair removed, any \n left over would be a bare one; -1 means that none was
    // found.
    EXPECT_EQ (text.replace ("\r\n", "").indexOfChar ('\n'), -1) << "every line ends in \\r\\n";

    const auto root = juce::parseXML (text);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "RemoteCommands");
    EXPECT_EQ (root->getNumAttributes(), 0);

    using Names = std::vector<juce::String>;
    // Counts the bindings of recordInstrumentsCommand met so far: two from the stored file and
    // four learnt, so six in all.
    int instrumentsPosition = 0;
    for (const auto* binding : root->getChildIterator())
    {
        ASSERT_EQ (binding->getTagName(), "Binding");
        EXPECT_EQ (attributeNames (*binding), (Names{ "cmdId", "label", "InputType" }));
        const int cmdId = binding->getIntAttribute ("cmdId");
        EXPECT_EQ (binding->getStringAttribute ("label"), manager->getLabelForID ((RemoteControlCommand)cmdId))
            << "the label is the command's current name, whatever the file held";

        // Null for a binding without a child element, which is right only for kinds other than 1,
        // 2 and 3.
        const auto* child = binding->getFirstChildElement();
        switch (binding->getIntAttribute ("InputType"))
        {
        case 1:
            ASSERT_NE (child, nullptr);
            EXPECT_EQ (child->getTagName(), "keyboard");
            EXPECT_EQ (attributeNames (*child), (Names{ "modifier", "keyNumber", "textDescription" }));
            break;
        case 2:
        {
            ASSERT_NE (child, nullptr);
            EXPECT_EQ (child->getTagName(), "midi");
            // Indexed by midiInputType, so the order must stay 0 note, 1 control change, 2 program
            // change. A binding is written only with the values of its own type.
            const Names byType[] = { { "midiChannel", "midiInputType", "noteNumber" },
                                     { "midiChannel", "midiInputType", "ccNumber", "ccValue" },
                                     { "midiChannel", "midiInputType", "programNumber" } };
            EXPECT_EQ (attributeNames (*child), byType[child->getIntAttribute ("midiInputType")]);
            break;
        }
        case 3:
            ASSERT_NE (child, nullptr);
            EXPECT_EQ (child->getTagName(), "airturn");
            EXPECT_EQ (attributeNames (*child), (Names{ "button", "devaddr" }));
            break;
        default:
            EXPECT_EQ (child, nullptr) << "a kind without a trigger of its own is written without a child";
        }

        // One command's triggers stay together in their stored order.
        if (cmdId == recordInstrumentsCommand)
        {
            // The pedal (3) and the unknown kind (4) come from the stored file; the key (1) and
            // the three MIDI triggers (2) follow in the order they were learnt.
            const int expectedKinds[] = { 3, 4, 1, 2, 2, 2 };
            // Stops the test before a seventh binding could index past the array.
            ASSERT_LT (instrumentsPosition, 6);
            EXPECT_EQ (binding->getIntAttribute ("InputType"), expectedKinds[instrumentsPosition++]);
        }
        else if (instrumentsPosition > 0)
        {
            // Once the group has begun, another command may appear only after all six; a smaller
            // count means that the group was split.
            EXPECT_EQ (instrumentsPosition, 6) << "another command's binding inside the group";
        }
    }
    // Catches bindings missing from the end of the group, which the checks inside the loop would
    // not notice.
    EXPECT_EQ (instrumentsPosition, 6);
}

TEST_F (RemoteControlTest, ReadingKeepsWhatItCanAndRefusesTheRest)
{
    struct Case
    {
        const char* name;
        const char* content; // null: no file
        // The lines that describe() must give; empty when nothing may be read.
        std::vector<std::string> bindings;
    };
    const auto declaration = std::string ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    // A child read later overrides an earlier one. In the key case the second child has only
    // keyNumber 66, so modifier 1 and the text "A" fall back to 0 and empty. In the MIDI case the
    // first child, of type 0, leaves note 60, and the second sets channel 6, type 1 and controller
    // 20=127. The line shows "midi 1/6 note 60" because describe() prints the type before the
    // channel.
    const Case cases[] = {
        { "missing file", nullptr, {} },
        { "not XML", "\x01\x02 garbage <", {} },
        { "cut short", "<RemoteCommands><Binding cmdId=\"4\" InputType=\"1\"><keyboard keyNumber=\"6", {} },
        { "not UTF-8",
          "<RemoteCommands><Binding cmdId=\"4\" InputType=\"1\"><keyboard "
          "textDescription=\"\xff\"/></Binding></RemoteCommands>",
          {} },
        { "another root", "<MidiSettings><Binding cmdId=\"4\" InputType=\"1\"/></MidiSettings>", {} },
        { "root in another letter case",
          "<remotecommands><Binding cmdId=\"4\" InputType=\"1\"><keyboard "
          "keyNumber=\"65\"/></Binding></remotecommands>",
          { "4#0 kind 1 midi 0/0 note 0 pc 0 cc 0=0 key 65+0 '' pedal /0 id 4" } },
        { "only children named exactly Binding",
          "<RemoteCommands><binding cmdId=\"4\" InputType=\"1\"/><Other cmdId=\"4\" InputType=\"1\"/></RemoteCommands>",
          {} },
        { "kind 0 or missing is dropped",
          "<RemoteCommands><Binding cmdId=\"4\" InputType=\"0\"/><Binding cmdId=\"4\"/></RemoteCommands>",
          {} },
        { "missing attributes read as 0",
          "<RemoteCommands><Binding InputType=\"2\"><midi/></Binding></RemoteCommands>",
          { "0#0 kind 2 midi 0/0 note 0 pc 0 cc 0=0 key 0+0 '' pedal /0 id 0" } },
        { "the last child of a key binding counts, whatever its name",
          "<RemoteCommands><Binding cmdId=\"4\" InputType=\"1\"><keyboard keyNumber=\"65\" modifier=\"1\" "
          "textDescription=\"A\"/><key keyNumber=\"66\"/></Binding></RemoteCommands>",
          { "4#0 kind 1 midi 0/0 note 0 pc 0 cc 0=0 key 66+0 '' pedal /0 id 4" } },
        { "MIDI: values by type, channel and type from the last child",
          "<RemoteCommands><Binding cmdId=\"4\" InputType=\"2\"><midi midiChannel=\"5\" midiInputType=\"0\" "
          "noteNumber=\"60\" ccNumber=\"9\"/><m midiChannel=\"6\" midiInputType=\"1\" ccNumber=\"20\" "
          "ccValue=\"127\"/></Binding></RemoteCommands>",
          { "4#0 kind 2 midi 1/6 note 60 pc 0 cc 20=127 key 0+0 '' pedal /0 id 4" } },
        { "an unknown kind keeps only its id and kind",
          "<RemoteCommands><Binding cmdId=\"4\" InputType=\"4\"><keyboard "
          "keyNumber=\"65\"/></Binding></RemoteCommands>",
          { "4#0 kind 4 midi 0/0 note 0 pc 0 cc 0=0 key 0+0 '' pedal /0 id 4" } },
        { "a kind without a child",
          "<RemoteCommands><Binding cmdId=\"4\" InputType=\"1\"/></RemoteCommands>",
          { "4#0 kind 1 midi 0/0 note 0 pc 0 cc 0=0 key 0+0 '' pedal /0 id 4" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto file = RemoteControlManager::getFile();
        // Clears what the row before left behind, and gives the "missing file" row its starting
        // state.
        file.deleteFile();
        if (c.content != nullptr)
        {
            file.getParentDirectory().createDirectory();
            // rfind from position 0 is a starts-with test: only content that begins with "<" gets
            // the declaration, so the garbage row stays without any XML at its start.
            const auto content = std::string (c.content).rfind ("<", 0) == 0 ? declaration + c.content : c.content;
            // Writes the bytes by length and unchanged, so that the invalid \xff byte reaches the
            // file.
            ASSERT_TRUE (file.replaceWithData (content.data(), content.size()));
        }
        EXPECT_EQ (describe (makeManager()), c.bindings);
    }
}

TEST_F (RemoteControlTest, AnUnusableFileIsKeptAsideAndTheNextSaveWritesAGoodOne)
{
    const struct
    {
        const char* name;
        std::string content;
    } cases[] = {
        { "not XML", "\x01\x02 garbage <" },
        { "cut short", "<RemoteCommands><Binding cmdId=\"4\" InputType=\"1\"><keyboard keyNumber=\"6" },
        { "not UTF-8", "<RemoteCommands><Binding cmdId=\"4\" InputType=\"1\"/></RemoteCommands>\xff" },
        { "another root", "<MidiSettings><Binding cmdId=\"4\" InputType=\"1\"/></MidiSettings>" },
    };
    const auto file = RemoteControlManager::getFile();
    // The unusable file is expected in the same folder, under its full name with the suffix added.
    const auto kept = file.getSiblingFile (file.getFileName() + ConfigFileStore::keptAsideSuffix);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Removes the file kept by the row before, so that the one found below must come from this
        // row.
        kept.deleteFile();
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithData (c.content.data(), c.content.size()));

        auto& m = makeManager();
        EXPECT_TRUE (m.bindings.empty());
        // The file is moved, not copied: nothing remains under the normal name until the next
        // save.
        EXPECT_FALSE (file.exists());
        juce::MemoryBlock keptBytes;
        ASSERT_TRUE (kept.loadFileAsData (keptBytes));
        // Compared byte for byte, since one of the contents is not valid UTF-8 and could change if
        // it went through a string.
        EXPECT_EQ (keptBytes, juce::MemoryBlock (c.content.data(), c.content.size()));

        ControlSource key;
        // The id goes into the trigger as well as into the map key, because the two are separate
        // fields.
        key.cmdId = metronomeStartCommand;
        key.inputType = ControlSource::keyInput;
        key.keyNumber = 'S';
        m.bindings[metronomeStartCommand].push_back (key);
        ASSERT_TRUE (m.saveState());
        // A new manager reads the file back, so this counts what was saved and not what is in
        // memory.
        EXPECT_EQ (describe (makeManager()).size(), 1u);
        EXPECT_TRUE (kept.existsAsFile()) << "the kept file stays";
    }
}

TEST_F (RemoteControlTest, AnUnknownCommandIsKeptButFiresNothing)
{
    writeFile (storedBindings);
    auto& m = makeManager();
    // The return value tells whether a trigger matched, not whether anything ran: command 99 has a
    // binding but no action, so the log stays empty.
    EXPECT_TRUE (m.keyPressed ('P', 0, "P")) << "the trigger matched";
    EXPECT_TRUE (log.empty());

    // Kind 4 keeps its binding through a save; kind 0 goes.
    ControlSource none;
    // The input type is left at its default, kind 0, which is not written to the file.
    none.cmdId = metronomeStartCommand;
    m.bindings[metronomeStartCommand].push_back (none);
    ASSERT_TRUE (m.saveState());
    manager.reset();
    const auto lines = describe (makeManager());
    // Four bindings were in memory, the three stored ones and the one of kind 0; three come back.
    ASSERT_EQ (lines.size(), 3u);
    // The lines are in text order, so command 7 comes before 99, and its pedal and kind 4 bindings
    // keep positions 0 and 1.
    EXPECT_EQ (lines[0], "7#0 kind 3 midi 0/0 note 0 pc 0 cc 0=0 key 0+0 '' pedal 00:11:22:33:44:55/2 id 7");
    EXPECT_EQ (lines[1], "7#1 kind 4 midi 0/0 note 0 pc 0 cc 0=0 key 0+0 '' pedal /0 id 7");
    EXPECT_EQ (lines[2], "99#0 kind 1 midi 0/0 note 0 pc 0 cc 0=0 key 80+0 'P' pedal /0 id 99");
}

TEST_F (RemoteControlTest, AFailedWriteKeepsTheLearntTriggerInMemory)
{
    auto& m = makeManager();
    // Made after the manager and held to the end of the test, so the save that follows the
    // learning runs into the locked folder.
    const ScopedUnwritable locked (RemoteControlManager::getFile().getParentDirectory());
    if (!locked.isActive())
        GTEST_SKIP() << "the data folder cannot be made unwritable here";

    learn (metronomeTapTempoCommand, [&] { m.keyPressed ('T', 0, "T"); });
    // No file at all, which shows that the write was really tried against a locked folder and
    // failed.
    EXPECT_FALSE (RemoteControlManager::getFile().exists());
    // The failed save does not leave the manager waiting for a trigger; learning ends as it does
    // after a good one.
    EXPECT_FALSE (m.learnMode);
    EXPECT_TRUE (m.triggerLearnt);
    m.keyPressed ('T', 0, "T");
    // Two presses but one call: the first only taught the trigger, the second fired it from
    // memory.
    EXPECT_EQ (count ("tapTempoAction"), 1);
}

// Start-up makes the manager, the MIDI input queue reaches it, and shut-down
// deletes it.
TEST_F (ControllerTest, TheRemoteControlLivesWithTheControllerAndHearsItsMidiInput)
{
    auto* controller = &start();
    auto* remote = state().remoteControlManager;
    ASSERT_NE (remote, nullptr);

    remote->learnCommand = metronomeTapTempoCommand;
    remote->learnMode = true;
    // JUCE counts MIDI channels from 1, so channel 5 is expected back unchanged, along with
    // program 9.
    controller->handleExternalMidiMessage (juce::MidiMessage::programChange (5, 9), false);
    // Empties the input queue by hand, so the test needs no timer or message loop to bring the
    // message to the manager.
    controller->handleMidiInputQueue();
    // The index operator makes an empty list for a missing command, so a trigger that was not
    // learnt fails here and the test stops before element 0 is read.
    ASSERT_EQ (remote->bindings[metronomeTapTempoCommand].size(), 1u);
    const auto& learnt = remote->bindings[metronomeTapTempoCommand][0];
    EXPECT_EQ (learnt.midiInputType, midiProgramChangeInput);
    EXPECT_EQ (learnt.midiChannel, 5);
    EXPECT_EQ (learnt.programNumber, 9);

    saveAndRestart();
    // The restart replaces the controller and its manager, so the pointers and the reference taken
    // above are no longer valid and the manager is fetched from the state again.
    ASSERT_NE (state().remoteControlManager, nullptr);
    EXPECT_EQ (state().remoteControlManager->bindings[metronomeTapTempoCommand].size(), 1u);

    bridge.reset();
    // The state outlives the controller, so its pointer must be cleared as well as the manager
    // deleted.
    EXPECT_EQ (state().remoteControlManager, nullptr);
}
} // namespace mvtest
