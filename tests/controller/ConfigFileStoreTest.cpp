// The settings files one at a time: their containers, fallbacks and safe saves.
#include "controller/ControllerTestSupport.h"
#include "controller/SettingsContent.h"
#include "engine/PatchConfig.h"
#include "engine/PatchConfigManager.h"
#include "model/RecordLimits.h"
#include "model/TuningManager.h"
#include "state/NoticeList.h"
#include "state/StatsManager.h"

using namespace mvtest;

namespace
{
/** A store on a fresh folder. */
struct StoreFolder
{
    // The store is built from the folder and a pointer to the notices, so both must be declared
    // above it. Members are destroyed in reverse order, so the store goes before the two things it
    // uses.
    TempFolder folder;
    NoticeList notices;
    ConfigFileStore store{ folder.get(), &notices };

    juce::File file (FileId id) const { return store.getFile (id); }
    // Sorted, because a directory listing comes in no fixed order; subfolders are not searched.
    // Comparing the whole list lets a test show that no backup, temporary or ".bad" file was left
    // behind, not merely that the wanted file exists.
    juce::StringArray fileNames() const
    {
        juce::StringArray names;
        for (const auto& f : folder.get().findChildFiles (juce::File::findFiles, false))
            names.add (f.getFileName());
        names.sort (false);
        return names;
    }
};

// The group is appended behind whatever groups a new MVConfig already holds. Tests therefore reach
// it with back(), and current_met_group is its index: the size after the append, minus 1.
MVConfig configWithMetronomeGroup (const char* name)
{
    MVConfig config;
    config.metronomeGroups.emplace_back().name = name;
    config.current_met_group = (int)config.metronomeGroups.size() - 1;
    return config;
}
} // namespace

//==============================================================================
TEST (MetronomePresetsFile, UnusableMainFileFallsBackToTheBackup)
{
    StoreFolder f;
    ASSERT_TRUE (ConfigFileStore::writeXml (*configWithMetronomeGroup ("Saved").getMetronomePresetsState(),
                                            f.file (FileId::metPresetsBackup)));
    // Cut off in the middle of a tag, as an interrupted write would leave it, so it cannot be
    // parsed as XML and the reader has to turn to the backup.
    f.file (FileId::metPresets).replaceWithText ("<MVMetronomePresets current_met_group=\"0\"><MetroPres");

    MVConfig config;
    EXPECT_TRUE (f.store.readMetronomePresets (config));
    EXPECT_EQ (config.metronomeGroups.back().name, "Saved");
    EXPECT_TRUE (f.file (FileId::metPresetsBackup).existsAsFile());

    // The backup outlives the next save's first step, since the damaged main file is
    // no longer there to be copied over it.
    EXPECT_TRUE (f.store.writeMetronomePresets (config));
    // The damaged file was renamed by the read and stays beside the new main file. The backup
    // survived the read, as checked above, and goes only with the save that put a good main file
    // in place.
    EXPECT_EQ (f.fileNames(), (juce::StringArray{ ".met_presets.xml", ".met_presets.xml.bad" }));
}

TEST (MetronomePresetsFile, ReadingTheMainFileRefreshesTheBackupAndASaveRemovesIt)
{
    StoreFolder f;
    ASSERT_TRUE (f.store.writeMetronomePresets (configWithMetronomeGroup ("First")));
    // Differs from the main file on purpose: the identical content checked below can then only
    // come from the read copying the main file over the backup.
    f.file (FileId::metPresetsBackup).replaceWithText ("stale");

    MVConfig config;
    EXPECT_TRUE (f.store.readMetronomePresets (config));
    EXPECT_TRUE (f.file (FileId::metPresetsBackup).hasIdenticalContentTo (f.file (FileId::metPresets)));

    config.metronomeGroups.back().name = "Second";
    EXPECT_TRUE (f.store.writeMetronomePresets (config));
    // The complete listing shows that the successful save removed the backup which the read had
    // just refreshed, and left no temporary file either.
    EXPECT_EQ (f.fileNames(), (juce::StringArray{ ".met_presets.xml" }));
    MVConfig reread;
    EXPECT_TRUE (f.store.readMetronomePresets (reread));
    EXPECT_EQ (reread.metronomeGroups.back().name, "Second");
}

