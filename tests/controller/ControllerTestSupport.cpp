/*
 * Runs the controller under test from start to end, so that a test can restart it and compare what
 * was on disk with what was loaded. A start first clears the previous run, then builds the
 * services, the bridge and its link in the shared AppState before the state is initialised. The
 * helpers read and write the data folder directly, and one renders the loaded state as text for
 * comparison.
 */
#include "controller/ControllerTestSupport.h"

#include "model/TuningManager.h"
#include "state/DataFolders.h"
#include "state/StatsManager.h"
#include "support/FakeAudioDevices.h"

namespace mvtest
{
ActionBridge& ControllerTest::start()
{
    stop();
    services = std::make_unique<FakeMainComponentServices>();
    bridge = std::make_unique<ActionBridge>();
    // The start-up chain reaches the engine start: it must never open the machine's
    // own sound card, so the engine finds no device unless a test gives it some.
    bridge->createDeviceManager = []
    { return std::make_unique<FakeAudioDeviceManager> (std::vector<FakeAudioDevice::Spec>{}); };
    // initState() comes last: the device factory and this pointer must be in place before the
    // start-up chain runs.
    state().actionBridge = bridge.get();
    bridge->initState();
    return *bridge;
}

void ControllerTest::stop()
{
    // The reverse of the order in start(): the bridge goes while the services and the AppState
    // still exist.
    bridge.reset();
    services.reset();
    AppState::deleteInstance();
}

ActionBridge& ControllerTest::saveAndRestart()
{
    bridge->saveAllConfig();
    // start() discards the old AppState, so what the new one holds of the session must come from
    // the saved files.
    return start();
}

juce::File ControllerTest::dataFolder()
{
    return DataFolders::getDataFolder();
}

juce::File ControllerTest::dataFile (FileId id)
{
    return dataFolder().getChildFile (ConfigFileStore::getFileName (id));
}

void ControllerTest::writeDataFile (FileId id, const juce::String& content)
{
    dataFolder().createDirectory();
    // The null line ending keeps the content's own line breaks; JUCE would otherwise convert them.
    ASSERT_TRUE (dataFile (id).replaceWithText (content, false, false, nullptr));
}

std::map<juce::String, juce::MemoryBlock> ControllerTest::readAllFiles()
{
    std::map<juce::String, juce::MemoryBlock> files;
    for (const auto& file :
         dataFolder().findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no))
    {
        // The database and its journal change with every session the store writes.
        if (file.getFileName().startsWith (ConfigFileStore::getFileName (FileId::statsDatabase)))
            continue;
        file.loadFileAsData (files[file.getFileName()]);
    }
    return files;
}

std::string ControllerTest::describeLoadedState() const
{
    auto& s = state();
    juce::String text;
    auto add = [&] (const juce::String& name, const juce::String& value) { text << name << ": " << value << "\n"; };

    add ("config", s.config.getState()->toString());
    add ("prefs", s.prefs.getState()->toString());
    add ("pitch bend range", juce::String (s.pitchBendRange));

    juce::StringArray userTemperaments;
    s.tuningManager->getUserTemperaments (userTemperaments);
    add ("user temperaments", userTemperaments.joinIntoString ("|"));
    add ("temperament", juce::String (s.tuningManager->getCurrentTemperamentIndex()) +
                            (s.tuningManager->isCurrentUserTemperament() ? " user" : ""));

    add ("statistics", s.statsManager->getState()->toString());
    add ("exercises", s.config.getDroneSequencePresetsState()->toString());
    add ("metronome", s.config.getMetronomePresetsState()->toString());
    // A missing device state is spelled out, so it differs from an empty one.
    add ("device", bridge->savedDeviceState != nullptr ? bridge->savedDeviceState->toString() : juce::String ("none"));
    return text.toStdString();
}
} // namespace mvtest
