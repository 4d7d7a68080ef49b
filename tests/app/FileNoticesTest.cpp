// What start-up and saving had to say of the files reaches the user in alert boxes
// over the main window: each once, and later ones as they come.
#include "app/ShellTestSupport.h"
#include "controller/ConfigFileStore.h"
#include "controller/RemoteControlManager.h"
#include "midi/MidiSettingsManager.h"
#include "state/DataFolders.h"
#include "state/StatsManager.h"
#include "support/ScopedUnwritable.h"
#include "support/gui/KitTestHelpers.h"
#include "widgets/AlertBoxes.h"

namespace
{
using namespace shelltest;
using FileId = ConfigFileStore::FileId;

juce::File dataFile (FileId id)
{
    return DataFolders::getDataFolder().getChildFile (ConfigFileStore::getFileName (id));
}

/** A statistics database that SQLite reads but will not write: its header's write
    version is above what it knows. */
void writeReadOnlyDatabase (const juce::File& file)
{
    {
        StatsManager store;
        store.initDatabase (file.getFullPathName());
        ASSERT_TRUE (store.isDatabaseOpen());
    }
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    bytes[18] = 3;
    bytes[19] = 1;
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
}

class FileNoticesTest : public ApplicationTest
{
protected:
    /** The messages of the boxes shown since the last call, once the message loop has
        had the time to bring what the statistics worker found. */
    juce::StringArray takeBoxes (size_t expected)
    {
        kittest::runMessageLoopUntil ([&] { return boxes.size() >= expected; });
        kittest::runMessageLoop (50); // and nothing more follows
        juce::StringArray messages;
        for (const auto& box : boxes)
        {
            EXPECT_EQ (box.associated, app->getMainWindow());
            messages.add (box.message);
        }
        boxes.clear();
        return messages;
    }
};
} // namespace

TEST_F (FileNoticesTest, EachThingStartUpHadToDoToAFileIsToldOnceTheWindowIsUp)
{
    struct Case
    {
        const char* what;
        std::function<void()> prepare;
        std::vector<juce::String> told; // each appears in the one box's message
    };
    const auto config = dataFile (FileId::mainConfig);
    const auto database = dataFile (FileId::statsDatabase);
    const auto midi = DataFolders::getDataFolder().getChildFile (MidiSettingsManager::settingsFileName);
    const auto remote = DataFolders::getDataFolder().getChildFile (RemoteControlManager::fileName);
    const Case cases[] = {
        { "nothing wrong", [] {}, {} },
        { "a damaged settings file",
          [&] { config.replaceWithText ("<MVConfig tempo=\"9"); },
          { "\".config.xml\" could not be read", config.getFullPathName() + ".bad\"", "defaults are used" } },
        { "a tempo out of range",
          [] {
              writeSettings ({ { "tempo", "20000" } });
          },
          { "Some values in \"" + config.getFullPathName() + "\" were out of range and were reset." } },
        { "a damaged statistics database",
          [&] { database.replaceWithText ("not a database, but text"); },
          { "statistics database", database.getFullPathName() + ".bad\"", "a new one was started" } },
        { "a read-only statistics database",
          [&] { writeReadOnlyDatabase (database); },
          { database.getFullPathName(), "read-only", "not recorded" } },
        // The files of the MIDI devices and of the remote control are read by their own owners.
        { "a damaged MIDI settings file",
          [&] { midi.replaceWithText ("<MidiSettings><Input"); },
          { "\"MidiSettings.xml\" could not be read", midi.getFullPathName() + ".bad\"", "defaults are used" } },
        { "a remote-control file of another program",
          [&] { remote.replaceWithText ("<Other/>"); },
          { "\"RemoteControlConfig.xml\" could not be read", remote.getFullPathName() + ".bad\"" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        for (const auto& file : DataFolders::getDataFolder().findChildFiles (juce::File::findFiles, false))
            file.deleteFile();
        c.prepare();
        answerAlerts (1);
        start();
        const auto messages = takeBoxes (c.told.empty() ? 0 : 1);
        ASSERT_EQ (messages.size(), c.told.empty() ? 0 : 1) << messages.joinIntoString ("\n---\n");
        for (const auto& text : c.told)
            EXPECT_TRUE (messages[0].contains (text)) << messages[0] << "\nlacks: " << text;
        app->shutdown();
    }
}

TEST_F (FileNoticesTest, ASaveThatFailsDuringTheRunIsToldOnceAndLaterNoticesWaitForTheOpenBox)
{
    answerAlerts (-1); // the boxes stay open until the test answers
    std::vector<std::function<void (int)>> answers;
    AlertBoxes::answerer = [&] (const AlertBoxes::Request& box, std::function<void (int)> answer)
    {
        boxes.push_back (box);
        answers.push_back (std::move (answer));
    };
    start();
    auto& bridge = *AppState::getInstance()->actionBridge;
    {
        const mvtest::ScopedUnwritable unwritable (DataFolders::getDataFolder());
        if (!unwritable.isActive())
            GTEST_SKIP() << "an unwritable folder cannot be made here";
        bridge.saveMetPresets(); // a preset save
        bridge.saveMetPresets();
        auto messages = takeBoxes (1);
        ASSERT_EQ (messages.size(), 1);
        EXPECT_TRUE (messages[0].contains (dataFile (FileId::metPresets).getFullPathName() + "\" could not be saved"))
            << messages[0];

        // While that box is open, a later failure waits for it.
        bridge.saveMainConfig();
        EXPECT_TRUE (takeBoxes (0).isEmpty());
        answers.back() (1);
        messages = takeBoxes (1);
        ASSERT_EQ (messages.size(), 1);
        EXPECT_TRUE (messages[0].contains (dataFile (FileId::mainConfig).getFullPathName() + "\" could not be saved"))
            << messages[0];
        answers.back() (1);

        bridge.saveMetPresets();
        bridge.saveMainConfig();
        EXPECT_TRUE (takeBoxes (0).isEmpty()) << "each failure is told once per run";
    }

    // With the folder writable again the saves work, and say nothing.
    bridge.saveMetPresets();
    EXPECT_TRUE (dataFile (FileId::metPresets).existsAsFile());
    EXPECT_TRUE (takeBoxes (0).isEmpty());
}