namespace
{
/** The ways a save can fail here: the folder refuses every change (no backup can be
    made), only the file itself refuses (the backup is made, but cannot go back), or
    the disk is full (the backup of the small old file is made, the longer new file
    does not fit). */
enum class WriteFailure
{
    folderUnwritable,
    fileUnwritable,
    diskFull
};

const char* describe (WriteFailure failure)
{
    return failure == WriteFailure::folderUnwritable ? "folder unwritable"
           : failure == WriteFailure::fileUnwritable ? "file unwritable"
                                                     : "disk full";
}

/** Saves a file once, then a longer version under each failure: the failed save must
    say so and leave the folder holding the first file alone, byte for byte. */
void expectFailedSavesKeepTheFile (FileId id, std::initializer_list<WriteFailure> failures,
                                   const std::function<bool (ConfigFileStore&, bool longer)>& save)
{
    for (const auto failure : failures)
    {
        SCOPED_TRACE (describe (failure));
        StoreFolder f;
        const auto file = f.file (id);
        // This save runs without any restriction and gives the reference content. The store `f` is
        // new for each failure, so notices and leftovers of one case cannot reach the next.
        ASSERT_TRUE (save (f.store, false));
        const auto previous = file.loadFileAsString();

        // Starts as true so that the check for a failed save passes only if one of the branches
        // really ran a save and got false back.
        bool written = true;
        if (failure == WriteFailure::diskFull)
        {
            // The limit sits 64 bytes above the old file's size. With an old file of 400 bytes, a
            // copy of it fits under 464, while the new content has to be longer than that to fail.
            // The longer version must therefore add more than 64 bytes. The limit ends with this
            // block, before the files are read back.
            const ScopedFileSizeLimit limit (file.getSize() + 64);
            written = save (f.store, true);
        }
        else
        {
            // Takes the write permission from either the folder or the file for this block only;
            // it is given back before the checks below list and read the folder.
            const ScopedUnwritable unwritable (failure == WriteFailure::folderUnwritable ? f.folder.get() : file);
            // Where the restriction cannot be made, the save would succeed and the checks would
            // fail for the wrong reason, so only this case is skipped and the loop goes on with
            // the next.
            if (!unwritable.isActive())
            {
                std::cout << "  (" << describe (failure) << " cannot be made here; case skipped)\n";
                continue;
            }
            written = save (f.store, true);
        }
        EXPECT_FALSE (written);
        EXPECT_EQ (file.loadFileAsString(), previous);
        EXPECT_EQ (f.fileNames(), juce::StringArray (ConfigFileStore::getFileName (id)));

        // The user is told once, however often the save fails again.
        if (failure == WriteFailure::diskFull)
        {
            // The first failed save left the file as it was, so its size and thus the limit are
            // the same again. The second failure goes through the same store, which must not add a
            // second notice.
            const ScopedFileSizeLimit limit (file.getSize() + 64);
            EXPECT_FALSE (save (f.store, true));
        }
        const auto notices = f.notices.getAll();
        ASSERT_EQ (notices.size(), 1);
        EXPECT_TRUE (notices[0].contains (file.getFullPathName()) && notices[0].contains ("could not be saved"))
            << notices[0];
    }
}
} // namespace

TEST (MetronomePresetsFile, FailedSaveKeepsThePreviousFileAndLeavesNoBackup)
{
    expectFailedSavesKeepTheFile (
        FileId::metPresets, { WriteFailure::folderUnwritable, WriteFailure::fileUnwritable, WriteFailure::diskFull },
        [] (ConfigFileStore& store, bool longer)
        {
            // The longer version appends three more groups behind the named one. Their XML is what
            // lifts the file past the 64 bytes of room left by the size limit in
            // expectFailedSavesKeepTheFile.
            auto config = configWithMetronomeGroup ("Presets");
            if (longer)
                config.metronomeGroups.resize (config.metronomeGroups.size() + 3);
            return store.writeMetronomePresets (config);
        });
}

