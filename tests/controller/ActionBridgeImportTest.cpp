// Importing files by kind: records into the settings, audio into the recordings
// folder, temperaments, zips from outside and the statistics database.
#include "controller/ControllerTestSupport.h"
#include "controller/ZipTestSupport.h"
#include "model/DroneSequencePresetGroup.h"
#include "model/MetronomePresetGroup.h"
#include "model/TemperamentFile.h"
#include "model/WholeFileWriter.h"
#include "pages/presets/DrillChartFormatConverter.h"
#include "state/StatsManager.h"
#include "support/ChangeCounter.h"
#include "support/WatchedNamedPipe.h"
#include "support/SineSynth.h"

#include <sqlite3.h>

using namespace mvtest;

namespace
{
// Sends files of each kind through the importer and checks the returned bool, the pop-tips and
// what changed in the settings, the recordings folder or the statistics database. Fixtures are
// written into source and mostly go straight to the bridge through import(), which has finished
// when it returns; URLs handed over by the system are queued and need an update first. Pop-tips
// pile up until takePopTips() collects and clears them, so a test has to take them before the next
// step it wants to judge alone. Refusals are often checked by comparing describeLoadedState()
// before and after.
class ImportTest : public ControllerTest
{
protected:
    void SetUp() override { start(); }

    bool import (const juce::File& file) { return bridge->doImportFile (file.getFullPathName()); }

    /** The texts of the pop-tips shown since the last call, joined by "|". */
    juce::String takePopTips()
    {
        juce::StringArray texts;
        for (const auto& tip : services->popTips)
        {
            EXPECT_EQ (tip.durationMs, 2000);
            texts.add (tip.text);
        }
        // Clearing makes each call cover only what happened since the last one. Two imports in a
        // row read as "a|b", and an empty result means that the importer stayed silent.
        services->popTips.clear();
        return texts.joinIntoString ("|");
    }

    juce::File recordings() const { return state().recordingsRootUrl.getLocalFile(); }

    static juce::File writeXml (const juce::File& file, const XmlSerializable& record)
    {
        EXPECT_TRUE (record.getState()->writeTo (file));
        return file;
    }

    // The file name and the group name are given separately, so a test can tell whether a name in
    // the settings came from the record or from the file.
    juce::File metronomeGroupFile (const juce::String& fileName, const juce::String& groupName)
    {
        MetronomePresetGroup group;
        group.name = groupName;
        group.insertPreset (-1, group.defaultPreset);
        return writeXml (source / fileName, group);
    }

    juce::File exerciseGroupFile (const juce::String& fileName, const juce::String& groupName)
    {
        DroneSequencePresetGroup group;
        group.name = groupName;
        group.insertPreset (-1, group.defaultPreset);
        return writeXml (source / fileName, group);
    }

    juce::File exerciseFile (const juce::String& fileName, const juce::String& exerciseName)
    {
        DroneSequencePreset exercise;
        exercise.name = exerciseName;
        return writeXml (source / fileName, exercise);
    }

    static juce::String text (const juce::File& file) { return file.loadFileAsString(); }

    // Gives the first group of that name, or null. The pointer leads into the settings' own list,
    // so it should not be kept across another import.
    const DroneSequencePresetGroup* findExerciseGroup (const juce::String& name) const
    {
        for (const auto& group : state().config.droneSeqGroups)
            if (group.name == name)
                return &group;
        return nullptr;
    }

    TempFolder source;
};

const juce::String failedToImport = "Failed to import file!";
} // namespace

