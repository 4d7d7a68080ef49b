// The deferred-action dispatcher: its fixed order and coalescing, the work of the
// steps that run without engines, the timers and the change notices.
#include "controller/ControllerTestSupport.h"
#include "controller/MetronomeSoundSelection.h"
#include "engine/AudioTuner.h"
#include "engine/DroneSequencer.h"
#include "engine/PatchConfig.h"
#include "engine/PatchConfigManager.h"
#include "engine/SampleSetManager.h"
#include "model/MetronomePresetGroup.h"
#include "state/DataFolders.h"
#include "support/FactorySounds.h"

#include <algorithm>
#include <numeric>

using namespace mvtest;
using Step = ActionBridge::DispatchStep;

namespace
{
// The order matters: it is the order in which the dispatcher must serve the steps, and a step's
// place here is also its bit in the subset masks below.
constexpr Step allSteps[] = { Step::catalogueRescan, Step::engineStart, Step::engineReady, Step::instrumentLoaded,
                              Step::playbackFile,    Step::importUrl,   Step::midiQueue };

// Sets the flag of one step and then asks for an update, the two things a dispatch needs: a flag
// alone would stay unserved until some other update came along.
void raise (ActionBridge& controller, Step step)
{
    switch (step)
    {
    case Step::catalogueRescan:
        controller.resourcesUnpackedRequest = true;
        break;
    case Step::engineStart:
        controller.engineInitRequest = true;
        break;
    case Step::engineReady:
        controller.engineReadyRequest = true;
        break;
    case Step::instrumentLoaded:
        controller.instrumentLoadedRequest = true;
        break;
    case Step::playbackFile:
        controller.playbackFileRequest = true;
        break;
    case Step::importUrl:
        controller.importUrlRequest = true;
        break;
    case Step::midiQueue:
    {
        // The MIDI request is changed under the same lock as the queue it belongs to, so the flag
        // and the queue stay in agreement across threads.
        const juce::ScopedLock lock (controller.midiInputLock);
        controller.midiQueueRequest = true;
        break;
    }
    }
    controller.triggerAsyncUpdate();
}

bool anyRequestRaised (const ActionBridge& c)
{
    return c.resourcesUnpackedRequest || c.engineInitRequest || c.engineReadyRequest || c.instrumentLoadedRequest ||
           c.playbackFileRequest || c.importUrlRequest || c.midiQueueRequest;
}

/** A controller whose steps only record themselves. */
struct RecordingController
{
    ActionBridge controller;
    std::vector<Step> served;

    RecordingController()
    {
        // The runner takes the place of the real steps, so order and coalescing can be tested
        // without engines, files or devices.
        controller.dispatchStepRunner = [this] (Step s)
        {
            served.push_back (s);
            // The MIDI step takes the queue and clears its request itself.
            if (s == Step::midiQueue)
            {
                // For this step the dispatcher leaves the flag to the runner. Without the
                // clearing, anyRequestRaised would stay true after a pass.
                const juce::ScopedLock lock (controller.midiInputLock);
                controller.midiQueueRequest = false;
            }
        };
    }

    std::vector<Step> runPass()
    {
        served.clear();
        // Runs a pending update at once instead of waiting for the message loop. If none is
        // pending nothing is called, and the cleared list comes back empty.
        controller.handleUpdateNowIfNeeded();
        return served;
    }
};

/** The assets folder pointed at a fresh folder for the life of the object. */
struct ScopedAssets
{
    TempFolder folder;
    ScopedAssets() { DataFolders::setAssetsFolderOverride (folder.get()); }
    // Goes back to the build's assets folder, not to whatever was set before. The destructor body
    // runs before folder is destroyed, so the override no longer names the temporary folder when
    // that goes.
    ~ScopedAssets() { DataFolders::setAssetsFolderOverride (getBuildAssetsFolder()); }
};
} // namespace

