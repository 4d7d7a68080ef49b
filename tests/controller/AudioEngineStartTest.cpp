// The engine start and the device's stop, restart and device-list check, on stand-in
// devices: what is asked of the device, what the engines get, the per-block order of
// the registered callbacks, and a start with no device at all.
#include "controller/ControllerTestSupport.h"
#include "support/FakeAudioDevices.h"
#include "controller/LinkSession.h"
#include "engine/AudioRecorder.h"
#include "engine/AudioTuner.h"
#include "engine/DroneSequencer.h"
#include "engine/Metronome.h"
#include "engine/MvxTransportSource.h"
#include "engine/SynthEngine.h"
#include "state/StatsManager.h"

using namespace mvtest;

namespace
{
using Spec = FakeAudioDevice::Spec;

/** A saved device state naming a device of the fake type. */
juce::String savedState (const juce::String& device, const juce::String& rate, int bufferSize)
{
    // One name fills both the output and the input attribute, so a test can check the opened
    // device against a single name. The rate arrives as text so that a fractional value such as
    // 44100.5 reaches the XML exactly as written. Nothing is escaped here, so names must be free
    // of XML special characters.
    return "<DEVICESETUP deviceType=\"Fake\" audioOutputDeviceName=\"" + device + "\" audioInputDeviceName=\"" +
           device + "\" audioDeviceRate=\"" + rate + "\" audioDeviceBufferSize=\"" + juce::String (bufferSize) + "\"/>";
}

/** Logs its name whenever it runs: as an audio source behind a player, as a chain
    member, or as the Link session the pass-through steps. */
struct RunProbe : juce::AudioSource, juce::AudioIODeviceCallback, LinkSession
{
    // The log is held by reference and must outlive the probe's last callback, which is why the
    // tests declare it before their probes.
    RunProbe (std::vector<juce::String>& runLog, juce::String probeName)
        : log (runLog)
        , name (std::move (probeName))
    {
    }

    // A probe holds no audio resources, so players may prepare and release it any number of times
    // without adding to the log.
    void prepareToPlay (int, double) override {}
    void releaseResources() override {}
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override
    {
        // The entry is made per block pulled, so a source pulled twice in one device block shows
        // up twice. Clearing only the active region leaves the rest of the caller's buffer alone.
        log.push_back (name);
        info.clearActiveBufferRegion();
    }

    void audioDeviceIOCallbackWithContext (const float* const*, int, float* const* outs, int numOuts, int numSamples,
                                           const juce::AudioIODeviceCallbackContext&) override
    {
        // A device callback has to fill all its output channels, since their contents are
        // undefined on entry; silence keeps the probe from colouring the mix.
        log.push_back (name);
        for (int c = 0; c < numOuts; ++c)
            juce::FloatVectorOperations::clear (outs[c], numSamples);
    }
    void audioDeviceAboutToStart (juce::AudioIODevice*) override {}
    void audioDeviceStopped() override {}

    // The session side gives fixed answers: off, no peers, 120 bpm. A test that needs a peer or
    // another tempo overrides just those getters, as PeerSession does below.
    void enable (bool) override {}
    bool isEnabled() const override { return false; }
    void setTempoCallback (std::function<void (double)>) override {}
    void setNumPeersCallback (std::function<void (std::size_t)>) override {}
    std::size_t numPeers() const override { return 0; }
    // Capturing is the only session call that logs, so the log gets one entry per capture and not
    // one for each query made within the same step.
    void captureAudioSessionState() override { log.push_back (name); }
    double tempo() const override { return 120.0; }
    double beatAtTime (std::chrono::microseconds, double) const override { return 0.0; }
    void setTempo (double, std::chrono::microseconds) override {}
    void commitAudioSessionState() override {}

