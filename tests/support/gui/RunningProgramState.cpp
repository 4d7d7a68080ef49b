#include "support/gui/RunningProgramState.h"

#include "controller/ActionBridge.h"
#include "controller/ResourceArchives.h"
#include "engine/SampleSet.h"
#include "engine/SynthEngine.h"
#include "state/AppState.h"
#include "state/DataFolders.h"
#include "support/FakeMidiDeviceLayer.h"
#include "support/NoDeviceManager.h"
#include "support/gui/KitTestHelpers.h"

#include <filesystem>
#include <mutex>

namespace mvtest
{
namespace
{
namespace fs = std::filesystem;

/** Puts the factory data into a data folder as files of its own. Hard links cost
    nothing per test and are safe: the program replaces a file by writing a new one
    and renaming it, so no write reaches the shared copy. Where links cannot be
    made, the files are copied. */
bool linkFactoryData (const juce::File& from, const juce::File& dataFolder)
{
    if (!dataFolder.createDirectory().wasOk())
        return false;
    for (const auto& folder : from.findChildFiles (juce::File::findDirectories, false, "*"))
    {
        const fs::path source (folder.getFullPathName().toStdString());
        const fs::path target (dataFolder.getChildFile (folder.getFileName()).getFullPathName().toStdString());
        std::error_code error;
        fs::copy (source, target, fs::copy_options::recursive | fs::copy_options::create_hard_links, error);
        if (error)
        {
            fs::remove_all (target, error);
            fs::copy (source, target, fs::copy_options::recursive, error);
            if (error)
                return false;
        }
    }
    return true;
}
} // namespace

juce::File RunningProgramState::sharedFactoryData()
{
    static std::mutex lock;
    static bool unpacked = false;
    static juce::File folder;
    std::lock_guard<std::mutex> guard (lock);
    if (!unpacked)
    {
        unpacked = true;
        const auto assets = getBuildAssetsFolder();
        if (!assets.findChildFiles (juce::File::findFiles, false, "*_v???.zip").isEmpty())
        {
            folder = getTestProcessRoot().getChildFile ("program-factory-data");
            folder.deleteRecursively();
            folder.createDirectory();
            // The program's own unpacking, so the folders are named and filled as a
            // first start leaves them.
            ResourceArchives::unpackBundledArchives (assets, folder);
        }
    }
    return folder;
}

RunningProgramState::RunningProgramState (Start when)
    : savedAssetsFolder (DataFolders::getAssetsFolder())
    , setAside (AppState::singletonHolder.instance.exchange (nullptr))
    , savedNotation (gNotationType)
{
    DataFolders::setAssetsFolderOverride (getBuildAssetsFolder());
    if (const auto factory = sharedFactoryData(); factory != juce::File())
    {
        const bool linked = linkFactoryData (factory, DataFolders::getDataFolder());
        jassert (linked);
        juce::ignoreUnused (linked);
    }
    AppState::getInstance();
    if (when == Start::now)
        start();
}

RunningProgramState::~RunningProgramState()
{
    stop();
    AppState::singletonHolder.instance.store (setAside);
    gNotationType = savedNotation;
    juce::LocalisedStrings::setCurrentMappings (nullptr);
    DataFolders::setAssetsFolderOverride (savedAssetsFolder);
}

std::unique_ptr<ActionBridge> RunningProgramState::makeController()
{
    auto bridge = std::make_unique<ActionBridge>();
    keepDevicesAway (*bridge);
    AppState::getInstance()->actionBridge = bridge.get();
    return bridge;
}

void RunningProgramState::keepDevicesAway (ActionBridge& bridge)
{
    // The engine start must never open the machine's sound card, nor the MIDI
    // manager the machine's ports: a system without devices stands in for both.
    bridge.createDeviceManager = [] { return std::make_unique<NoDeviceManager>(); };
    bridge.createMidiDeviceLayer = [] { return std::make_unique<FakeMidiDeviceLayer>(); };
}

bool RunningProgramState::start (int timeoutMs)
{
    auto& appState = state();
    if (appState.actionBridge == nullptr)
        ownController = makeController();
    // As the main component's constructor starts it; a second start does nothing.
    appState.actionBridge->initState();
    return waitUntilStarted (timeoutMs);
}

bool RunningProgramState::waitUntilStarted (int timeoutMs)
{
    const bool withSounds = sharedFactoryData() != juce::File();
    const auto over = [withSounds]
    {
        auto& s = *AppState::getInstance();
        const auto* bridge = s.actionBridge;
        if (bridge == nullptr || !bridge->resourcesScanned || !bridge->engineRunning || bridge->engineReadyRequest ||
            bridge->instrumentLoadedRequest)
            return false;
        return !withSounds || (s.synthEngine != nullptr && !s.synthEngine->getSampleSet().isEmpty());
    };
    if (!kittest::runMessageLoopUntil (over, timeoutMs))
        return false;
    // The load's notice follows the loaded set through the message loop.
    kittest::runMessageLoop (100);
    return kittest::runMessageLoopUntil (over, timeoutMs);
}

void RunningProgramState::stop()
{
    ownController = nullptr;
    AppState::deleteInstance();
}

ActionBridge& RunningProgramState::controller() const
{
    jassert (state().actionBridge != nullptr);
    return *state().actionBridge;
}

AppState& RunningProgramState::state() const
{
    return *AppState::getInstance();
}

MVConfig& RunningProgramState::settings() const
{
    return state().config;
}

MetronomePresetGroup& RunningProgramState::metronomeGroup() const
{
    return *settings().getCurrentMetronomeGroup();
}

KavoAudio::Metronome* RunningProgramState::metronome() const
{
    return state().metronome;
}

juce::File RunningProgramState::dataFolder() const
{
    return DataFolders::getDataFolder();
}
} // namespace mvtest