TEST_F (ImportTest, RecordFilesBecomeGroupsAndExercisesInTheSettings)
{
    auto& config = state().config;
    // The settings may already hold groups at the start, so the checks below count from these
    // sizes and find new groups at the end of the lists.
    const auto metronomeGroups = config.metronomeGroups.size();
    const auto exerciseGroups = config.droneSeqGroups.size();

    // A metronome group keeps its name, even one another group already has.
    const auto existingName =
        config.metronomeGroups.empty() ? juce::String ("Warm Up") : config.metronomeGroups[0].name;
    // The extension is in capitals here, which shows that the kind is recognised whatever the case
    // of its letters.
    EXPECT_TRUE (import (metronomeGroupFile ("Mine.MVXMETGROUP", existingName)));
    EXPECT_EQ (takePopTips(), "Imported metronome group!");
    ASSERT_EQ (config.metronomeGroups.size(), metronomeGroups + 1);
    EXPECT_EQ (config.metronomeGroups.back().name, existingName);
    EXPECT_EQ (config.metronomeGroups.back().getNumPresets(), 1);

    // An exercise collection named like an existing one gets a name of its own.
    EXPECT_TRUE (import (exerciseGroupFile ("a.mvxexgroup", "Scales")));
    EXPECT_TRUE (import (exerciseGroupFile ("b.mvxexgroup", "Scales")));
    EXPECT_EQ (takePopTips(), "Imported exercise group!|Imported exercise group!");
    ASSERT_EQ (config.droneSeqGroups.size(), exerciseGroups + 2);
    // Groups are appended, so the first import sits at the old size and keeps "Scales", while the
    // second, at the back, had to take another name.
    EXPECT_EQ (config.droneSeqGroups[exerciseGroups].name, "Scales");
    EXPECT_NE (config.droneSeqGroups.back().name, "Scales");

    // A single exercise joins the imported exercises, a collection made when missing.
    const auto sourceFile = exerciseFile ("one.mvxex", "Long Tones");
    const auto sourceBytes = text (sourceFile);
    EXPECT_TRUE (import (sourceFile));
    EXPECT_EQ (takePopTips(), "Imported exercise!");
    // Looked up only after the import, because the collection may not exist before it.
    const auto* imported = config.getImportedDroneSeqGroup();
    ASSERT_GT (imported->getNumPresets(), 0);
    EXPECT_EQ (imported->presets.back().name, "Long Tones");
    EXPECT_EQ (text (sourceFile), sourceBytes) << "the source is never changed";
}

TEST_F (ImportTest, DocumentsHandedOverTogetherAreAllImportedInTheirOrder)
{
    // Several documents of one start arrive before the dispatcher runs; none is lost.
    const auto first = exerciseFile ("first.mvxex", "First Handed Over");
    const auto second = exerciseFile ("second.mvxex", "Second Handed Over");
    bridge->handleImportedURL (juce::URL (first));
    bridge->handleImportedURL (juce::URL ("https://example.invalid/third.mvxex")); // not local: ignored
    bridge->handleImportedURL (juce::URL (second));
    // Runs the pending update at once instead of waiting for the message loop, so both imports are
    // finished when the next lines read their results. The two pop-tips also show that the web
    // address was passed over without a message.
    bridge->handleUpdateNowIfNeeded();

    EXPECT_EQ (takePopTips(), "Imported exercise!|Imported exercise!");
    const auto& imported = state().config.getImportedDroneSeqGroup()->presets;
    ASSERT_GE (imported.size(), 2u);
    EXPECT_EQ (imported[imported.size() - 2].name, "First Handed Over");
    EXPECT_EQ (imported.back().name, "Second Handed Over");
    EXPECT_TRUE (bridge->pendingImportUrls.isEmpty());
}

TEST_F (ImportTest, FilesOfNoKnownKindAreRefused)
{
    // Taken once before the loop and compared once after it, so a change left behind by any of the
    // refused files would show.
    const auto before = describeLoadedState();
    struct Case
    {
        const char* name;
        const char* content;
        const char* popTip; // empty: silent
    };
    // There are two ways to refuse. XML of an unknown type and damaged files of a known kind give
    // a pop-tip, while kinds that the importer does not handle return false in silence.
    const Case cases[] = {
        { "other.xml", "<?xml version=\"1.0\"?><Something a=\"1\"/>", "Failed to import file!" },
        { "other.mvxmetgroup", "<DroneSequencePreset", "Failed to import file!" }, // damaged exchange file
        { "broken.zip", "PK\x03\x04 not really", "Failed to import file!" },
        { "notes.txt", "just text", "" },
        { "drill.csv", "Set,Count\n1,0\n", "" }, // no drill-chart converter in this build
    };
    for (const auto& c : cases)
    {
        const auto file = source / c.name;
        file.replaceWithText (c.content);
        EXPECT_FALSE (import (file)) << c.name;
        EXPECT_EQ (takePopTips(), c.popTip) << c.name;
    }
    EXPECT_FALSE (bridge->doImportFile ("relative/path.mvxmetgroup"));
    EXPECT_EQ (describeLoadedState(), before);
}