    // Several probes share one log, which is what makes the order between them visible.
    std::vector<juce::String>& log;
    juce::String name;
};

// Runs the controller on fake devices. Anything the start should read, such as `configure` or a
// saved state file, has to be set up before startEngine(). `manager` stays null until the
// controller calls the factory, so type() and device() may only be used after that.
class AudioEngineTest : public ControllerTest
{
protected:
    /** Starts the controller and its engine on the fake type with these devices (the
        first is the system default). */
    ActionBridge& startEngine (std::vector<Spec> devices)
    {
        // The order matters: start() provides the controller and state, `configure` then edits the
        // live config, and the factory must be in place before initAudioEngine() asks for a device
        // manager.
        auto& controller = start();
        configure (state().config);
        // The device list is captured by copy because the controller keeps this factory after the
        // parameter has gone.
        controller.createDeviceManager = [this, devices]
        {
            // Ownership goes to the controller; the fixture keeps only a raw pointer for
            // inspection, valid as long as the controller keeps that manager.
            auto made = std::make_unique<FakeAudioDeviceManager> (devices);
            manager = made.get();
            return made;
        };
        controller.initAudioEngine();
        return controller;
    }

    FakeAudioDeviceType& type() { return manager->getFakeType(); }
    // Null whenever no device is open, for instance after stopEngine(), so tests assert on it
    // before using it.
    FakeAudioDevice* device() { return type().current; }

    // The default does nothing, so startEngine() can call it without a check.
    std::function<void (MVConfig&)> configure = [] (MVConfig&) {};
    FakeAudioDeviceManager* manager = nullptr;
};

const Spec speakers{ "Speakers" };
// Offers 44100.0 beside 44100.5 so that both a fractional saved rate and its truncated form can be
// opened. The last two numbers are the input and output latency in samples, 480 together.
const Spec usb{ "USB", { 44100.0, 44100.5, 48000.0, 8000.0 }, { 256, 512, 1024, 4096 }, 1, 2, 100, 380 };
} // namespace

TEST_F (AudioEngineTest, FirstStartAsksFor48kHzAnd1024Samples)
{
    // These values are carried through to the engines and checked one by one below, so a changed
    // number here needs its counterpart changed too.
    configure = [] (MVConfig& config)
    {
        config.inputmon_enabled = true;
        config.inputmon_level = 0.5f;
        config.inputmon_pan = 0.25f;
        config.loop_playback = true;
        config.file_playback_level = 1.5f;
        config.tempo = 96.0;
        config.metro_gain = 0.5f;
        config.metro_pan = 0.25f;
    };
    auto& controller = startEngine ({ speakers, usb });
    auto& s = state();

    ASSERT_NE (device(), nullptr);
    EXPECT_EQ (device()->getName(), "Speakers");
    EXPECT_DOUBLE_EQ (device()->getCurrentSampleRate(), 48000.0);
    EXPECT_EQ (device()->getCurrentBufferSizeSamples(), 1024);
    EXPECT_DOUBLE_EQ (controller.linkSampleRate.load(), 48000.0);

    // The engines have unrelated types; casting to const void* lets them share one initializer
    // list.
    for (const void* engine :
         { (const void*)s.synthEngine, (const void*)s.audioFormatManager, (const void*)s.audioTuner,
           (const void*)s.trackingAudioTuner, (const void*)s.audioRecorder, (const void*)s.transportSource,
           (const void*)s.droneSequencer })
        EXPECT_NE (engine, nullptr);
    // The lookup returns null when no registered format claims the extension, so this checks
    // registration only, not decoding.
    EXPECT_NE (s.audioFormatManager->findFormatForFileExtension ("esf"), nullptr);
    EXPECT_NE (s.audioFormatManager->findFormatForFileExtension ("m4a"), nullptr);
    EXPECT_NE (s.audioFormatManager->findFormatForFileExtension ("wav"), nullptr);
    // Both detectors leave the start with the same frame and overlap. The tracking one gets its
    // own smaller frame only once it is fitted to the device, as when mic tracking is switched on.
    for (auto* tuner : { s.audioTuner, s.trackingAudioTuner })
    {
        EXPECT_EQ (tuner->requestedFrame.get(), 8192);
        EXPECT_EQ (tuner->overlap.get(), 4);
        EXPECT_EQ (tuner->statsHandler.get(), static_cast<KavoAudio::PitchStatsHandler*> (s.statsManager));
    }
    EXPECT_TRUE (s.transportSource->isLooping());
    EXPECT_FLOAT_EQ (s.transportSource->getGain(), 1.5f);
    EXPECT_EQ (s.currentScaleIndex, 0); // the empty catalogue knows no scale
    EXPECT_FLOAT_EQ (s.instrumentLevelDb, -8.0f);
    EXPECT_EQ (s.droneSequencer->tuningManager.load(), s.tuningManager);

    ASSERT_NE (s.metronome, nullptr);
    EXPECT_DOUBLE_EQ (s.metronome->tempo.load(), 96.0);
    // Still pending, because no block has been rendered yet in which the metronome could take the
    // tempo over.
    EXPECT_TRUE (s.metronome->tempoChanged.load());
    EXPECT_FLOAT_EQ (s.metronome->gain.load(), 0.5f);
    EXPECT_FLOAT_EQ (s.metronome->targetPan.load(), 0.25f);

    EXPECT_FLOAT_EQ (controller.passthroughCallback->targetGain, 0.5f);
    EXPECT_FLOAT_EQ (controller.passthroughCallback->targetPan, 0.25f);
    // The two chains differ here: the output chain sums its members into what the device plays,
    // while the analysis chain runs its members for their input and throws their output away.
    EXPECT_FALSE (controller.outputChain->discardOutputs);
    EXPECT_TRUE (controller.analysisChain->discardOutputs);

    EXPECT_TRUE (controller.engineRunning);
    EXPECT_TRUE (controller.engineReadyRequest);
    EXPECT_TRUE (controller.isTimerRunning (ActionBridge::defaultDevicePollTimerId));
    EXPECT_TRUE (controller.deviceListWatch.isPolling());
    EXPECT_EQ (controller.abletonLink, nullptr) << "Link is off";

    controller.initAudioEngine(); // runs once
    // Both opens belong to the first start. A second initialisation that touched the device would
    // raise the count.
    EXPECT_EQ (type().opens.size(), 2u);
}