TEST_F (ControllerTest, DispatcherServesEachRaisedRequestOnceInItsFixedOrder)
{
    RecordingController r;
    const std::vector<Step> fixedOrder (std::begin (allSteps), std::end (allSteps));

    // Every order of raising, each request raised twice: one pass, in the fixed order.
    std::vector<int> order (fixedOrder.size());
    // The indices start in ascending order, which next_permutation needs to visit all 7! = 5040
    // orders before it returns false.
    std::iota (order.begin(), order.end(), 0);
    do
    {
        for (int i : order)
            raise (r.controller, allSteps[i]);
        for (int i : order)
            raise (r.controller, allSteps[i]);
        ASSERT_EQ (r.runPass(), fixedOrder);
        ASSERT_FALSE (anyRequestRaised (r.controller));
        ASSERT_TRUE (r.runPass().empty()); // coalesced: no second pass was left pending
    } while (std::next_permutation (order.begin(), order.end()));

    // Every subset, before the first rescan: the engine start waits for the rescan,
    // which asks for it itself.
    for (int mask = 0; mask < (1 << fixedOrder.size()); ++mask)
    {
        // Put back for each subset, so that every one of them starts as if no rescan had happened
        // yet.
        r.controller.resourcesScanned = false;
        std::vector<Step> expected;
        for (size_t i = 0; i < fixedOrder.size(); ++i)
        {
            const bool raised = (mask & (1 << i)) != 0;
            if (raised)
                raise (r.controller, fixedOrder[i]);
            const bool rescanRaised = (mask & 1) != 0;
            // The engine start is expected exactly when the rescan was raised, whether or not it
            // was raised itself. Mask 1 gives rescan and engine start; mask 2, the engine start
            // alone, gives an empty pass.
            if (fixedOrder[i] == Step::engineStart ? rescanRaised : raised)
                expected.push_back (fixedOrder[i]);
        }
        SCOPED_TRACE (mask);
        ASSERT_EQ (r.runPass(), expected);
        EXPECT_EQ (r.controller.engineInitRequest, (mask & 0b11) == 0b10); // still waiting
        // A start that is still waiting would otherwise be carried into the next subset and spoil
        // its check.
        r.controller.engineInitRequest = false;
    }
}

TEST_F (ControllerTest, PlaybackFileRequestRaisedWhileItIsServedIsKept)
{
    RecordingController r;
    // Raises the request again from inside its own step. It survives only if the dispatcher clears
    // the flag before it runs the step; clearing it afterwards would lose the second file.
    r.controller.dispatchStepRunner = [&] (Step s)
    {
        r.served.push_back (s);
        if (s == Step::playbackFile)
            r.controller.playbackFileRequest = true; // a trim finished meanwhile
    };
    raise (r.controller, Step::playbackFile);
    EXPECT_EQ (r.runPass(), std::vector<Step>{ Step::playbackFile });
    EXPECT_TRUE (r.controller.playbackFileRequest);
}

TEST_F (ControllerTest, InstrumentLoadRefreshesThePagesOnceAndStopsTheSpinner)
{
    ScopedAssets assets;
    auto& controller = start();
    // Makes sure the spinner runs beforehand, so that finding it stopped at the end means
    // something.
    ASSERT_TRUE (services->spinnerActive);
    state().currentPatch->name = "Flute";

    // Two load notices before a single pass: they must merge into one page update, which here
    // carries false.
    controller.instrumentLoaded (true);
    controller.instrumentLoaded (false);
    controller.engineReadyRequest = true;
    controller.handleUpdateNowIfNeeded();

    EXPECT_EQ (services->updates, std::vector<bool>{ false });
    EXPECT_FALSE (services->spinnerActive);
    // The name was changed in the current patch alone, so its arrival in the settings shows that
    // the engine-ready step copied it there.
    EXPECT_EQ (state().config.patchname, "Flute"); // the engine-ready step
}

TEST (ActionBridgeInstrument, ControlChangesFollowThePatch)
{
    struct Case
    {
        bool ignoreRelease;
        int dragMode;
        float glide;
        int release, portamento;
    };
    const Case cases[] = {
        { false, KavoAudio::PatchConfig::dragOff, 0.0f, 0, 0 },
        { true, KavoAudio::PatchConfig::dragOff, 0.25f, 127, 64 }, // sqrt (0.25) x 127 = 63.5
        { false, KavoAudio::PatchConfig::dragOff, 2.0f, 0, 127 },  // clamped to 1
        { false, KavoAudio::PatchConfig::dragOff, -1.0f, 0, 0 },
        { false, KavoAudio::PatchConfig::dragRetrigger, 1.0f, 0, 0 }, // retrigger never glides
    };
    for (const auto& c : cases)
    {
        KavoAudio::PatchConfig patch;
        patch.ignore_release = c.ignoreRelease;
        patch.drag_pitch_mode = c.dragMode;
        patch.glide_time = c.glide;
        const auto changes = ActionBridge::instrumentControlChanges (patch);
        std::vector<std::pair<int, int>> got;
        for (const auto& cc : changes)
            got.emplace_back (cc.controller, cc.value);
        // The whole list is compared in order, including both entries for controller 68. Only the
        // values for 69 and 5 depend on the patch: 69 is 127 when the release is ignored and 0
        // otherwise, and 5 carries the square root of the glide time, scaled to 127 and rounded.
        EXPECT_EQ (got, (std::vector<std::pair<int, int>>{
                            { 69, c.release }, { 68, 0 }, { 10, 64 }, { 5, c.portamento }, { 68, 0 } }));
    }
}