TEST_F (ImportTest, PipesAndDevicesAreRefusedBeforeAnythingOpensThem)
{
    // A pipe named like each kind the importer opens: opening any of them would wait
    // for a writer on the message thread.
    const WatchedNamedPipe pipe (source / "pipe");
    ASSERT_TRUE (pipe.isValid());
    juce::Array<juce::File> refused;
    // One pipe serves seven names through links. With the pipe itself and the null device added
    // below, nine paths have to be refused.
    for (const auto* name : { "x.wav", "x.mvxmetgroup", "x.zip", "x.mvxemp", "x.csv", "x.db", "x" })
    {
        refused.add (source / name);
        ASSERT_TRUE (pipe.get().createSymbolicLink (refused.getLast(), true)) << name;
    }
    refused.add (pipe.get());
    refused.add (juce::File ("/dev/null"));
    // A database file that is not armed is ignored whatever it is. Arming it makes sure that the
    // refusal of x.db comes from its being a pipe.
    bridge->databaseImportArmedFor = source / "x.db";

    const auto before = describeLoadedState();
    for (const auto& file : refused)
    {
        SCOPED_TRACE (file.getFullPathName());
        // Starts as true so that the check for false below can pass only if the import really ran
        // and refused the file.
        bool imported = true;
        EXPECT_TRUE (pipe.finishesWithin (3000, [&] { imported = import (file); })) << "the import opened it";
        EXPECT_FALSE (imported);
        EXPECT_EQ (takePopTips(), "Not an ordinary file!");
    }

    // The path of documents handed over by the system and by the file dialog.
    bridge->handleImportedURL (juce::URL (source / "x.wav"));
    // The queued path gets the same time limit, since it would block in the same way if it opened
    // the pipe.
    EXPECT_TRUE (pipe.finishesWithin (3000, [&] { bridge->handleUpdateNowIfNeeded(); }));
    EXPECT_EQ (takePopTips(), "Not an ordinary file!");

    EXPECT_EQ (describeLoadedState(), before);
    EXPECT_EQ (filesBelow (recordings()), juce::StringArray());

    // A link to a regular file is that file.
    const auto take = source / "take.wav";
    ASSERT_TRUE (synthfixtures::writeSine (take, 440.0, 4410, 0.5f));
    ASSERT_TRUE (take.createSymbolicLink (source / "linked.wav", true));
    EXPECT_TRUE (import (source / "linked.wav"));
    EXPECT_EQ (takePopTips(), "Imported audio file!");
}

TEST_F (ImportTest, AudioFilesAreCopiedIntoTheRecordingsFolderBesideEarlierCopies)
{
    const auto take = source / "Take.WAV";
    ASSERT_TRUE (synthfixtures::writeSine (take, 440.0, 4410, 0.5f));

    EXPECT_TRUE (import (take));
    EXPECT_TRUE (import (take));
    EXPECT_EQ (takePopTips(), "Imported audio file!|Imported audio file!");
    // The second import neither overwrites the first copy nor is dropped: it gets "(2)" before the
    // extension, whose capitals are kept.
    EXPECT_EQ (filesBelow (recordings()), (juce::StringArray{ "Take(2).WAV", "Take.WAV" }));
    EXPECT_TRUE (recordings().getChildFile ("Take(2).WAV").hasIdenticalContentTo (take));
    EXPECT_TRUE (take.existsAsFile());

    // Without a local recordings folder nothing can be imported.
    state().recordingsRootUrl = juce::URL ("https://example.com/recordings");
    EXPECT_FALSE (import (take));
    EXPECT_EQ (takePopTips(), failedToImport);
}

