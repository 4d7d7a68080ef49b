#pragma once

#include "controller/ActionBridge.h"
#include "pages/presets/MetroPresetGroupsListView.h"
#include "pages/presets/PresetStripTestSupport.h"
#include "support/FakeAudioDevices.h"
#include "support/FakeMainComponentServices.h"
#include "support/TestEnvironment.h"
#include "widgets/MVXLookAndFeel.h"

#include <string>
#include <vector>

namespace grouplisttest
{
/** Writes down what the list tells the browser: "edit 3", "select 3". */
struct RecordingListListener : MetroPresetGroupsListViewListener
{
    void metroPresetGroupsListViewEditGroup (MetroPresetGroupsListView*, int i) override
    {
        calls.push_back ("edit " + std::to_string (i));
    }
    void metroPresetGroupsListViewSelectGroup (MetroPresetGroupsListView*, int i) override
    {
        calls.push_back ("select " + std::to_string (i));
    }
    std::vector<std::string> calls;
};

/** Makes the groups named, each with `presetsEach` presets "<name>0", "<name>1"…
    whose tempo ratio is 0.5, group 0 current. */
inline void makeGroups (MVConfig& config, std::initializer_list<const char*> names, int presetsEach = 2)
{
    config.metronomeGroups.clear();
    for (const auto* name : names)
    {
        MetronomePresetGroup g;
        g.name = name;
        for (int i = 0; i < presetsEach; ++i)
        {
            MetronomePreset p (203, 104);
            p.name = juce::String (name) + juce::String (i);
            p.tempo_adjust_ratio = 0.5;
            g.presets.push_back (p);
        }
        g.recomputeBarNumbers();
        config.metronomeGroups.push_back (g);
    }
    config.current_met_group = 0;
}

/** The names of the groups in order. */
inline juce::StringArray groupNames (const MVConfig& config)
{
    juce::StringArray out;
    for (const auto& g : config.metronomeGroups)
        out.add (g.name);
    return out;
}
/** A controller started on a temporary data folder (no audio device), the
    program's look-and-feel, and groups A, B and C; AppState is deleted afterwards. */
class StartedControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        services = std::make_unique<mvtest::FakeMainComponentServices>();
        bridge = std::make_unique<ActionBridge>();
        bridge->createDeviceManager = []
        { return std::make_unique<mvtest::FakeAudioDeviceManager> (std::vector<mvtest::FakeAudioDevice::Spec>{}); };
        AppState::getInstance()->actionBridge = bridge.get();
        bridge->initState();
        makeGroups (config(), { "A", "B", "C" });
    }

    void TearDown() override
    {
        bridge.reset();
        services.reset();
        AppState::deleteInstance();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    static MVConfig& config() { return AppState::getInstance()->config; }

    mvtest::ScopedDataRoot root;
    MVXLookAndFeel lookAndFeel;
    std::unique_ptr<mvtest::FakeMainComponentServices> services;
    std::unique_ptr<ActionBridge> bridge;
};
} // namespace grouplisttest
