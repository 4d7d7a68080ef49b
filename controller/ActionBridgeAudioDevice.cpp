// The audio device graph: the engine start, the device's stop and restart, the
// device-list check and the pitch detectors' frames.
#include "controller/ActionBridge.h"
#include "controller/LinkedEngineMetronome.h"
#include "engine/AdvancedAudioPlayer.h"
#include "engine/AudioRecorder.h"
#include "engine/AudioTuner.h"
#include "engine/DroneSequencer.h"
#include "engine/LibavAudioFormat.h"
#include "engine/Metronome.h"
#include "engine/MvxTransportSource.h"
#include "engine/SampleSet.h"
#include "engine/SustainedPerformanceMode.h"
#include "engine/SynthEngine.h"
#include "model/NotationType.h"
#include "model/ScaleManager.h"
#include "state/AppState.h"
#include "state/StatsManager.h"

#include <cmath>

namespace
{
constexpr int numInputChannels = 1;
constexpr int numOutputChannels = 2;

// What the engine start asks of a device when there is no saved device state.
constexpr double defaultSampleRate = 48000.0;
// A restart with the system's defaults and no saved state asks for this buffer.
constexpr int systemDefaultsBufferSize = 256;

// The device poll and the default-device poll run this often while a device is
// meant to be open.
constexpr int devicePollIntervalMs = 1000;
// The pause between closing and reopening the device on a restart.
constexpr int restartPauseMs = 100;

// What the detectors' frames are fitted to without a device.
constexpr int fallbackBufferSize = 1024;
// Rates up to this (Hz) are telephone quality: shorter frames, more overlap.
constexpr double lowSampleRate = 8000.0;
constexpr int maxTrackingOverlap = 16;

// The instrument volume at engine start, dB.
constexpr double initialInstrumentVolumeDb = -8.0;

// The saved state's attributes, as juce::AudioDeviceManager writes them.
constexpr const char* bufferSizeAttribute = "audioDeviceBufferSize";
constexpr const char* sampleRateAttribute = "audioDeviceRate";

/** Opens the device: with the system's default devices (at the saved state's buffer
    size and rate), or from the saved state (none: the defaults as they come). */
void openDevice (juce::AudioDeviceManager& manager, const juce::XmlElement* savedState, bool useSystemDefaults)
{
    if (!useSystemDefaults)
    {
        manager.initialise (numInputChannels, numOutputChannels, savedState, true, {}, nullptr);
        return;
    }

    juce::AudioDeviceManager::AudioDeviceSetup setup; // names no device: the defaults
    setup.bufferSize =
        savedState != nullptr ? savedState->getIntAttribute (bufferSizeAttribute, 0) : systemDefaultsBufferSize;
    setup.sampleRate = savedState != nullptr ? savedState->getDoubleAttribute (sampleRateAttribute, 0.0) : 0.0;
    manager.initialise (numInputChannels, numOutputChannels, nullptr, true, {}, &setup);
}

/** The metronome as the settings leave it: tempo, pattern, sound, and the silencing
    of the assistant preset in use. */
void programMetronome (KavoAudio::Metronome& metronome, MVConfig& config, juce::AudioFormatManager& formats)
{
    metronome.applyChangesAtOnce = !config.quantize_metro_changes;
    metronome.tempoMultiplier = 1.0;
    if (std::isfinite (config.tempo) && config.tempo > 0.0)
        metronome.tempo = config.tempo;
    metronome.tempoChanged = true;

    auto pattern = metronome.getLiveMeter();
    pattern.subdivisions = config.metro_subdiv;
    pattern.beatsPerBar = config.metro_meter;
    pattern.beatScale = config.metro_beat_scale > 0.0 ? config.metro_beat_scale : 1.0;
    metronome.setLivePattern (pattern, metronome.getLivePolyMeter());

    metronome.subdivUsesBeatSound = config.subdiv_beat_sound;
    metronome.gain = config.metro_gain;
    metronome.pan = config.metro_pan;
    metronome.targetPan = config.metro_pan;
    metronome.bodyBeat = config.bodybeat_metro;
    metronome.setAudioFormatManager (&formats);

    const auto assistant = config.getActiveAutomatePreset();
    metronome.barSilenceMode = assistant.bar_silence_enabled ? assistant.bar_silence_mode : 0;
    metronome.barSilenceAudibleBars = assistant.bar_silence_audible_bars;
    metronome.barSilenceSilentBars = assistant.bar_silence_silent_bars;
    metronome.barSilenceAudibleBarsMin = assistant.bar_silence_audible_bars_min;
    metronome.barSilenceSilentBarsMin = assistant.bar_silence_silent_bars_min;
    if (metronome.barSilenceAudibleCounter > assistant.bar_silence_audible_bars)
        metronome.barSilenceAudibleCounter = assistant.bar_silence_audible_bars;
    if (metronome.barSilenceSilentCounter > assistant.bar_silence_silent_bars)
        metronome.barSilenceSilentCounter = assistant.bar_silence_silent_bars;
    metronome.randomBeatSilence = assistant.random_beat_silence;
    metronome.randomBeatSilenceRatio = assistant.random_beat_silence_ratio;
    metronome.neverSilenceDownbeat = assistant.never_silence_downbeat;
}

/** Asks a detector for a frame (samples) and overlap, unless it already analyses
    with them. */
void fitDetector (KavoAudio::AudioTuner& tuner, int frame, int overlap)
{
    if (tuner.currentFrame.get() == frame && tuner.overlap.get() == overlap)
        return;
    tuner.requestedFrame = juce::nextPowerOfTwo (frame);
    tuner.analysisInitialised = false;
    tuner.overlap = overlap;
}
} // namespace