TEST_F (AudioEngineTest, SavedStateKeepsDeviceAndBufferAndTruncatesTheRate)
{
    writeDataFile (FileId::audioSetup, savedState ("USB", "44100.5", 256));
    auto& controller = startEngine ({ speakers, usb });

    ASSERT_NE (device(), nullptr);
    EXPECT_EQ (device()->getName(), "USB");
    // The first open uses the saved rate untouched, 44100.5; a later open brings the device to the
    // whole number 44100. Hence front() here and the current device on the next line.
    EXPECT_DOUBLE_EQ (type().opens.front().sampleRate, 44100.5);
    EXPECT_DOUBLE_EQ (device()->getCurrentSampleRate(), 44100.0);
    EXPECT_EQ (device()->getCurrentBufferSizeSamples(), 256);

    EXPECT_DOUBLE_EQ (controller.deviceLatencySeconds, 480.0 / 44100.5); // at the rate it opened with
    // 480 / 44100.5 s is about 10884.2 microseconds, and the cast drops the fraction, leaving
    // 10884.
    EXPECT_EQ (controller.linkOutputLatencyMicros.load(), (std::uint64_t) (480.0 / 44100.5 * 1.0e6));
    // The Link rate follows the truncated rate, while the latency above keeps the value from the
    // earlier open.
    EXPECT_DOUBLE_EQ (controller.linkSampleRate.load(), 44100.0);
}

TEST_F (AudioEngineTest, OutputOpenAndOutputLatencyFollowTheDevice)
{
    writeDataFile (FileId::audioSetup, savedState ("USB", "44100", 256));
    auto& controller = start();
    // Both queries must answer before a device manager exists. That is why this test installs the
    // factory itself instead of calling startEngine(), which would initialise the engine straight
    // away.
    EXPECT_FALSE (controller.isAudioOutputOpen()) << "no device manager yet";
    EXPECT_DOUBLE_EQ (controller.getOutputLatencySeconds(), 0.0);

    controller.createDeviceManager = [this]
    {
        auto made = std::make_unique<FakeAudioDeviceManager> (std::vector<Spec>{ speakers, usb });
        manager = made.get();
        return made;
    };
    controller.initAudioEngine();
    ASSERT_NE (device(), nullptr);
    EXPECT_TRUE (controller.isAudioOutputOpen());
    // The output's 380 samples alone; the stored latency adds the input's 100.
    EXPECT_DOUBLE_EQ (controller.getOutputLatencySeconds(), 380.0 / 44100.0);
    EXPECT_DOUBLE_EQ (controller.deviceLatencySeconds, 480.0 / 44100.0);

    // Closing the device takes both answers back to those given before the start.
    controller.stopEngine();
    EXPECT_FALSE (controller.isAudioOutputOpen());
    EXPECT_DOUBLE_EQ (controller.getOutputLatencySeconds(), 0.0);
}

