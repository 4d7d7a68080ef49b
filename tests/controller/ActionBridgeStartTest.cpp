// Start-up and shut-down of the controller: what initState creates and reads, how
// each settings file falls back, and what the destructor leaves.
#include "controller/ControllerTestSupport.h"
#include "controller/SettingsContent.h"
#include "engine/AudioRecorder.h"
#include "engine/AudioTuner.h"
#include "engine/DroneSequencer.h"
#include "engine/MvxTransportSource.h"
#include "engine/PatchConfigManager.h"
#include "engine/SampleSetManager.h"
#include "engine/SynthEngine.h"
#include "midi/MidiSettingsManager.h"
#include "model/TuningManager.h"
#include "state/StatsManager.h"

#include <thread>

using namespace mvtest;

namespace
{
// Unpacking the bundled archives on a first start takes seconds on a loaded
// machine: the wait is generous, it only bounds a hung job.
bool waitFor (const std::function<bool()>& condition)
{
    // 6000 polls of 10 ms bound the wait to about a minute. The condition is tested before the
    // first sleep, so one that already holds costs no time.
    for (int i = 0; i < 6000 && !condition(); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    // The loop also ends when the polls run out, so the condition is asked once more. It is
    // therefore called again after it has held and must stay true.
    return condition();
}
} // namespace

TEST_F (ControllerTest, FirstStartWithAnEmptyDataFolder)
{
    auto& controller = start();
    auto& s = state();

    EXPECT_TRUE (dataFolder().isDirectory());
    EXPECT_TRUE (juce::File (s.exportFolderPath).isDirectory());
    EXPECT_TRUE (s.browseFolderUrl.getLocalFile().isDirectory());
    EXPECT_EQ (s.dataFolderPath, dataFolder().getFullPathName());
    EXPECT_EQ (juce::String (s.patchConfigManager->userFolder), s.dataFolderPath);
    EXPECT_EQ (juce::String (s.sampleSetManager->userFolder), s.dataFolderPath);
    EXPECT_EQ (s.patchConfigManager->sampleSetManager, s.sampleSetManager);

    // The casts to const void* let pointers of unrelated types share one list.
    for (const void* manager :
         { (const void*)s.sampleSetManager, (const void*)s.patchConfigManager, (const void*)s.currentPatch,
           (const void*)s.tuningManager, (const void*)s.statsManager, (const void*)s.scaleManager,
           (const void*)s.currentSampleSetInfo, (const void*)s.meterSubdivInfo })
        EXPECT_NE (manager, nullptr);
    EXPECT_TRUE (s.statsManager->isWorkerRunning());

    // The first factory temperament, not equal temperament.
    EXPECT_EQ (s.tuningManager->builtInTemperaments.size(), 16u);
    // Index 0 is an entry of the built-in list. Equal temperament would give -1, as the case
    // EmptyNameIsEqualTemperament below expects.
    EXPECT_EQ (s.tuningManager->getCurrentTemperamentIndex(), 0);
    EXPECT_FALSE (s.tuningManager->isCurrentUserTemperament());
    // Comparing the serialised text with that of a default-constructed MVXPrefs covers whatever
    // getState writes, without naming each preference here.
    EXPECT_EQ (s.prefs.getState()->toString(), MVXPrefs().getState()->toString());

    EXPECT_TRUE (services->spinnerActive);
    EXPECT_TRUE (controller.sessionStart.isPending());
    EXPECT_FALSE (controller.isTimerRunning (ActionBridge::updateCheckTimerId)); // not an application here
    // The flag is atomic and is raised while the test goes on, so it has to be polled. The files
    // are read only after it is set.
    EXPECT_TRUE (waitFor ([&] { return controller.resourcesUnpackedRequest.load(); }));

    // Reading writes nothing (the database aside), except the MIDI settings, whose
    // defaults are written at the first start.
    auto files = readAllFiles();
    // erase returns how many entries it removed. The 1 proves that the MIDI settings were written,
    // and taking them out lets the next line demand that nothing else is left.
    EXPECT_EQ (files.erase (MidiSettingsManager::settingsFileName), 1u);
    EXPECT_TRUE (files.empty());
}

TEST_F (ControllerTest, CompleteSetOfFilesIsReadBack)
{
    // The device state is put in place as a file before the first start, and its rate of 44100 is
    // looked for again after the restart.
    writeDataFile (FileId::audioSetup, SettingsContent::deviceStateText);
    start();
    SettingsContent::changeEveryFile (state());
    // Set after changeEveryFile, so that it cannot overwrite them. Both values differ from what is
    // expected after the restart, which shows that start-up overrides what was stored.
    state().config.output_only = true;
    state().prefs.opengl_bug_mitigation_new = false;

    // The controller and the state are fetched after the restart, so the checks below look at what
    // was loaded and not at what was set.
    auto& controller = saveAndRestart();
    auto& s = state();

    EXPECT_EQ (s.prefs.midi_bendrange, 7);
    // The preference is a whole number and the range used for bending is a separate float. Loading
    // has to carry the one over to the other.
    EXPECT_FLOAT_EQ (s.pitchBendRange, 7.0f);
    EXPECT_TRUE (s.prefs.keep_current_scale);
    EXPECT_TRUE (s.prefs.opengl_bug_mitigation_new) << "written, but every start has the factory value";

    EXPECT_EQ (s.tuningManager->getTemperament(), "Mine");
    EXPECT_TRUE (s.tuningManager->isCurrentUserTemperament());
    EXPECT_DOUBLE_EQ (s.config.reference_freq, 442.0);
    EXPECT_FALSE (s.config.output_only) << "output-only mode never survives a restart";

    SettingsContent::expectChangedCollections (s);
    EXPECT_EQ (s.statsManager->getStreakBookkeeping().longest_streak_days, 12);

    // A fatal check, because the next line dereferences the pointer.
    ASSERT_NE (controller.savedDeviceState, nullptr);
    EXPECT_EQ (controller.savedDeviceState->getStringAttribute ("audioDeviceRate"), "44100");

    // A main preset file that was read is kept as the backup until the next save.
    EXPECT_TRUE (dataFile (FileId::metPresetsBackup).hasIdenticalContentTo (dataFile (FileId::metPresets)));
}

// 0.5 Hz lies far below any musical reference. It must come back exactly, so neither the setter
// nor the loading may limit it to a narrower range.
TEST_F (ControllerTest, AReferenceTheKeypadAcceptsSurvivesARestart)
{
    start();
    bridge->setAReferenceHz (0.5);
    saveAndRestart();
    EXPECT_DOUBLE_EQ (state().config.reference_freq, 0.5);
}

TEST_F (ControllerTest, SaveRestartSaveGivesIdenticalFiles)
{
    writeDataFile (FileId::audioSetup, SettingsContent::deviceStateText);
    start();
    SettingsContent::changeEveryFile (state());
    bridge->saveAllConfig();
    const auto first = readAllFiles();

    // Nothing is changed in this second run. A file that differs afterwards points to a value lost
    // or reworded on its way through loading and saving.
    start();
    bridge->saveAllConfig();
    const auto second = readAllFiles();

    // The files are named here because the comparison below sees only what was written. A file
    // missing from both runs would pass it unnoticed.
    for (const auto id : { FileId::prefs, FileId::dronePresets, FileId::temperaments, FileId::statsPrefs,
                           FileId::metPresets, FileId::mainConfig, FileId::audioSetup, FileId::defaultPatch })
        EXPECT_EQ (first.count (ConfigFileStore::getFileName (id)), 1u) << ConfigFileStore::getFileName (id);
    // Runs before the size check so that a failure names the additional file instead of giving two
    // numbers only.
    for (const auto& [name, bytes] : second)
        EXPECT_EQ (first.count (name), 1u) << name << " appeared";
    ASSERT_EQ (first.size(), second.size());
    for (const auto& [name, bytes] : first)
    {
        // Fatal, since at() below throws for a name it does not hold.
        ASSERT_EQ (second.count (name), 1u) << name;
        // The raw bytes are compared, so a changed line ending or encoding counts as well. The
        // text form serves only the failure message.
        EXPECT_TRUE (bytes == second.at (name)) << name << " changed:\n"
                                                << bytes.toString() << "\n----\n"
                                                << second.at (name).toString();
    }

    // The layout every XML file shares.
    const auto config = first.at (".config.xml").toString();
    EXPECT_TRUE (config.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<MVConfig "));
    // With each CR LF pair removed no line feed may remain: "a\r\nb" becomes "ab", while a bare
    // "a\nb" would keep its '\n'.
    EXPECT_FALSE (config.replace ("\r\n", "").containsChar ('\n'));
}

//==============================================================================
// Every file that holds something start-up cannot use leaves memory as a missing
// file would, and is kept aside so that the next save does not destroy it.

struct DamageCase
{
    // Decides the format of the damaged text too: the temperaments are JSON, the other files in
    // this suite are XML.
    FileId file;
    const char* damage; // "empty", "truncated", "another root", "unparsable"
};

class DamagedFileTest : public ControllerTest, public ::testing::WithParamInterface<DamageCase>
{
};

// The controller starts three times: on an empty folder for the reference, then to produce a valid
// file with changed contents, and last on a folder where only the damaged file was put.
TEST_P (DamagedFileTest, StartsAsWithoutTheFileAndKeepsItAside)
{
    const auto [id, damage] = GetParam();
    const bool json = id == FileId::temperaments;

    start();
    // Recorded before anything is changed. It is what each kind of damage has to lead back to.
    const auto withoutFile = describeLoadedState();

    SettingsContent::changeEveryFile (state());
    bridge->saveAllConfig();
    // Read before the folder is deleted; the "truncated" case cuts this text.
    const auto valid = dataFile (id).loadFileAsString();
    stop();
    // Removes the other changed files as well. Left in place, they would be loaded at the next
    // start and the state would differ from the reference for a reason other than the damage.
    dataFolder().deleteRecursively();

    // Wrapped in a String because == between two const char pointers compares addresses and not
    // text.
    const juce::String damageName (damage);
    // For "empty" no branch below applies and the content stays an empty string.
    juce::String content;
    // Half of a real file begins correctly and breaks off before its root is closed, so the reader
    // meets good content before the fault.
    if (damageName == "truncated")
        content = valid.substring (0, valid.length() / 2);
    else if (damageName == "another root")
        content =
            json ? "{ \"other\": [] }" : "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Other temperaments=\"1\"/>";
    else if (damageName == "unparsable")
        content = json ? "{ \"temperaments\": [ }" : "<<< not a settings file >>>";
    writeDataFile (id, content);

    start();
    EXPECT_EQ (describeLoadedState(), withoutFile);

    // The copy lies beside the original, under its full name with the suffix appended.
    const auto keptAside =
        dataFile (id).getSiblingFile (dataFile (id).getFileName() + ConfigFileStore::keptAsideSuffix);
    // An empty file holds nothing worth keeping, so no copy is expected. In the other cases the
    // copy must have the damaged text unchanged.
    if (content.isEmpty())
        EXPECT_FALSE (keptAside.exists());
    else
    {
        EXPECT_EQ (keptAside.loadFileAsString(), content);
        // The save runs with the damaged file already set aside, which is when a second copy or an
        // overwrite could destroy the text.
        bridge->saveAllConfig();
        EXPECT_EQ (keptAside.loadFileAsString(), content) << "a save must not touch the kept file";
    }
}

// Six files with four kinds of damage each give 24 tests. The list is built by a lambda that is
// called on the spot.
INSTANTIATE_TEST_SUITE_P (EveryFileAndDamage, DamagedFileTest,
                          ::testing::ValuesIn (
                              []
                              {
                                  std::vector<DamageCase> cases;
                                  for (const auto id : { FileId::prefs, FileId::temperaments, FileId::mainConfig,
                                                         FileId::dronePresets, FileId::metPresets, FileId::statsPrefs })
                                      for (const auto* damage : { "empty", "truncated", "another root", "unparsable" })
                                          cases.push_back ({ id, damage });
                                  return cases;
                              }()),
                          [] (const auto& info)
                          {
                              // Test names may hold only letters, digits and underscores. For
                              // ".config.xml" with "another root" this gives
                              // "configxml_anotherroot".
                              return juce::String (ConfigFileStore::getFileName (info.param.file))
                                         .retainCharacters ("abcdefghijklmnopqrstuvwxyz")
                                         .toStdString() +
                                     "_" + juce::String (info.param.damage).removeCharacters (" ").toStdString();
                          });

TEST_F (ControllerTest, DeviceStateIsAnyRootElementOrNone)
{
    // The text breaks off inside an attribute, so no element can be parsed and the saved state
    // stays null.
    writeDataFile (FileId::audioSetup, "<DEVICESETUP audioDeviceRate=\"4");
    EXPECT_EQ (start().savedDeviceState, nullptr);

    stop();
    writeDataFile (FileId::audioSetup, "<OTHER audioDeviceBufferSize=\"512\"/>");
    auto& controller = start();
    ASSERT_NE (controller.savedDeviceState, nullptr);
    // The root's name is not checked for this file, unlike the settings files, where another root
    // counts as damage.
    EXPECT_EQ (controller.savedDeviceState->getTagName(), "OTHER");
}

//==============================================================================
struct ConfigCase
{
    // Used as the last part of the test's name, so it must be unique and hold only letters and
    // digits.
    const char* name;
    const char* config;           // ".config.xml"
    const char* userTemperaments; // ".temperaments.json", or null
    // Expected position in the list that userTemperament selects, or -1 for equal temperament.
    int temperamentIndex;
    bool userTemperament;
    double referenceFreq;
};

class ConfigStartTest : public ControllerTest, public ::testing::WithParamInterface<ConfigCase>
{
};

TEST_P (ConfigStartTest, OutputOnlyAndTemperamentFollowTheSettings)
{
    const auto& c = GetParam();
    writeDataFile (FileId::mainConfig, c.config);
    // Null writes no file at all, so the start finds no user temperaments.
    if (c.userTemperaments != nullptr)
        writeDataFile (FileId::temperaments, c.userTemperaments);

    start();
    // The same for every case whatever the file says, which is why ConfigCase has no field for it.
    EXPECT_FALSE (state().config.output_only);
    EXPECT_EQ (state().tuningManager->getCurrentTemperamentIndex(), c.temperamentIndex);
    EXPECT_EQ (state().tuningManager->isCurrentUserTemperament(), c.userTemperament);
    EXPECT_DOUBLE_EQ (state().config.reference_freq, c.referenceFreq);
}

// The first two cases differ only in the root's name: the wrong root leaves index 0 and 440 Hz,
// the right one gives index 2 and 415 Hz. In the last case the user list has "Pythagorean" at
// index 1, so 1 with the user flag set shows that the user's entry wins over the built-in one at
// index 2.
INSTANTIATE_TEST_SUITE_P (
    Cases, ConfigStartTest,
    ::testing::Values (
        ConfigCase{ "OtherRootReadsNothing",
                    "<MVConfigX output_only=\"1\" custom_temperament=\"Pythagorean\" reference_freq=\"415\"/>", nullptr,
                    0, false, 440.0 },
        ConfigCase{ "OutputOnlyIsSwitchedOff",
                    "<MVConfig output_only=\"1\" custom_temperament=\"Pythagorean\" reference_freq=\"415\"/>", nullptr,
                    2, false, 415.0 },
        ConfigCase{ "UnknownTemperamentKeepsTheFirst", "<MVConfig custom_temperament=\"No Such\"/>", nullptr, 0, false,
                    440.0 },
        ConfigCase{ "EmptyNameIsEqualTemperament", "<MVConfig custom_temperament=\"\"/>", nullptr, -1, false, 440.0 },
        ConfigCase{ "UserTemperamentHidesTheBuiltIn", "<MVConfig custom_temperament=\"Pythagorean\"/>",
                    R"({ "temperaments": [ { "name": "Other", "shortname": "O", "intervals": [] },
                                            { "name": "Pythagorean", "shortname": "P", "intervals": [ 0, 0.1 ] } ] })",
                    1, true, 440.0 }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST_F (ControllerTest, CustomTemperamentFollowsARemovedUserTemperament)
{
    writeDataFile (FileId::mainConfig, "<MVConfig custom_temperament=\"Mine\"/>");
    writeDataFile (FileId::temperaments,
                   R"({ "temperaments": [ { "name": "Mine", "shortname": "M", "intervals": [] } ] })");
    start();
    ASSERT_EQ (state().tuningManager->getTemperament(), "Mine");

    state().tuningManager->removeUserTemperament ("Mine");
    // Compared with whatever the manager falls back to and not with a fixed name. The
    // configuration has to follow at once, without a save or a restart.
    EXPECT_EQ (state().config.custom_temperament, state().tuningManager->getTemperament());
}

//==============================================================================
TEST_F (ControllerTest, ShutDownEndsJobsBeforeDeletingTheManagers)
{
    start();
    // The job keeps its own copy of the pointer, because the member in the state is nulled during
    // shut-down.
    auto* stats = state().statsManager;
    // Captured by reference and living in this test's frame, so the job has to end before the test
    // returns.
    std::atomic<bool> running{ false };
    // What a statistics view's query job does: told to stop, it still finishes the
    // query under way, which uses the store.
    bridge->threadPool->addJob (
        [stats, &running]
        {
            running = true;
            while (!juce::ThreadPoolJob::getCurrentThreadPoolJob()->shouldExit())
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            // This runs after the pool has asked the job to stop. If the managers were deleted
            // before the job had ended, the call would reach a destroyed object.
            const auto values = stats->getStreakBookkeeping();
            (void)values;
        });
    // Without this wait the pool could drop the job before it began, and the order of shut-down
    // would not be exercised.
    ASSERT_TRUE (waitFor ([&] { return running.load(); }));

    // What the engine start adds; the controller deletes these too.
    auto& s = state();
    s.synthEngine = new KavoAudio::SynthEngine();
    s.audioFormatManager = new juce::AudioFormatManager();
    s.audioRecorder = new AudioRecorder();
    s.transportSource = new MvxTransportSource();
    s.droneSequencer = new KavoAudio::DroneSequencer();
    // The loop goes over the addresses of the two members, so that the assignment sets the
    // pointers in the state and not copies of them.
    for (auto** tuner : { &s.audioTuner, &s.trackingAudioTuner })
    {
        // Linked to the store and the catalogue as the engine start links them.
        *tuner = new KavoAudio::AudioTuner();
        (*tuner)->statsHandler = s.statsManager;
        (*tuner)->tuningManager = s.tuningManager;
    }

    // Runs the destructor, which has to end the waiting job first and then delete the objects.
    bridge.reset();
    // The state outlives the controller, so each pointer must be null and not merely deleted, or a
    // later reader would follow a dangling one.
    for (const void* object :
         { (const void*)s.sampleSetManager, (const void*)s.patchConfigManager, (const void*)s.currentPatch,
           (const void*)s.tuningManager, (const void*)s.statsManager, (const void*)s.scaleManager,
           (const void*)s.currentSampleSetInfo, (const void*)s.meterSubdivInfo, (const void*)s.synthEngine,
           (const void*)s.audioFormatManager, (const void*)s.audioRecorder, (const void*)s.transportSource,
           (const void*)s.droneSequencer, (const void*)s.audioTuner, (const void*)s.trackingAudioTuner })
        EXPECT_EQ (object, nullptr);
    EXPECT_EQ (s.actionBridge, nullptr);
}

TEST_F (ControllerTest, ForegroundStartsNoSessionWhileAudioKeptRunning)
{
    // Built directly, without start(), so no session start is pending from elsewhere and only
    // enteringForeground can request one.
    ActionBridge controller;
    controller.keptRunningInBackground = true;
    controller.enteringForeground();
    EXPECT_FALSE (controller.sessionStart.isPending());

    // The same controller is asked again with just this flag changed, so the flag alone makes the
    // difference.
    controller.keptRunningInBackground = false;
    controller.enteringForeground();
    EXPECT_TRUE (controller.sessionStart.isPending());
}

TEST_F (ControllerTest, SavesBeforeStartUpWriteNothing)
{
    ActionBridge controller;
    controller.saveAllConfig();
    controller.saveMainConfig();
    // Whether the folder exists is left open. If it does, no file may lie directly in it.
    EXPECT_FALSE (dataFolder().exists() && dataFolder().getNumberOfChildFiles (juce::File::findFiles) > 0);
}