//==============================================================================
void ActionBridge::initAudioEngine()
{
    if (engineRunning || deviceManager != nullptr)
        return;
    auto& state = *AppState::getInstance();
    const auto& config = state.config;

    // Synthesiser and the application's formats (basic, ESF, then the libav ones).
    auto* synth = new KavoAudio::SynthEngine();
    state.synthEngine = synth;
    auto* formats = new juce::AudioFormatManager();
    KavoAudio::SampleSet::registerFormats (*formats, config.esf_key.toStdString());
    formats->registerFormat (new KavoAudio::LibavAudioFormat(), false);
    state.audioFormatManager = formats;
    synth->addListener (this);
    {
        const juce::ScopedLock sl (synth->getLock());
        synth->setSampleSetManager (state.sampleSetManager);
        synth->setAudioFormatManager (formats);
    }

    // Pitch detectors: the main one, then the tracking one.
    state.audioTuner = new KavoAudio::AudioTuner();
    state.trackingAudioTuner = new KavoAudio::AudioTuner();
    for (auto* tuner : { state.audioTuner, state.trackingAudioTuner })
    {
        tuner->requestedFrame = 8192;
        tuner->analysisInitialised = false;
        tuner->overlap = 4;
        tuner->inputChannel = config.input_channel;
        tuner->statsHandler = state.statsManager;
        initTunerSettings (tuner);
    }

    state.audioRecorder = new AudioRecorder();

    auto* transport = new MvxTransportSource();
    state.transportSource = transport;
    transport->setPlayer (std::make_unique<KavoAudio::AdvancedAudioPlayer> ((int)transport->sampleRate, 0.501, 2.0));
    transport->setLooping (config.loop_playback);
    transport->setGain (config.file_playback_level);

    const int scaleIndex = state.scaleManager != nullptr ? state.scaleManager->getIndexForName (config.scale_name) : -1;
    state.currentScaleIndex = juce::jmax (0, scaleIndex);

    auto* metronome = new KavoAudio::Metronome();
    state.metronome = metronome;
    programMetronome (*metronome, state.config, *formats);
    setMetroMeterCode (config.metro_meter_code, true, config.metro_beat_scale, config.met_note_base, true);
    gNotationType = (NotationType)config.notation_type;
    engineMetronomeLink = std::make_unique<LinkedEngineMetronome> (*metronome);
    linkedMetronome = engineMetronomeLink.get();

    auto* drones = new KavoAudio::DroneSequencer();
    state.droneSequencer = drones;
    drones->setDroneSequence (config.currentDroneSequencePreset.droneSequence);
    drones->tuningManager = state.tuningManager;
    drones->useCustomTemperament = config.use_custom_temperament;

    createUtilitySource();

    passthroughCallback = std::make_unique<ActionBridgePassthroughCallback> (this);
    setInputMonitorPan (config.inputmon_pan);
    setInputMonitorLevel (config.inputmon_level);
    setInputMonitorEnabled (config.inputmon_enabled);

    deviceManager = createDeviceManager ? createDeviceManager() : std::make_unique<juce::AudioDeviceManager>();
    deviceManager->addChangeListener (this);

    // Without a saved state there is nothing to take the buffer and rate from, so
    // the first start opens as with the option off.
    openDevice (*deviceManager, savedDeviceState.get(),
                config.always_use_sysdefault_device && savedDeviceState != nullptr);

    if (auto* device = deviceManager->getCurrentAudioDevice())
    {
        const double openedRate = device->getCurrentSampleRate();
        auto setup = deviceManager->getAudioDeviceSetup();
        if (savedDeviceState != nullptr)
        {
            setup.sampleRate = std::trunc (openedRate);
        }
        else
        {
            setup.sampleRate = defaultSampleRate;
            setup.bufferSize = preferredBufferSize;
        }
        deviceManager->setAudioDeviceSetup (setup, true);

        if (auto* opened = deviceManager->getCurrentAudioDevice(); opened != nullptr && openedRate > 0.0)
            deviceLatencySeconds =
                (opened->getOutputLatencyInSamples() + opened->getInputLatencyInSamples()) / openedRate;
        linkSampleRate = setup.sampleRate;
        updateLinkOutputLatency();
    }

    synthPlayer.setSource (synth);
    metronomePlayer.setSource (metronome);
    transportPlayer.setSource (transport);

    analysisChain = std::make_unique<AudioDeviceCallbackChain>();
    analysisChain->addCallback (state.audioTuner);
    outputChain = std::make_unique<AudioDeviceCallbackChain>();
    outputChain->discardOutputs = false;
    outputChain->addCallback (&synthPlayer);
    outputChain->addCallback (&metronomePlayer);

    // The device manager runs the first of these into the device outputs and then
    // the others last first, each summed in: per block the analysis chain, the
    // pass-through, the utility source, the recorder, the transport, the output
    // chain. So the utility source switches the metronome on before it renders.
    deviceManager->addAudioCallback (analysisChain.get());
    deviceManager->addAudioCallback (outputChain.get());
    deviceManager->addAudioCallback (&transportPlayer);
    deviceManager->addAudioCallback (state.audioRecorder);
    deviceManager->addAudioCallback (&utilityPlayer);
    deviceManager->addAudioCallback (passthroughCallback.get());

    deviceManager->addMidiInputDeviceCallback ({}, this);

    KavoAudio::CPU::setSustainedPerformanceMode (config.high_perf_mode);
    updateLinkOutputLatency();

    if (config.use_basic_met)
        switchToMetronomeModeBasic();

    setAbletonLinkEnabled (config.ableton_link_enabled);
    setMidiBendRange (state.pitchBendRange);

    state.instrumentLevelDb = (float)initialInstrumentVolumeDb;
    setInstrumentVolumeDb ((float)initialInstrumentVolumeDb);

    engineRunning = true;
    startTimer (defaultDevicePollTimerId, devicePollIntervalMs);
    deviceListWatch.startPolling();
    engineReadyRequest = true;
    triggerAsyncUpdate();
}