//==============================================================================
TEST (TemperamentsFile, NoUserTemperamentsStillWriteTheArray)
{
    StoreFolder f;
    KavoAudio::TuningManager tuning;
    ASSERT_TRUE (f.store.writeUserTemperaments (tuning));

    const auto json = juce::JSON::parse (f.file (FileId::temperaments));
    // The type is checked first because size() is also 0 for a property that is missing: the size
    // alone would not tell an empty array from no array.
    ASSERT_TRUE (json["temperaments"].isArray());
    EXPECT_EQ (json["temperaments"].size(), 0);
}

TEST (TemperamentsFile, FailedSaveKeepsTheUsersTemperaments)
{
    expectFailedSavesKeepTheFile (FileId::temperaments, { WriteFailure::folderUnwritable, WriteFailure::diskFull },
                                  [] (ConfigFileStore& store, bool longer)
                                  {
                                      KavoAudio::TuningManager tuning;
                                      // The first text alone makes the small file. For the longer
                                      // version a second text is loaded on top, and the result has
                                      // to outgrow the old file by more than 64 bytes, or the save
                                      // would fit under the limit and succeed.
                                      tuning.loadUserTemperamentsFromText (
                                          R"({ "temperaments": [ { "name": "Mine", "intervals": [ 0.5 ] } ] })", false);
                                      if (longer)
                                          tuning.loadUserTemperamentsFromText (
                                              R"({ "temperaments": [ { "name": "Longer than before" } ] })", true);
                                      return store.writeUserTemperaments (tuning);
                                  });
}

//==============================================================================
namespace
{
/** Reads one settings file as start-up does; whether it was used. */
bool readAsAtStart (ConfigFileStore& store, FileId id)
{
    // New objects for each call, so a reader has only defaults to start from. They are dropped on
    // return: callers learn whether the file was used, not what was in it.
    MVXPrefs prefs;
    StatsManager stats;
    MVConfig config;
    KavoAudio::TuningManager tuning;
    switch (id)
    {
    case FileId::prefs:
        return store.readPrefs (prefs);
    case FileId::statsPrefs:
        return store.readStatsPrefs (stats);
    case FileId::mainConfig:
        return store.readMainConfig (config);
    case FileId::dronePresets:
        return store.readDroneSequencePresets (config);
    // Both names lead to the same reader, which itself chooses between the main file and its
    // backup.
    case FileId::metPresets:
    case FileId::metPresetsBackup:
        return store.readMetronomePresets (config);
    case FileId::temperaments:
        return store.readUserTemperaments (tuning);
    case FileId::audioSetup:
        return store.readDeviceState() != nullptr;
    default:
        // Returning false alone would look like a file that was rightly refused, and a test
        // expecting a refusal would pass. The added failure makes a FileId without a reader show
        // up.
        ADD_FAILURE() << "no reader";
        return false;
    }
}
} // namespace