TEST_F (ImportTest, AudioFilesThatDoNotDecodeAreRefusedWhateverTheirName)
{
    juce::MemoryBlock noise (64 * 1024);
    // The fixed seed gives the same noise on every run, so a failure can be repeated.
    juce::Random random (3);
    random.fillBitsRandomly (noise.getData(), noise.getSize());
    juce::MemoryBlock cut;
    const auto whole = source / "whole.wav";
    ASSERT_TRUE (synthfixtures::writeSine (whole, 440.0, 44100, 0.5f));
    whole.loadFileAsData (cut);
    // The header still announces the full length while half of the bytes are gone, so a valid
    // beginning alone must not be enough to be accepted.
    cut.setSize (cut.getSize() / 2);

    // Covers noise under three audio extensions, a bare RIFF marker with nothing usable behind it,
    // a truncated recording and an empty file. The 9 is the length of the text without its
    // terminating zero.
    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        { "x.wav", noise },       { "x.mp3", noise },
        { "x.aiff", noise },      { "text.wav", juce::MemoryBlock ("RIFF take", 9) },
        { "cut short.wav", cut }, { "empty.m4a", {} },
    };
    for (const auto& [name, bytes] : cases)
    {
        const auto file = source / name;
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        EXPECT_FALSE (import (file)) << name;
        EXPECT_EQ (takePopTips(), "Not imported: this is not an audio file the program can play.") << name;
    }
    // Checked after all cases, so a partial copy left by any one of them would be found.
    EXPECT_TRUE (filesBelow (recordings()).isEmpty()) << filesBelow (recordings()).joinIntoString (", ");
}

TEST_F (ImportTest, AudioFilesWithNamesTooLongToWriteAreStoredUnderAShorterUniqueName)
{
    // Linux allows 255 bytes of a name; a copy needs room for its temporary name too.
    const juce::String ascii = juce::String::repeatedString ("a", 251);
    // The limit counts bytes, not characters. The plain stem gives 251 + 4 = 255 bytes with
    // ".wav"; the accented letter takes two bytes in UTF-8, so 125 of them give 250 + 4 = 254.
    // Both sources can be written, but a copy has no room left for a longer temporary name.
    const juce::String accented = juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), 125);
    for (const auto& stem : { ascii, accented })
    {
        const auto take = source / (stem + ".wav");
        ASSERT_LE (take.getFileName().getNumBytesAsUTF8(), 255u);
        ASSERT_TRUE (synthfixtures::writeSine (take, 440.0, 4410, 0.5f));
        EXPECT_TRUE (import (take));
        EXPECT_TRUE (import (take));
        EXPECT_EQ (takePopTips(), "Imported audio file!|Imported audio file!");
    }

    const auto stored = recordings().findChildFiles (juce::File::findFiles, false);
    // Two stems imported twice each make four files, so no copy replaced another after its name
    // was cut.
    ASSERT_EQ (stored.size(), 4);
    for (const auto& file : stored)
    {
        const auto name = file.getFileName();
        EXPECT_LE ((int)name.getNumBytesAsUTF8(), WholeFileWriter::longestNameBytes) << name;
        EXPECT_TRUE (name.endsWith (".wav")) << name;
        auto stem = file.getFileNameWithoutExtension();
        // The second copy of a stem ends in a number in brackets, which has to come off before the
        // rest can be compared with the original stem.
        if (stem.endsWith (")"))
            stem = stem.upToLastOccurrenceOf ("(", false, false);
        // A stem cut in the middle of a two-byte letter would no longer be a prefix of the
        // original. The lower bound of 60 characters catches a name cut far more than needed.
        EXPECT_TRUE (stem.length() > 60 && (ascii.startsWith (stem) || accented.startsWith (stem)))
            << "a cut keeps whole characters: " << name;
        // All sources were written with the same sine parameters and so have the same size, which
        // lets one of them stand for all four copies.
        EXPECT_EQ (file.getSize(), (source / (ascii + ".wav")).getSize());
    }
}

TEST_F (ImportTest, TemperamentFilesExtendTheUserTemperaments)
{
    auto& tuning = *state().tuningManager;
    juce::StringArray names;
    tuning.getTemperaments (names);
    ASSERT_FALSE (names.isEmpty());
    const auto file = source / "MVTemperamentExport.mvxemp";
    // The file is made with the program's own writer from a temperament that the manager already
    // offers, so it is valid input. The import still adds it, as one more entry in the user's
    // list.
    file.replaceWithText (KavoAudio::TemperamentFile::write ({ tuning.getTemperament (names[0]) }));

    juce::StringArray userBefore, userAfter;
    tuning.getUserTemperaments (userBefore);
    EXPECT_FALSE (import (file)) << "a temperament import answers false even when it worked";
    EXPECT_EQ (takePopTips(), "Imported temperaments!");
    tuning.getUserTemperaments (userAfter);
    EXPECT_EQ (userAfter.size(), userBefore.size() + 1);

    file.replaceWithText ("{ not json");
    EXPECT_FALSE (import (file));
    EXPECT_EQ (takePopTips(), "Failed to load temperaments!");
}