void ActionBridge::stopEngine()
{
    if (deviceManager != nullptr)
    {
        keepDeviceChoice();
        deviceManager->closeAudioDevice();
    }
    stopTimer (defaultDevicePollTimerId);
    deviceListWatch.stopPolling();
}

// A copy of the last explicit device choice. The manager has none when the device
// it opened was never changed (the saved state's own setup, or the system's
// defaults at their saved sizes): the state read at start-up then stays, so a
// restart or a save never loses it.
void ActionBridge::keepDeviceChoice()
{
    if (deviceManager != nullptr)
        if (auto choice = deviceManager->createStateXml())
            savedDeviceState = std::move (choice);
}

void ActionBridge::startEngine (bool useSystemDefaults)
{
    if (deviceManager != nullptr && deviceManager->getCurrentAudioDevice() == nullptr)
        openDevice (*deviceManager, savedDeviceState.get(),
                    useSystemDefaults || AppState::getInstance()->config.always_use_sysdefault_device);
    startTimer (defaultDevicePollTimerId, devicePollIntervalMs);
    deviceListWatch.startPolling();
}

void ActionBridge::reinitEngine (bool)
{
    stopEngine();
    juce::Thread::sleep (restartPauseMs);
    startEngine (true);
}

//==============================================================================
void ActionBridge::audioDeviceListChanged()
{
    if (deviceManager != nullptr)
        deviceListWatch.requestCheck();
}