TEST_F (AudioEngineTest, SystemDefaultsTakeTheSavedBufferAndRate)
{
    writeDataFile (FileId::audioSetup, savedState ("USB", "44100", 512));
    // With this option the saved device name is passed over, but the saved 44100 Hz and 512
    // samples still apply, so Speakers opens with settings stored for USB.
    configure = [] (MVConfig& config) { config.always_use_sysdefault_device = true; };
    auto& controller = startEngine ({ speakers, usb });

    ASSERT_NE (device(), nullptr);
    EXPECT_EQ (device()->getName(), "Speakers");
    EXPECT_DOUBLE_EQ (device()->getCurrentSampleRate(), 44100.0);
    EXPECT_EQ (device()->getCurrentBufferSizeSamples(), 512);

    // A reinitialisation opens the device anew and must arrive at the same combination, not at the
    // 48 kHz and 1024 samples of a first start.
    controller.reinitEngine();
    ASSERT_NE (device(), nullptr);
    EXPECT_EQ (type().opens.back().name, "Speakers");
    EXPECT_DOUBLE_EQ (type().opens.back().sampleRate, 44100.0);
    EXPECT_EQ (type().opens.back().bufferSize, 512);

    // The manager never held a choice of its own: the saved state is written back.
    ASSERT_TRUE (dataFile (FileId::audioSetup).deleteFile());
    // The file was deleted just above, so whatever is parsed next can only come from this save.
    controller.saveAllConfig();
    const auto written = juce::parseXML (dataFile (FileId::audioSetup));
    ASSERT_NE (written, nullptr);
    EXPECT_EQ (written->getStringAttribute ("audioOutputDeviceName"), "USB");
    EXPECT_EQ (written->getIntAttribute ("audioDeviceBufferSize"), 512);
}

TEST_F (AudioEngineTest, WithoutSavedStateTheSystemDefaultsOptionStartsAsIfOff)
{
    configure = [] (MVConfig& config) { config.always_use_sysdefault_device = true; };
    startEngine ({ speakers, usb });

    ASSERT_NE (device(), nullptr);
    // The same values as a first start without the option: there is no saved rate or buffer size
    // to take over.
    EXPECT_DOUBLE_EQ (device()->getCurrentSampleRate(), 48000.0);
    EXPECT_EQ (device()->getCurrentBufferSizeSamples(), 1024);
}

TEST_F (AudioEngineTest, CallbacksRunInTheirOrderAndStayRegisteredWhenTheDeviceCloses)
{
    auto& controller = startEngine ({ speakers });
    std::vector<juce::String> log;
    RunProbe analysis (log, "analysis"), passthrough (log, "pass-through"), utility (log, "utility"),
        transport (log, "transport"), metronome (log, "output chain");

    // Each probe enters where the real code plugs in: as a chain member, as a player's source, or
    // as the Link session. The names follow the device callback that ends up running them.
    controller.analysisChain->addCallback (&analysis);
    controller.utilityPlayer.setSource (&utility);
    controller.transportPlayer.setSource (&transport);
    controller.metronomePlayer.setSource (&metronome);
    // The controller takes ownership of the session, so the factory builds a new probe instead of
    // handing out a local one.
    controller.createLinkSession = [&] (double) { return std::make_unique<RunProbe> (log, "pass-through"); };
    controller.setAbletonLinkEnabled (true);

    const std::vector<juce::String> expected{ "analysis", "pass-through", "utility", "transport", "output chain" };
    // One block must give exactly this list, so a callback that is missing, doubled or out of
    // order fails the comparison.
    device()->render (256);
    EXPECT_EQ (log, expected);

    controller.stopEngine();
    EXPECT_EQ (device(), nullptr);
    EXPECT_FALSE (controller.isTimerRunning (ActionBridge::defaultDevicePollTimerId));
    // The state is kept on stopping so that a restart can find its way back to the same device
    // setup.
    EXPECT_NE (controller.savedDeviceState, nullptr);
    // Nothing is registered again between stop and start; the second block shows that the
    // callbacks survived the closing.
    controller.startEngine (false);
    ASSERT_NE (device(), nullptr);
    EXPECT_TRUE (controller.isTimerRunning (ActionBridge::defaultDevicePollTimerId));

    log.clear();
    device()->render (256);
    EXPECT_EQ (log, expected);

    // The probes go before the controller: no player may keep one.
    for (auto* player : { &controller.utilityPlayer, &controller.transportPlayer, &controller.metronomePlayer })
        player->setSource (nullptr);
    controller.analysisChain->removeCallback (&analysis);
    // With the device closed, no further block can run anything that still refers to the local
    // log.
    controller.stopEngine();
}