TEST_F (ImportTest, ZipsOfRecordsImportEachKindAndTheLastKindIsReported)
{
    auto& config = state().config;
    const auto metronomeGroups = config.metronomeGroups.size();
    const auto zip = source / "presets.zip";
    // A real group outside the archive, and the target of the link entry below. If the link were
    // followed, a group named "Secret" would turn up in the settings.
    const auto secret = source / "secret.mvxmetgroup";
    metronomeGroupFile ("secret.mvxmetgroup", "Secret");
    const auto group = text (metronomeGroupFile ("g.mvxmetgroup", "From Zip"));

    // A hostile entry climbing out and a link entry are skipped; the group inside
    // is added. The broken exercise makes the exercise kind, reported last, fail.
    ASSERT_TRUE (writeZip (zip, { { "g.mvxmetgroup", group },
                                  { "../escaped.mvxmetgroup", group },
                                  { "linked.mvxmetgroup", secret.getFullPathName(), true },
                                  { "broken.mvxex", "<DroneSequencePreset" } }));
    EXPECT_FALSE (import (zip));
    EXPECT_EQ (takePopTips(), "Failed to import Exercise Presets");
    // The valid group stays although the import answered false. Exactly one more is expected: the
    // escaping entry holds the same valid group, so unpacking it too would make it two.
    ASSERT_EQ (config.metronomeGroups.size(), metronomeGroups + 1);
    EXPECT_EQ (config.metronomeGroups.back().name, "From Zip");
    EXPECT_FALSE ((source.get().getParentDirectory().getChildFile ("escaped.mvxmetgroup")).exists());

    const auto exercise = text (exerciseFile ("e.mvxex", "Zipped Exercise"));
    const auto collection = text (exerciseGroupFile ("c.mvxexgroup", "Zipped Collection"));
    // A single exercise and a collection count as one kind in the report, so two records give one
    // pop-tip, though they land in different places: the first in the imported exercises, the
    // second as a group of its own.
    ASSERT_TRUE (writeZip (zip, { { "e.mvxex", exercise }, { "c.mvxexgroup", collection } }));
    EXPECT_TRUE (import (zip));
    EXPECT_EQ (takePopTips(), "Imported Exercise Presets");
    EXPECT_EQ (config.getImportedDroneSeqGroup()->presets.back().name, "Zipped Exercise");
    EXPECT_NE (findExerciseGroup ("Zipped Collection"), nullptr);

    // Nothing importable inside.
    ASSERT_TRUE (writeZip (zip, { { "readme.txt", "hello" } }));
    EXPECT_FALSE (import (zip));
    EXPECT_EQ (takePopTips(), failedToImport);
}