TEST_F (ControllerTest, PlaybackFileStepTellsTheRecordingsPages)
{
    ActionBridge controller;
    struct Counter : juce::ChangeListener
    {
        int count = 0;
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    } counter;
    state().recordingsBroadcaster.addChangeListener (&counter);

    raise (controller, Step::playbackFile);
    raise (controller, Step::importUrl); // not a local file: ignored
    // The address is queued after its request was raised, which is fine because nothing is served
    // before the update call below.
    controller.pendingImportUrls.add (juce::URL ("https://example.invalid/a.wav"));
    controller.handleUpdateNowIfNeeded();
    // Delivers the waiting change message at once, so the count can be read without running a
    // message loop.
    state().recordingsBroadcaster.dispatchPendingMessages();

    EXPECT_EQ (counter.count, 1);
    EXPECT_FALSE (anyRequestRaised (controller));
    // The broadcaster lives in the shared state and outlasts this local listener, so the listener
    // has to be taken off before it goes out of scope.
    state().recordingsBroadcaster.removeChangeListener (&counter);
}

TEST_F (ControllerTest, TuningNoticeHandsTemperamentAndKeyToTheDetectors)
{
    ActionBridge controller;
    auto& s = state();
    // The state holds plain pointers, so the test creates these objects and also has to delete
    // them.
    s.audioTuner = new KavoAudio::AudioTuner();
    s.trackingAudioTuner = new KavoAudio::AudioTuner();
    s.droneSequencer = new KavoAudio::DroneSequencer();
    s.config.use_custom_temperament = true;
    s.config.key_note = 62.0f; // D4: the detectors take pitch class 2

    // Called directly with the tuning broadcaster as sender, since the controller tells its
    // notices apart by who sent them.
    controller.changeListenerCallback (&s.tuningBroadcaster);

    for (auto* tuner : { s.audioTuner, s.trackingAudioTuner })
    {
        EXPECT_TRUE (tuner->useCustomTemperament.get());
        // Key note 62 becomes 62 mod 12 = 2; the octave is dropped.
        EXPECT_FLOAT_EQ (tuner->temperamentKey.get(), 2.0f);
    }
    EXPECT_TRUE (s.droneSequencer->useCustomTemperament.load());
    // The loop runs over the addresses of the state's pointers, so the members themselves are set
    // to null. Looping over copies would leave the state pointing at deleted tuners.
    for (auto** owned : { &s.audioTuner, &s.trackingAudioTuner })
        juce::deleteAndZero (*owned);
    juce::deleteAndZero (s.droneSequencer);
}

namespace
{
/** A device type with no devices whose default indices the test sets. */
struct FakeDeviceType : juce::AudioIODeviceType
{
    FakeDeviceType()
        : juce::AudioIODeviceType ("Fake")
    {
    }
    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool) const override { return {}; }
    // The part of the fake the poll depends on: it reports whatever the test last put in the two
    // fields, as if the system default had changed.
    int getDefaultDeviceIndex (bool forInput) const override { return forInput ? defaultInput : defaultOutput; }
    int getIndexOfDevice (juce::AudioIODevice*, bool) const override { return -1; }
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice (const juce::String&, const juce::String&) override { return nullptr; }
    int defaultInput = 0, defaultOutput = 0;
};
} // namespace