TEST_F (AudioEngineTest, EveryCallbackWritesTheOutputs)
{
    configure = [] (MVConfig& config)
    {
        config.inputmon_enabled = true;
        // At 0.5 both channels get the same level, so one expected value serves for left and
        // right: 0.5 * 0.7079, about 0.354.
        config.inputmon_pan = 0.5f;
    };
    startEngine ({ speakers });
    device()->render (512, 0.5f); // the monitor glides in
    const auto outs = device()->render (512, 0.5f);
    // Only the monitored input sounds: nothing else adds stale scratch data.
    for (int c = 0; c < 2; ++c)
        EXPECT_NEAR (outs.getSample (c, 100), 0.5f * 0.7079f, 0.0001f);
}

TEST_F (AudioEngineTest, UnpluggedDeviceIsNoticedByThePollAndReplacedByTheDefault)
{
    writeDataFile (FileId::audioSetup, savedState ("USB", "48000", 512));
    auto& controller = startEngine ({ speakers, usb });
    ASSERT_EQ (device()->getName(), "USB");
    const auto opensBefore = type().opens.size();
    const int stopsBefore = type().stops;

    // USB was listed last, so this removes the open device and leaves Speakers, the default, in
    // place.
    type().devices.pop_back(); // the type reports nothing, as JUCE's ALSA type does
    // The dispatch loop must run for longer than one poll period, because the poll timer fires
    // only while messages are being dispatched.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1300);

    EXPECT_EQ (type().stops, stopsBefore + 1);
    // Exactly one more open: the replacement goes straight to its final settings, so back() is the
    // only new entry.
    ASSERT_EQ (type().opens.size(), opensBefore + 1);
    EXPECT_EQ (type().opens.back().name, "Speakers");
    EXPECT_EQ (type().opens.back().bufferSize, 512) << "the system defaults at the saved buffer size";
    EXPECT_TRUE (controller.deviceListWatch.isPolling());

    juce::MessageManager::getInstance()->runDispatchLoopUntil (1300);
    EXPECT_EQ (type().opens.size(), opensBefore + 1) << "an unchanged list restarts nothing";
}

TEST_F (AudioEngineTest, MovedDefaultsRestartOnlyWithTheOptionAndOnceRemembered)
{
    struct Case
    {
        bool option;
        bool remembered; // a default input index was seen before
        bool restarts;
    };
    // In the first case the option is on but no earlier default is known, so the move is only
    // noted. In the second there is something to compare with, and the engine restarts. In the
    // third the option is off, so a known move changes nothing.
    for (const auto& c : { Case{ true, false, false }, Case{ true, true, true }, Case{ false, true, false } })
    {
        // `c` is captured by copy because `configure` is a fixture member and outlives the loop.
        configure = [c] (MVConfig& config) { config.always_use_sysdefault_device = c.option; };
        auto& controller = startEngine ({ speakers, usb });
        // This first check sees the defaults still at their starting place and records them as the
        // point of comparison.
        if (c.remembered)
            controller.checkAudioDeviceList();
        const auto opensBefore = type().opens.size();

        type().defaultOutput = type().defaultInput = 1;
        controller.checkAudioDeviceList();

        EXPECT_EQ (type().opens.size(), opensBefore + (c.restarts ? 1 : 0)) << c.option << c.remembered;
        // The new defaults are remembered in all three cases, whether or not a restart followed.
        EXPECT_EQ (controller.lastDefaultInputIndex, 1);
        EXPECT_EQ (controller.lastDefaultOutputName, "USB");
        if (c.restarts)
        {
            EXPECT_EQ (device()->getName(), "USB");
        }
    }
}