void ActionBridge::checkAudioDeviceList()
{
    if (deviceManager == nullptr)
        return;
    if (auto* type = deviceManager->getCurrentDeviceTypeObject())
        checkAudioDeviceList (AudioDeviceList::scan (*type));
}

void ActionBridge::checkAudioDeviceList (const AudioDeviceList& list)
{
    if (deviceManager == nullptr || deviceManager->getCurrentDeviceTypeObject() == nullptr)
        return;

    auto* device = deviceManager->getCurrentAudioDevice();
    const bool deviceGone = device == nullptr || !list.outputNames.contains (device->getName());

    const auto outputName = AudioDeviceList::nameAt (list.outputNames, list.defaultOutputIndex);
    const auto inputName = AudioDeviceList::nameAt (list.inputNames, list.defaultInputIndex);
    bool restartForDefaults = false;
    if (list.defaultOutputIndex != lastDefaultOutputIndex || list.defaultInputIndex != lastDefaultInputIndex ||
        outputName != lastDefaultOutputName || inputName != lastDefaultInputName)
    {
        // The first defaults seen are only remembered.
        restartForDefaults = lastDefaultInputIndex >= 0 && AppState::getInstance()->config.always_use_sysdefault_device;
        lastDefaultOutputIndex = list.defaultOutputIndex;
        lastDefaultInputIndex = list.defaultInputIndex;
        lastDefaultOutputName = outputName;
        lastDefaultInputName = inputName;
    }

    if (deviceGone || restartForDefaults)
        reinitEngine();
}

void ActionBridge::DeviceListWatch::startPolling()
{
    lastList.reset();
    if (bridge.deviceManager != nullptr)
        if (auto* type = bridge.deviceManager->getCurrentDeviceTypeObject())
            lastList = std::make_unique<AudioDeviceList> (AudioDeviceList::scan (*type));
    startTimer (devicePollIntervalMs);
}

// A list that changed since the last poll counts as the notice the type never gave.
void ActionBridge::DeviceListWatch::timerCallback()
{
    if (bridge.deviceManager == nullptr)
        return;
    auto* type = bridge.deviceManager->getCurrentDeviceTypeObject();
    if (type == nullptr)
        return;

    auto list = AudioDeviceList::scan (*type);
    if (lastList != nullptr && *lastList == list)
        return;
    lastList = std::make_unique<AudioDeviceList> (list);
    bridge.checkAudioDeviceList (list);
}

//==============================================================================
void ActionBridge::adjustTunerForSamplerate()
{
    auto& state = *AppState::getInstance();
    double sampleRate = defaultSampleRate;
    int bufferSize = fallbackBufferSize;
    if (auto* device = deviceManager != nullptr ? deviceManager->getCurrentAudioDevice() : nullptr)
    {
        sampleRate = device->getCurrentSampleRate();
        bufferSize = device->getCurrentBufferSizeSamples();
        if (bufferSize <= 0)
            bufferSize = fallbackBufferSize;
    }

    if (state.audioTuner != nullptr)
    {
        const bool low = sampleRate <= lowSampleRate;
        fitDetector (*state.audioTuner, low ? 4096 : 8192, low ? 8 : 4);
    }
    if (state.trackingAudioTuner != nullptr)
    {
        const int frame = state.config.lowRegisterTracking ? 8192 : 2048;
        fitDetector (*state.trackingAudioTuner, frame, juce::jlimit (1, maxTrackingOverlap, frame / bufferSize));
    }
}

//==============================================================================
bool ActionBridge::isAudioOutputOpen() const
{
    auto* device = deviceManager != nullptr ? deviceManager->getCurrentAudioDevice() : nullptr;
    return device != nullptr && device->isOpen();
}

double ActionBridge::getOutputLatencySeconds() const
{
    auto* device = deviceManager != nullptr ? deviceManager->getCurrentAudioDevice() : nullptr;
    if (device == nullptr)
        return 0.0;
    const double rate = device->getCurrentSampleRate();
    return rate > 0.0 ? device->getOutputLatencyInSamples() / rate : 0.0;
}

bool ActionBridge::isAbletonLinkEnabled() const
{
    return abletonLink != nullptr && abletonLink->isEnabled();
}