TEST_F (ControllerTest, DefaultDevicePollRecordsOnlyWhenFollowingTheSystemDefault)
{
    ActionBridge controller;
    controller.deviceManager = std::make_unique<juce::AudioDeviceManager>();
    auto type = std::make_unique<FakeDeviceType>();
    // Kept because ownership moves to the device manager two lines on, while the test still has to
    // change the default indices.
    auto* fake = type.get();
    controller.deviceManager->addAudioDeviceType (std::move (type));
    controller.deviceManager->setCurrentAudioDeviceType ("Fake", false);
    fake->defaultInput = 2;
    fake->defaultOutput = 3;

    // The device manager's change notice makes the controller watch the current type.
    controller.changeListenerCallback (controller.deviceManager.get());
    EXPECT_EQ (controller.observedDeviceType, fake);

    state().config.always_use_sysdefault_device = false;
    controller.timerCallback (ActionBridge::defaultDevicePollTimerId);
    // -1 means nothing recorded yet. The fake already reports 2, so the poll must have left it
    // aside because the setting is off.
    EXPECT_EQ (controller.lastDefaultInputIndex, -1);

    state().config.always_use_sysdefault_device = true;
    controller.timerCallback (ActionBridge::defaultDevicePollTimerId);
    EXPECT_EQ (controller.lastDefaultInputIndex, 2);
    EXPECT_EQ (controller.lastDefaultOutputIndex, 3);

    fake->defaultOutput = 1;
    controller.timerCallback (ActionBridge::defaultDevicePollTimerId);
    // A later poll picks up the move from 3 to 1, so the indices are compared afresh and not taken
    // once.
    EXPECT_EQ (controller.lastDefaultOutputIndex, 1);
}

TEST_F (ControllerTest, UpdateCheckTimerRunsOnce)
{
    ActionBridge controller;
    controller.startTimer (ActionBridge::updateCheckTimerId, 5000);
    // The callback is called by hand instead of waiting five seconds. JUCE timers repeat until
    // they are stopped, so running once means that the callback stops its own timer.
    controller.timerCallback (ActionBridge::updateCheckTimerId);
    EXPECT_FALSE (controller.isTimerRunning (ActionBridge::updateCheckTimerId));
}

TEST_F (ControllerTest, FinishedDownloadAddsTheFolderToTheCatalogues)
{
    const auto sounds = unpackFactorySounds();
    ASSERT_NE (sounds, juce::File());
    // Set before start(), so the controller begins with an empty assets folder and Flute cannot be
    // in the catalogues already.
    ScopedAssets assets;
    auto& controller = start();
    const auto folder = sounds.getChildFile ("Flute_v001").getFullPathName().toStdString();

    controller.handleMessage (ActionBridge::DownloadFinishMessage (false, folder));
    // The folder exists and is valid, so it is the failure flag alone that keeps it out.
    EXPECT_FALSE (state().sampleSetManager->hasSampleSet ("Flute"));

    controller.handleMessage (ActionBridge::DownloadFinishMessage (true, folder));
    EXPECT_TRUE (state().sampleSetManager->hasSampleSet ("Flute"));
    // One folder feeds two catalogues: its sample set and the patch of the same name must both be
    // found.
    EXPECT_NE (state().patchConfigManager->findPatch ("Flute"), nullptr);
}

TEST (MetronomeSoundSelection, UnknownSetsLeaveTheirSlotsAndKeepTheRandomCount)
{
    const auto sounds = unpackFactorySounds();
    ASSERT_NE (sounds, juce::File());
    KavoAudio::SampleSetManager catalogue;
    catalogue.userFolder = sounds.getFullPathName().toStdString();
    // The catalogue is filled from the folder set just before; without this scan even the known
    // names would not be found.
    catalogue.rescan();

    MetronomePresetGroup group;
    group.samplesetName = "";            // the default main click
    group.polySamplesetName = "No Such"; // unknown: slot 1 untouched
    group.randomSamplesets = { "Digital", "Unknown", "Default Click" };
    group.countIn.sampleset_name = "";
    group.countIn.word_sampleset_name = "No Words";

    const auto selection = MetronomeSoundSelection::forGroup (group, catalogue);

    std::vector<std::pair<int, std::string>> slots;
    for (const auto& s : selection.slotSets)
        slots.emplace_back (s.slot, s.info.name);
    // Random sets take the slots from 2 upwards by their place in the list: Digital gets 2,
    // Unknown would get 3 and is left out, and Default Click keeps 4 instead of moving up. Slot 1
    // is missing because the poly set is unknown.
    EXPECT_EQ (slots, (std::vector<std::pair<int, std::string>>{
                          { 0, "Default Click" }, { 2, "Digital" }, { 4, "Default Click" } }));
    // Counts the three names listed, not the two that were found, so that the range of random
    // slots still reaches slot 4.
    EXPECT_EQ (selection.randomSetCount, 3);
    // An ASSERT, because the next check reads through the optional and needs a value there.
    ASSERT_TRUE (selection.countSet.has_value());
    EXPECT_EQ (selection.countSet->name, "Female");
    EXPECT_FALSE (selection.wordSet.has_value());
}