TEST (SettingsFileSetAside, EachUnreadableFileIsKeptAsideNumberedAndTheUserToldWhere)
{
    struct Case
    {
        FileId file;
        bool earlierCopy; // a ".bad" from an earlier start is there already
    };
    const Case cases[] = {
        { FileId::prefs, false },        { FileId::mainConfig, true },  { FileId::statsPrefs, false },
        { FileId::dronePresets, false }, { FileId::audioSetup, false }, { FileId::temperaments, true },
        { FileId::metPresets, false },
    };
    for (const auto& c : cases)
    {
        const auto name = juce::String (ConfigFileStore::getFileName (c.file));
        SCOPED_TRACE (name);
        StoreFolder f;
        const auto file = f.file (c.file);
        ASSERT_TRUE (file.replaceWithText ("<damaged"));
        const auto earlier = file.getSiblingFile (name + ".bad");
        if (c.earlierCopy)
        {
            ASSERT_TRUE (earlier.replaceWithText ("earlier"));
        }

        // The expected name has to be worked out before the read. getNonexistentSibling() gives
        // the first numbered name that is free at the time of the call; after the read that name
        // is taken and the call would give the next one.
        const auto kept = c.earlierCopy ? earlier.getNonexistentSibling() : earlier;
        EXPECT_FALSE (readAsAtStart (f.store, c.file));
        EXPECT_FALSE (file.exists());
        EXPECT_EQ (kept.loadFileAsString(), "<damaged");
        if (c.earlierCopy)
        {
            // An older copy must keep its content: the new one gets a number instead of replacing
            // it.
            EXPECT_EQ (earlier.loadFileAsString(), "earlier");
        }
        ASSERT_EQ (f.notices.getAll().size(), 1);
        const auto notice = f.notices.getAll()[0];
        EXPECT_TRUE (notice.contains (name) && notice.contains (kept.getFullPathName()) &&
                     notice.contains ("the defaults are used"))
            << notice;
    }

    // A damaged main preset file with a good backup: the backup is what is used.
    StoreFolder f;
    ASSERT_TRUE (f.store.writeMetronomePresets (configWithMetronomeGroup ("Saved")));
    // The backup is copied by hand, since a successful save leaves none behind. It has to be made
    // before the main file is damaged in the next step.
    ASSERT_TRUE (ConfigFileStore::copyFile (f.file (FileId::metPresets), f.file (FileId::metPresetsBackup)));
    ASSERT_TRUE (f.file (FileId::metPresets).replaceWithText ("<damaged"));
    EXPECT_TRUE (readAsAtStart (f.store, FileId::metPresets));
    ASSERT_EQ (f.notices.getAll().size(), 1);
    EXPECT_TRUE (f.notices.getAll()[0].contains ("its last good copy is used")) << f.notices.getAll()[0];
}

TEST (SettingsFileSetAside, AFileThatCannotBeRenamedIsStillReported)
{
    StoreFolder f;
    const auto file = f.file (FileId::mainConfig);
    ASSERT_TRUE (file.replaceWithText ("<damaged"));
    // Renaming needs write access to the folder, while reading the file does not, so the damage is
    // still found but the file cannot be moved. The file is therefore written first. Being
    // declared after `f`, the restriction is lifted before the temporary folder is removed.
    const ScopedUnwritable unwritable (f.folder.get());
    if (!unwritable.isActive())
        GTEST_SKIP() << "an unwritable folder cannot be made here";
    EXPECT_FALSE (readAsAtStart (f.store, FileId::mainConfig));
    // The damaged file stays under its own name, and the one notice says so in place of naming a
    // copy.
    EXPECT_TRUE (file.existsAsFile());
    ASSERT_EQ (f.notices.getAll().size(), 1);
    EXPECT_TRUE (f.notices.getAll()[0].contains ("could not be set aside")) << f.notices.getAll()[0];
}