TEST_F (ImportTest, AudioZipsUnpackOnlyTheirSafeAudioEntriesIntoANewFolder)
{
    const auto outside = source / "outside";
    outside.createDirectory();
    const auto zip = source / "Concert.zip";
    // Six entries of which two may come out. The text file and the script are no audio, one path
    // climbs out of the folder, and the last entry is a link to a folder elsewhere.
    ASSERT_TRUE (writeZip (zip, { { "a.wav", "RIFF a" },
                                  { "sub/b.MP3", "ID3 b" },
                                  { "notes.txt", "not audio" },
                                  { "run.sh", "#!/bin/sh" },
                                  { "../../escaped.wav", "x" },
                                  { "link.wav", outside.getFullPathName(), true } }));
    EXPECT_TRUE (import (zip));
    EXPECT_EQ (takePopTips(), "Imported Audio");
    // The new folder takes its name from the archive, here Concert, and subfolders inside the
    // archive are kept.
    EXPECT_EQ (filesBelow (recordings()), (juce::StringArray{ "Concert/a.wav", "Concert/sub/b.MP3" }));
    EXPECT_EQ (text (recordings().getChildFile ("Concert/a.wav")), "RIFF a");
    EXPECT_FALSE (recordings().getParentDirectory().getChildFile ("escaped.wav").exists());

    // Archives the program exported go under the day's name, a second into the next
    // free variant of it.
    const auto exported = source / "MVXExportedAudioFiles.zip";
    ASSERT_TRUE (writeZip (exported, { { "Session/take.wav", "RIFF t" } }));
    EXPECT_TRUE (import (exported));
    EXPECT_TRUE (import (exported));
    const auto day = juce::Time::getCurrentTime().formatted ("Imported_%Y-%m-%d");
    EXPECT_EQ (text (recordings().getChildFile (day + "/Session/take.wav")), "RIFF t");
    EXPECT_EQ (text (recordings().getChildFile (day + "(2)/Session/take.wav")), "RIFF t");

    // Only unsafe audio entries: nothing is left behind.
    ASSERT_TRUE (writeZip (zip, { { "../bad.wav", "x" } }));
    EXPECT_FALSE (import (zip));
    // No pop-tips were taken since the first archive, so this covers three imports: the two
    // exported archives and the failed one.
    EXPECT_EQ (takePopTips(), "Imported Audio|Imported Audio|Failed to import Audio");
    // The first import already took the name Concert, so a folder made for this attempt would have
    // been called Concert(2).
    EXPECT_FALSE ((recordings().getChildFile ("Concert(2)")).exists());
}