TEST_F (AudioEngineTest, DetectorFramesFitTheDevice)
{
    struct Case
    {
        const char* rate;
        int bufferSize;
        bool lowRegister;
        int mainFrame, mainOverlap, trackingFrame, trackingOverlap;
    };
    // The tracking overlap in these rows is frame / buffer size, held between 1 and 16: 2048 /
    // 4096 gives 1, 8192 / 4096 gives 2, 2048 / 256 gives 8, and 8192 / 256 = 32 is cut to 16. The
    // main detector ignores the buffer size and the low register flag here; only the 8000 Hz row
    // changes its frame and overlap.
    for (const auto& c :
         { Case{ "48000", 4096, false, 8192, 4, 2048, 1 }, Case{ "48000", 4096, true, 8192, 4, 8192, 2 },
           Case{ "8000", 256, false, 4096, 8, 2048, 8 }, Case{ "48000", 256, true, 8192, 4, 8192, 16 } })
    {
        writeDataFile (FileId::audioSetup, savedState ("USB", c.rate, c.bufferSize));
        auto& controller = startEngine ({ usb });
        auto& s = state();
        // Set after the start, so the detectors follow it only through the explicit call below.
        s.config.lowRegisterTracking = c.lowRegister;
        controller.adjustTunerForSamplerate();

        EXPECT_EQ (s.audioTuner->requestedFrame.get(), c.mainFrame) << c.rate << " " << c.bufferSize;
        EXPECT_EQ (s.audioTuner->overlap.get(), c.mainOverlap);
        EXPECT_EQ (s.trackingAudioTuner->requestedFrame.get(), c.trackingFrame);
        EXPECT_EQ (s.trackingAudioTuner->overlap.get(), c.trackingOverlap);
        // A detector whose frame was just requested must still count as uninitialised, so that its
        // analysis is set up for that frame.
        EXPECT_FALSE (s.trackingAudioTuner->analysisInitialised.get());
    }

    // A detector already analysing with the wanted frame is left alone.
    auto& tracking = *state().trackingAudioTuner;
    // 8192 is the tracking frame of the last row above, whose low register flag and device are
    // still in force. Reordering the table would change the wanted frame and break this check.
    tracking.currentFrame = 8192;
    tracking.analysisInitialised = true;
    bridge->adjustTunerForSamplerate();
    EXPECT_TRUE (tracking.analysisInitialised.get());
}

TEST_F (AudioEngineTest, WithoutAnyDeviceTheEnginesExistAndNothingBreaks)
{
    auto& controller = startEngine ({});
    auto& s = state();

    EXPECT_EQ (device(), nullptr);
    EXPECT_NE (s.synthEngine, nullptr);
    EXPECT_NE (s.audioTuner, nullptr);
    EXPECT_TRUE (controller.engineRunning);
    EXPECT_TRUE (controller.engineReadyRequest);
    EXPECT_DOUBLE_EQ (controller.linkSampleRate.load(), 0.0);
    EXPECT_DOUBLE_EQ (controller.deviceLatencySeconds, 0.0);

    // The tracking frame of 2048 over blocks of 1024 gives the overlap of 2 checked next.
    controller.adjustTunerForSamplerate(); // as at 48 kHz with 1024-sample blocks
    EXPECT_EQ (s.trackingAudioTuner->overlap.get(), 2);

    controller.reinitEngine();
    controller.saveAllConfig();
    EXPECT_FALSE (dataFile (FileId::audioSetup).exists()) << "no device was ever chosen";

    // A device plugged in later opens with the system defaults.
    type().devices.push_back (speakers);
    controller.checkAudioDeviceList();
    ASSERT_NE (device(), nullptr);
    // This late open goes out at 256 samples; the 1024 samples are asked for only on a first
    // start.
    EXPECT_EQ (type().opens.back().bufferSize, 256);
    // Renders a block to show that the callbacks also run on a device that arrived after the
    // start.
    device()->render (256);
}