TEST (SettingsFileValues, ValuesOutOfRangeAreResetOrClampedAndToldOncePerFile)
{
    // Builds the text with the config's own serialiser, so only the tempo is unusual and the rest
    // is what a real save writes. The tempo goes into the first entry of the tempo map of a new
    // preset in the appended group.
    auto presetsWithTempo = [] (double tempo)
    {
        auto config = configWithMetronomeGroup ("Tempos");
        auto& preset = config.metronomeGroups.back().presets.emplace_back();
        preset.tempoMap.front().tempo = tempo;
        return config.getMetronomePresetsState()->toString();
    };
    struct Case
    {
        const char* what;
        FileId file;
        juce::String content;
        bool told;
        std::function<void (const MVConfig&, const MVXPrefs&)> check;
    };
    // Values out of range are treated in two ways. In the main config they go back to the default:
    // a tempo of 20000 or -5 becomes 120. A preset tempo is clamped instead: 1e-320 is tiny but
    // above zero, so it becomes RecordLimits::minTempo, while exactly 0.0 means no tempo and is
    // kept without a notice. Text such as "fast" is no number, so the default stays and nothing is
    // told; "nan" and "inf" do count as out of range.
    const Case cases[] = {
        { "a tempo far above the keypad's", FileId::mainConfig, "<MVConfig tempo=\"20000\" metro_meter=\"3\"/>", true,
          [] (const MVConfig& c, const MVXPrefs&)
          {
              EXPECT_EQ (c.tempo, 120.0);
              EXPECT_EQ (c.metro_meter, 3) << "the other values are read";
          } },
        { "a negative tempo", FileId::mainConfig, "<MVConfig tempo=\"-5\"/>", true,
          [] (const MVConfig& c, const MVXPrefs&) { EXPECT_EQ (c.tempo, 120.0); } },
        { "huge values without a use", FileId::mainConfig,
          "<MVConfig first_launch_time=\"1e308\" waveform_ampscale=\"1e308\" metro_beat_scale=\"1e308\"/>", true,
          [] (const MVConfig& c, const MVXPrefs&)
          {
              // Three values of one file are reset here, yet the loop below expects a single
              // notice: notices count files, not values.
              EXPECT_EQ (c.first_launch_time, 0.0);
              EXPECT_EQ (c.waveform_ampscale, 1.0);
              EXPECT_EQ (c.metro_beat_scale, 0.0);
          } },
        { "not-a-number and infinities", FileId::mainConfig,
          "<MVConfig tempo=\"nan\" reverb_send=\"inf\" daily_goal_minutes_new=\"99999999999\"/>", true,
          [] (const MVConfig& c, const MVXPrefs&)
          {
              EXPECT_EQ (c.tempo, 120.0);
              EXPECT_EQ (c.reverb_send, 0.15f);
          } },
        { "values in range", FileId::mainConfig, "<MVConfig tempo=\"10\" first_launch_time=\"1710000000\"/>", false,
          [] (const MVConfig& c, const MVXPrefs&) { EXPECT_EQ (c.tempo, 10.0); } },
        { "text is no value", FileId::mainConfig, "<MVConfig tempo=\"fast\"/>", false,
          [] (const MVConfig& c, const MVXPrefs&) { EXPECT_EQ (c.tempo, 120.0); } },
        { "a time beyond the year 9999", FileId::prefs, "<MarovinPrefs last_check_time=\"1e308\"/>", true,
          [] (const MVConfig&, const MVXPrefs& p) { EXPECT_EQ (p.last_check_time, 0.0); } },
        { "a preset tempo below the keypad's", FileId::metPresets, presetsWithTempo (1e-320), true,
          [] (const MVConfig& c, const MVXPrefs&)
          { EXPECT_EQ (c.metronomeGroups.back().presets.back().tempoMap.front().tempo, RecordLimits::minTempo); } },
        { "a preset without a tempo", FileId::metPresets, presetsWithTempo (0.0), false,
          [] (const MVConfig& c, const MVXPrefs&)
          { EXPECT_EQ (c.metronomeGroups.back().presets.back().tempoMap.front().tempo, 0.0); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        StoreFolder f;
        const auto file = f.file (c.file);
        ASSERT_TRUE (file.replaceWithText (c.content));
        MVConfig config;
        MVXPrefs prefs;
        // The read must succeed even where values are reset, since a bad value does not make the
        // whole file unusable. The object that this case does not read keeps its defaults, and its
        // check ignores it.
        EXPECT_TRUE (c.file == FileId::prefs        ? f.store.readPrefs (prefs)
                     : c.file == FileId::mainConfig ? f.store.readMainConfig (config)
                                                    : f.store.readMetronomePresets (config));
        c.check (config, prefs);
        const auto notices = f.notices.getAll();
        ASSERT_EQ (notices.size(), c.told ? 1 : 0) << notices.joinIntoString ("\n");
        if (c.told)
        {
            EXPECT_EQ (notices[0],
                       "Some values in \"" + file.getFullPathName() + "\" were out of range and were reset.");
        }
    }
}

//==============================================================================
TEST (SettingsFileRoots, EachFileComparesItsRootAsItsReaderSays)
{
    struct Case
    {
        FileId file;
        const char* root;
        bool used;
    };
    // The prefs reader ignores the case of the root's name but wants the whole name, so
    // "marovinPREFS" is used and "MarovinPref" is not. The statistics and main config readers
    // compare the case too, so "statsmanager" and "mvconfig" are refused.
    const Case cases[] = {
        { FileId::prefs, "marovinPREFS", true },      { FileId::prefs, "MarovinPref", false },
        { FileId::statsPrefs, "StatsManager", true }, { FileId::statsPrefs, "statsmanager", false },
        { FileId::mainConfig, "mvconfig", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (ConfigFileStore::getFileName (c.file)) + " " + c.root);
        StoreFolder f;
        // One text serves all the readers: each takes the attribute it knows. The value 9 then
        // shows whether anything was taken over.
        f.file (c.file).replaceWithText ("<" + juce::String (c.root) +
                                         " midi_bendrange=\"9\" longest_streak_days=\"9\"/>");

        MVXPrefs prefs;
        StatsManager stats;
        MVConfig config;
        const bool used = c.file == FileId::prefs        ? f.store.readPrefs (prefs)
                          : c.file == FileId::statsPrefs ? f.store.readStatsPrefs (stats)
                                                         : f.store.readMainConfig (config);
        EXPECT_EQ (used, c.used);
        // The returned flag and the loaded values must agree: a refused file may not leave a 9
        // behind in either object.
        EXPECT_EQ (prefs.midi_bendrange == 9 || stats.getStreakBookkeeping().longest_streak_days == 9, c.used);
    }
}

TEST (DeviceStateFile, CopiedUnchanged)
{
    StoreFolder f;
    f.file (FileId::audioSetup).replaceWithText (SettingsContent::deviceStateText);
    const auto state = f.store.readDeviceState();
    ASSERT_NE (state, nullptr);
    ASSERT_TRUE (f.store.writeDeviceState (*state));
    // The reference is the first written file, not the text it started from, because writing may
    // lay out the same XML differently. A second read and write must then give the same bytes, and
    // the attribute check below shows that the content came through.
    const auto written = f.file (FileId::audioSetup).loadFileAsString();
    EXPECT_TRUE (f.store.writeDeviceState (*f.store.readDeviceState()));
    EXPECT_EQ (f.file (FileId::audioSetup).loadFileAsString(), written);
    EXPECT_EQ (juce::parseXML (written)->getStringAttribute ("audioDeviceBufferSize"), "512");
}

//==============================================================================
TEST_F (ControllerTest, DefaultPatchKeepsAtMostEighteenPatches)
{
    start();
    auto* patch = state().currentPatch;
    patch->name = "Lead";
    // `tail` only walks the chain; each patch owns the next one through nextPatch. With the head
    // and 20 linked patches the chain holds 21, of which the saved group may have 18 elements.
    auto* tail = patch;
    for (int i = 0; i < 20; ++i)
    {
        tail->nextPatch = std::make_unique<KavoAudio::PatchConfig> ("Linked " + std::to_string (i));
        tail = tail->nextPatch.get();
    }
    bridge->saveAllConfig();

    const auto file = ConfigFileStore::parseXmlFile (dataFile (FileId::defaultPatch));
    ASSERT_NE (file, nullptr);
    EXPECT_EQ (file->getTagName(), "QuilletPatchGroup");
    EXPECT_EQ (file->getStringAttribute ("name"), "Lead");
    EXPECT_EQ (file->getNumChildElements(), 18);

    // Without a user folder for the patch catalogue the file is not written.
    ASSERT_TRUE (dataFile (FileId::defaultPatch).deleteFile());
    // The file was deleted just above, so if it exists after the next save, that save wrote it.
    state().patchConfigManager->userFolder.clear();
    bridge->saveAllConfig();
    EXPECT_FALSE (dataFile (FileId::defaultPatch).exists());
}

TEST_F (ControllerTest, DeviceStateIsNotRewrittenWhenNoDeviceWasChosen)
{
    writeDataFile (FileId::audioSetup, SettingsContent::deviceStateText);
    start();
    // A new AudioDeviceManager has no device settings chosen by the user, and JUCE then has no
    // state to give. The save must leave the earlier file as it is, down to its layout, rather
    // than replace or empty it.
    bridge->deviceManager = std::make_unique<juce::AudioDeviceManager>();
    bridge->saveAllConfig();
    EXPECT_EQ (dataFile (FileId::audioSetup).loadFileAsString(), SettingsContent::deviceStateText);
}

TEST_F (ControllerTest, StartUpRemovesOnlyTheTemporaryFilesOfUnfinishedSaves)
{
    // ".config.xml" lives in a folder of dotfiles: the save's temporary file lies
    // there, under the name of the link's target.
    TempFolder dotfiles;
    ASSERT_TRUE (dataFolder().createDirectory());
    ASSERT_TRUE ((dotfiles / "mv-config.xml").replaceWithText ("<MVConfig/>"));
    // The call is made on the target and takes the link's path, so the data folder's ".config.xml"
    // points to "mv-config.xml". Both folders and the link must be there before start(), which
    // does the clean-up.
    ASSERT_TRUE ((dotfiles / "mv-config.xml").createSymbolicLink (dataFile (FileId::mainConfig), true));

    // A leftover goes only if its name is that of a known settings file, then "_temp", one to
    // eight lower-case hex digits, an optional number of the framework's, and the same extension.
    // So "_temp1a2b" goes, while "_temp", "_temp1A2B", "_tempxyz" and the nine digits of
    // "_temp123456789" stay. In the link's target folder only the target's name counts:
    // "mv-config_temp1a2b.xml" goes there and ".config_temp1a2b.xml" stays.
    const struct
    {
        const char* name;
        bool goes;
    } cases[] = {
        { ".met_presets_backup_temp1a2b3c4d.xml", true },
        { ".met_presets_temp0.xml", true },
        { ".drone_presets_tempffffffff.xml", true },
        { ".stats_prefs_temp9_2.xml", true }, // the framework's number for a name already taken
        { ".audiosetup_tempab2.xml", true },
        { ".qzprefs_temp7e.qzprefs", true }, // the framework takes all of ".qzprefs" for the extension
        { ".temperaments_temp3c.json", true },
        { ".stats_temp12.db", true },
        { "default_temp5.quilpatch", true },
        { "MidiSettings_temp42.xml", true },
        { "RemoteControlConfig_tempbeef.xml", true },
        { ".config_temp77.xml", true }, // beside the link, where saves once put it
        { "dotfiles/mv-config_temp1a2b.xml", true },
        { ".config.xml.bad", false },
        { ".config_temp.xml", false },
        { ".config_temp1A2B.xml", false },
        { ".config_temp123456789.xml", false },
        { ".config_tempxyz.xml", false },
        { ".config_temp1a2b.xml.bad", false },
        { "x.config_temp1a2b.xml", false },
        { ".config_temp1a2b.json", false },
        { "_temp1a2b.qzprefs", false },
        { "Take_temp1a2b.wav", false },
        { "notes_temp1a2b.xml", false },
        { "stats_backup_2024-01-02_10.00.00_temp1a.db", false },
        { "dotfiles/other_temp1a2b.xml", false },
        { "dotfiles/.config_temp1a2b.xml", false },
    };
    // The prefix "dotfiles/" is only a mark in the table: it is cut off and the rest looked up in
    // the separate temporary folder. Other names lie directly in the data folder.
    auto fileOf = [&] (const juce::String& name)
    {
        return name.startsWith ("dotfiles/") ? dotfiles / name.fromFirstOccurrenceOf ("/", false, false)
                                             : dataFolder().getChildFile (name);
    };
    for (const auto& c : cases)
        ASSERT_TRUE (fileOf (c.name).replaceWithText ("leftover")) << c.name;
    // Only regular files: a folder or a link of such a name is not the writer's.
    const auto folder = dataFolder().getChildFile (".met_presets_temp1.xml");
    const auto link = dataFolder().getChildFile (".met_presets_temp2.xml");
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE ((dotfiles / "mv-config.xml").createSymbolicLink (link, true));

    start();
    for (const auto& c : cases)
        EXPECT_EQ (!fileOf (c.name).exists(), c.goes) << c.name;
    EXPECT_TRUE (folder.isDirectory());
    // Asked of the link itself, since exists() would follow it and speak of the target.
    EXPECT_TRUE (link.isSymbolicLink());

    // The save writes through the link, which stays.
    state().config.tempo = 123.0;
    bridge->saveAllConfig();
    // Had the save put its new file in the link's place, this would now be a regular file and the
    // target would still hold the old text.
    EXPECT_TRUE (dataFile (FileId::mainConfig).isSymbolicLink());
    EXPECT_TRUE ((dotfiles / "mv-config.xml").loadFileAsString().contains ("tempo=\"123"));
}