//==============================================================================
namespace
{
/** Runs statements on a SQLite file outside the statistics store. */
bool runSql (const juce::File& file, const char* sql)
{
    sqlite3* db = nullptr;
    const auto opened = sqlite3_open (file.getFullPathName().toRawUTF8(), &db) == SQLITE_OK;
    const auto ran = opened && sqlite3_exec (db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    // Closing is needed even when opening failed, because SQLite usually hands out a connection in
    // that case too; closing a null one does nothing.
    sqlite3_close (db);
    return ran;
}

// The query cannot be prepared when the table is missing, which gives false. An empty table still
// gives true, since counting no rows is a valid result.
bool hasTable (const juce::File& file, const char* table)
{
    return runSql (file, (juce::String ("SELECT count(*) FROM ") + table).toRawUTF8());
}

void waitForDatabaseOpen (const StatsManager& stats)
{
    // Polls for at most 500 x 10 ms, about five seconds, and returns either way. Callers that
    // depend on the database have to check isDatabaseOpen() themselves.
    for (int i = 0; i < 500 && !stats.isDatabaseOpen(); ++i)
        juce::Thread::sleep (10);
}
} // namespace

TEST_F (ImportTest, StatisticsDatabaseIsReplacedOnlyWhenArmedAndAfterABackup)
{
    auto& stats = *state().statsManager;
    waitForDatabaseOpen (stats);
    const auto database = dataFile (FileId::statsDatabase);
    const auto chosen = source / "restore.db";
    // The marker table identifies the chosen database later on, as the sessions table does for the
    // program's own.
    ASSERT_TRUE (runSql (chosen, "CREATE TABLE marker (x); INSERT INTO marker VALUES (1);"));

    // Not armed (chosen through another dialog): ignored silently.
    EXPECT_FALSE (import (chosen));
    EXPECT_EQ (takePopTips(), "");
    EXPECT_TRUE (stats.isDatabaseOpen());

    // A cancelled import dialog arms nothing: a file dropped afterwards is ignored.
    bridge->browseForStatisticsDatabase();
    ASSERT_EQ (services->fileDialogs.size(), 1u);
    EXPECT_EQ (services->fileDialogs[0].dialog.wildcard, "*.db");
    services->fileDialogs[0].chosen (juce::URL());
    EXPECT_EQ (bridge->databaseImportArmedFor, juce::File());
    EXPECT_FALSE (import (chosen));
    EXPECT_EQ (takePopTips(), "");

    // Armed for the chosen file only: another ".db" arriving first is ignored.
    const auto other = source / "other.db";
    ASSERT_TRUE (runSql (other, "CREATE TABLE other (x);"));
    bridge->browseForStatisticsDatabase();
    ASSERT_EQ (services->fileDialogs.size(), 2u);
    // Choosing a file only arms the import for that path and imports nothing yet; the replacement
    // happens when this same file reaches the importer.
    services->fileDialogs[1].chosen (juce::URL (chosen));
    EXPECT_EQ (bridge->databaseImportArmedFor, chosen);
    EXPECT_FALSE (import (other));
    EXPECT_EQ (takePopTips(), "");
    // The answer is false even though the database was replaced, so success shows only in the
    // pop-tip and in the file itself.
    EXPECT_FALSE (import (chosen));
    EXPECT_EQ (takePopTips(), "Imported statistic database!");
    // Arming lasts for one import, so importing the same file again would need the dialog again.
    EXPECT_EQ (bridge->databaseImportArmedFor, juce::File());
    waitForDatabaseOpen (stats);
    EXPECT_TRUE (stats.isDatabaseOpen());

    const auto backups = dataFolder().findChildFiles (juce::File::findFiles, false, "stats_backup_*.db");
    ASSERT_EQ (backups.size(), 1);
    stop(); // closes the database
    EXPECT_TRUE (hasTable (database, "marker"));
    EXPECT_TRUE (hasTable (backups[0], "sessions")) << "the backup holds the earlier database";
    // The two files must hold opposite contents: marker only in the database now in use, sessions
    // in the backup. This proves that the backup was made before the replacement.
    EXPECT_FALSE (hasTable (backups[0], "marker"));
}

TEST_F (ImportTest, AStatisticsDatabaseThatCannotBeCopiedInLeavesTheCurrentOne)
{
    auto& stats = *state().statsManager;
    waitForDatabaseOpen (stats);
    const auto database = dataFile (FileId::statsDatabase);
    const auto unreadable = source / "folder.db"; // a folder cannot be read as a file
    ASSERT_TRUE (unreadable.createDirectory());

    // Set directly, without the dialog, so that the attempt passes the arming check and gets as
    // far as the backup before the copy fails.
    bridge->databaseImportArmedFor = unreadable;
    EXPECT_FALSE (import (unreadable));
    EXPECT_EQ (takePopTips(), failedToImport);
    waitForDatabaseOpen (stats);
    EXPECT_TRUE (stats.isDatabaseOpen());

    // The backup of that attempt stays. When no backup can be made (the disk takes
    // no file as large as the current database), the current one is not replaced
    // although the chosen, smaller one would fit.
    const auto backups = []
    { return dataFolder().findChildFiles (juce::File::findFiles, false, "stats_backup_*").size(); };
    EXPECT_EQ (backups(), 1);
    const auto chosen = source / "restore.db";
    ASSERT_TRUE (runSql (chosen, "CREATE TABLE marker (x);"));
    stats.checkpointDatabase();
    // Makes the size limit below meaningful. With a chosen file of 8192 bytes the limit is 9216,
    // while the current database must exceed 12288: the backup cannot fit, but the chosen file
    // could.
    ASSERT_GT (database.getSize(), chosen.getSize() + 4096);
    {
        // The limit holds until the end of this block, so the database is also reopened under it;
        // the checks after the block run without it.
        const ScopedFileSizeLimit limit (chosen.getSize() + 1024);
        bridge->databaseImportArmedFor = chosen;
        EXPECT_FALSE (import (chosen));
        waitForDatabaseOpen (stats);
    }
    EXPECT_EQ (takePopTips(), failedToImport);
    // Still the one backup of the first attempt, so the failed one left no partial file behind.
    EXPECT_EQ (backups(), 1);
    stop();
    EXPECT_TRUE (hasTable (database, "sessions"));
    EXPECT_FALSE (hasTable (database, "marker"));
}

TEST_F (ImportTest, ADrillChartBecomesOneGroupUnderAFreeNameAndOtherTextsAddNothing)
{
    bridge->drillChartConverter = [] (const juce::String& text, MetronomePresetGroup& group)
    { return DrillChartFormatConverter::convertCSVToPresetGroup (text.toStdString(), group); };
    auto& config = state().config;
    // Counts how often listeners are told that the groups changed. Each successful import should
    // tell them once, however many presets it brings, and a refused file not at all.
    ChangeCounter groupsChanged (state().presetGroupsBroadcaster);

    const auto chart = source / "Show.csv";
    ASSERT_TRUE (chart.replaceWithText ("Set,Title,Count,Tempo,Measures\n1,Opener,0,120,2\n2,,16,120,1\n"));
    // The group is named after the file. Importing the same chart again meets that name and gets "
    // (1)" added, unlike copied audio files, which count from "(2)" without a space.
    for (const auto* expectedName : { "Show", "Show (1)" })
    {
        const auto before = config.metronomeGroups.size();
        EXPECT_TRUE (import (chart));
        ASSERT_EQ (config.metronomeGroups.size(), before + 1);
        const auto& group = config.metronomeGroups.back();
        EXPECT_EQ (group.name, expectedName);
        ASSERT_EQ (group.getNumPresets(), 2);
        EXPECT_EQ (group.presets[0].name, "Opener");
        EXPECT_EQ (group.presets[0].meterMap[0].topcount, 16);
        EXPECT_EQ (takePopTips(), "Imported preset group from CSV!");
        EXPECT_EQ (groupsChanged.take(), 1);
    }

    // A chart longer than a group says how much of it came in; one whose tempos were
    // out of range says that too, once.
    {
        // The block closes the stream, so all rows are on disk before the import reads them.
        juce::FileOutputStream out (source / "Parade.csv");
        out.writeText ("Count,Tempo\n", false, false, nullptr);
        for (int i = 0; i < 100000; ++i)
            out.writeText (juce::String (i * 4) + ",20000\n", false, false, nullptr);
    }
    EXPECT_TRUE (import (source / "Parade.csv"));
    // Of 100000 rows 4096 are kept, which leaves 100000 - 4096 = 95904 to report.
    EXPECT_EQ (takePopTips(),
               "Imported 4096 presets from CSV! The other 95904 rows were left out: a group holds at most 4096.");
    EXPECT_EQ (config.metronomeGroups.back().getNumPresets(), 4096);
    // Every row carries the tempo 20000, yet there is a single notice for the whole file.
    EXPECT_EQ (state().notices.take(),
               juce::StringArray ("Some values in \"" + (source / "Parade.csv").getFullPathName() +
                                  "\" were out of range and were reset."));
    EXPECT_EQ (groupsChanged.take(), 1);

    // Nothing that gives no preset is a success.
    const auto before = describeLoadedState();
    const auto groups = config.metronomeGroups.size();
    // Its first row is valid, but the two bytes after it are not UTF-8, and the whole file is
    // refused rather than read in part. It is written as raw data, without the terminating zero,
    // so that the bytes arrive unchanged.
    const char damaged[] = "Set,Count\n1,0\n\xff\xfe\n";
    ASSERT_TRUE ((source / "damaged.csv").replaceWithData (damaged, sizeof (damaged) - 1));
    ASSERT_TRUE ((source / "empty.csv").create());
    ASSERT_TRUE ((source / "header.csv").replaceWithText ("Set,Title,Count\n"));
    ASSERT_TRUE ((source / "x.csv").createDirectory());
    // The target gone.wav is never created, so the link leads nowhere.
    ASSERT_TRUE ((source / "gone.wav").createSymbolicLink (source / "dangling.csv", false));
    {
        // The 10 bytes of the header and 1100000 rows of 4 bytes make 4400010 bytes. The chart of
        // 100000 rows above was shortened to fit; this one is refused outright.
        juce::FileOutputStream out (source / "huge.csv");
        out.writeText ("Set,Count\n", false, false, nullptr);
        const juce::String row = "1,0\n";
        for (int i = 0; i < 1100000; ++i)
            out.writeText (row, false, false, nullptr);
    }
    for (const auto* name : { "empty.csv", "header.csv", "x.csv", "dangling.csv", "huge.csv", "damaged.csv" })
    {
        EXPECT_FALSE (import (source / name)) << name;
        EXPECT_EQ (takePopTips(), failedToImport) << name;
        EXPECT_EQ (config.metronomeGroups.size(), groups) << name;
        EXPECT_EQ (groupsChanged.take(), 0) << name;
    }
    EXPECT_EQ (describeLoadedState(), before);

    // Without the converter CSV files are passed over as before.
    bridge->drillChartConverter = nullptr;
    EXPECT_FALSE (import (chart));
    EXPECT_EQ (takePopTips(), "");
    EXPECT_EQ (config.metronomeGroups.size(), groups);
}