TEST_F (AudioEngineTest, LinkStepMovesTheEnginesMetronome)
{
    // One peer at 90 bpm, against the base probe's 120 and no peers, so a metronome at 90 can only
    // have got its tempo from this session.
    struct PeerSession : RunProbe
    {
        using RunProbe::RunProbe;
        std::size_t numPeers() const override { return 1; }
        double tempo() const override { return 90.0; }
    };
    std::vector<juce::String> log;
    auto& controller = startEngine ({ speakers });
    controller.createLinkSession = [&] (double) { return std::make_unique<PeerSession> (log, "session"); };
    controller.setAbletonLinkEnabled (true);
    auto& metronome = *state().metronome;
    // The start leaves this flag set, so it is cleared to begin the block without a pending tempo
    // change.
    metronome.tempoChanged = false;

    // The pass-through steps the session before the output chain runs the metronome, so a single
    // block is enough to carry the tempo across.
    device()->render (256);
    EXPECT_DOUBLE_EQ (metronome.tempo.load(), 90.0); // and taken over later in the same block
    EXPECT_GT (metronome.linkOutputTime.load(), 0.0);
    EXPECT_TRUE (controller.linkHasPeers);
}

TEST_F (AudioEngineTest, MicTrackingPutsTheTrackingDetectorOnTheAnalysisChain)
{
    auto& controller = startEngine ({ speakers });
    auto* tracking = state().trackingAudioTuner;

    controller.setMicTrackingEnabled (true);
    EXPECT_TRUE (controller.analysisChain->getCallbacks().contains (tracking));
    // Was 8192 after the start; switching mic tracking on fits the detector before it has to
    // analyse input.
    EXPECT_EQ (tracking->requestedFrame.get(), 2048); // fitted to the device
    controller.setMicTrackingEnabled (false);
    EXPECT_FALSE (controller.analysisChain->getCallbacks().contains (tracking));
}

TEST_F (AudioEngineTest, MovedCallbacksRenderOncePerBlockAndReturnToTheDevice)
{
    auto& controller = startEngine ({ speakers });
    std::vector<juce::String> log;
    RunProbe transport (log, "transport"), metronome (log, "output chain");
    controller.transportPlayer.setSource (&transport);
    controller.metronomePlayer.setSource (&metronome);
    // Counts in the shared log by reference, so it sees what is there at the time of the call. A
    // count of 0 would mean a callback got lost in the move, and 2 that it runs both on the device
    // and in its new place.
    auto count = [&log] (const char* name) { return std::count (log.begin(), log.end(), juce::String (name)); };

    // Playback analysis: the player runs inside the analysis chain instead of on the device.
    controller.setAnalyzeFilePlayback (true);
    device()->render (256);
    EXPECT_EQ (count ("transport"), 1);
    // As the chain's source override, the player feeds the analysis members and its output alone
    // reaches the device.
    EXPECT_EQ (controller.analysisChain->getSourceOverride(), &controller.transportPlayer);
    controller.setAnalyzeFilePlayback (false);
    log.clear();
    device()->render (256);
    EXPECT_EQ (count ("transport"), 1);
    EXPECT_EQ (controller.analysisChain->getSourceOverride(), nullptr);

    // A tone recording: the output chain runs inside the recorder, once, and comes back.
    auto* recorder = state().audioRecorder;
    controller.renderOutputChainInRecorder (true);
    log.clear();
    device()->render (256);
    EXPECT_EQ (count ("output chain"), 1);
    EXPECT_EQ (recorder->getRenderSource(), controller.outputChain.get());
    controller.renderOutputChainInRecorder (false);
    log.clear();
    device()->render (256);
    EXPECT_EQ (count ("output chain"), 1);
    EXPECT_EQ (recorder->getRenderSource(), nullptr);

    // The players belong to the controller and outlive the local probes, so they must let go of
    // them before the test returns.
    for (auto* player : { &controller.transportPlayer, &controller.metronomePlayer })
        player->setSource (nullptr);
    controller.stopEngine();
}
