// The exercise panel starting and stopping an exercise through a started
// controller on a fake audio device.

#include "controller/ActionBridge.h"
#include "engine/DroneSequencer.h"
#include "engine/Metronome.h"
#include "model/DroneSequencePresetGroup.h"
#include "model/NotationType.h"
#include "pages/exercises/AutoExerciseMainView.h"
#include "pages/exercises/AutoExercisePresetsView.h"
#include "pages/tonegen/ToneGenPage.h"
#include "state/AppState.h"
#include "support/FakeAudioDevices.h"
#include "support/FakeMainComponentServices.h"
#include "support/TestEnvironment.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/WidgetTestHelpers.h"
#include "widgets/MVXLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
class ExerciseRunTest : public ::testing::Test
{
protected:
    static constexpr double rate = 48000.0;
    static constexpr int block = 512;

    void SetUp() override
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        auto& state = *AppState::getInstance();
        services = std::make_unique<mvtest::FakeMainComponentServices>();
        bridge = std::make_unique<ActionBridge>();
        bridge->createDeviceManager = []
        {
            mvtest::FakeAudioDevice::Spec speakers{ "Speakers", { rate }, { block }, 1, 2 };
            return std::make_unique<mvtest::FakeAudioDeviceManager> (
                std::vector<mvtest::FakeAudioDevice::Spec>{ speakers });
        };
        state.actionBridge = bridge.get();
        bridge->initState();
        bridge->initAudioEngine();
        auto* manager = dynamic_cast<mvtest::FakeAudioDeviceManager*> (bridge->deviceManager.get());
        ASSERT_NE (manager, nullptr);
        device = manager->getFakeType().current;
        ASSERT_NE (device, nullptr);
        ASSERT_NE (state.metronome, nullptr);
        ASSERT_NE (state.droneSequencer, nullptr);

        auto& c = state.config;
        c.auto_tone_mode_new = true;
        c.tone_use_harm_series = false;
        c.tone_transpose_with_scale = true;
        c.use_basic_met = false;
        c.tempo = 100.0;
        c.metroAutoAdvance = true;
        c.getActiveAutomatePreset().usedrone = false;
    }

    void TearDown() override
    {
        bridge.reset();
        services.reset();
        AppState::deleteInstance();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    static AppState& state() { return *AppState::getInstance(); }
    static MVConfig& config() { return state().config; }

    mvtest::ScopedDataRoot root;
    MVXLookAndFeel lookAndFeel;
    std::unique_ptr<mvtest::FakeMainComponentServices> services;
    std::unique_ptr<ActionBridge> bridge;
    mvtest::FakeAudioDevice* device = nullptr;
};

TEST_F (ExerciseRunTest, StartBuildsTheExerciseAndRunsTheMetronomeAndStopClearsTheFlags)
{
    AutoExerciseMainView panel;
    panel.setSize (320, 120);
    auto& m = *state().metronome;

    panel.startButtonPressed();
    EXPECT_TRUE (config().getActiveAutomatePreset().usedrone);
    // Built: the controller stored the tempo in the exercise and copied it.
    EXPECT_EQ (config().getActiveAutomatePreset().droneSequencePreset.default_tempo, 100.0);
    EXPECT_EQ (config().currentDroneSequencePreset.default_tempo, 100.0);
    EXPECT_FALSE (config().getActiveAutomatePreset().droneSequencePreset.droneSequence.notes.empty());
    EXPECT_FALSE (config().metroAutoAdvance);
    EXPECT_TRUE (config().droneSequenceActive);
    EXPECT_TRUE (state().droneSequencer->droneForSequence.load());
    EXPECT_TRUE (bridge->isMetronomeEnabled());
    EXPECT_EQ (panel.startButton->getButtonText(), "STOP");
    EXPECT_TRUE (panel.startButton->getToggleState());
    device->render (block);
    EXPECT_TRUE (m.enabled.load());

    panel.startButtonPressed();
    EXPECT_FALSE (bridge->isMetronomeEnabled());
    EXPECT_FALSE (config().droneSequenceActive);
    EXPECT_FALSE (state().droneSequencer->droneForSequence.load());
    EXPECT_TRUE (config().getActiveAutomatePreset().usedrone); // kept after a stop
    EXPECT_TRUE (panel.startButton->getButtonText().startsWith ("START from "));

    // Stopped elsewhere: the panel hears of it and shows START again.
    panel.startButtonPressed();
    device->render (block);
    bridge->setMetronomeEnabled (false, 0);
    EXPECT_TRUE (kittest::runMessageLoopUntil (
        [&panel] { return panel.startButton->getButtonText().startsWith ("START from "); }, 3000));
    EXPECT_FALSE (panel.startButton->getToggleState());
}

TEST_F (ExerciseRunTest, AChangeWhileRunningRestartsTheExercise)
{
    AutoExerciseMainView panel;
    panel.startButtonPressed();
    device->render (block);
    ASSERT_TRUE (bridge->isMetronomeEnabled());
    panel.metronomeToggle.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_FALSE (config().getActiveAutomatePreset().droneSequencePreset.allow_met);
    EXPECT_TRUE (bridge->isMetronomeEnabled());
    EXPECT_TRUE (config().droneSequenceActive);
    EXPECT_EQ (panel.startButton->getButtonText(), "STOP");
}

TEST_F (ExerciseRunTest, ThePanelOnTheSoundPageStartsAndStopsAScaleExercise)
{
    ToneGenPage page (TonePlayType::pitchWheel, true, true);
    page.setSize (700, 900);
    page.showAutoExerciseView (true);
    ASSERT_NE (page.autoExerciseView, nullptr);
    auto& panel = *page.autoExerciseView;
    ASSERT_TRUE (panel.startButton->isShowing() || panel.isVisible());

    panel.startButton->triggerClick();
    EXPECT_TRUE (kittest::runMessageLoopUntil ([this] { return bridge->isMetronomeEnabled(); }));
    device->render (block);
    EXPECT_TRUE (state().metronome->enabled.load());
    EXPECT_TRUE (state().droneSequencer->droneForSequence.load());
    EXPECT_EQ (panel.startButton->getButtonText(), "STOP");

    panel.startButton->triggerClick();
    EXPECT_TRUE (kittest::runMessageLoopUntil ([this] { return !bridge->isMetronomeEnabled(); }));
    EXPECT_FALSE (config().droneSequenceActive);
}
TEST_F (ExerciseRunTest, TheCollectionsBrowserLoadsAnExerciseIntoThePanelAndStartsAndStopsIt)
{
    auto& c = config();
    c.droneSeqGroups.assign (1, DroneSequencePresetGroup());
    DroneSequencePreset fifths;
    fifths.name = "Fifths";
    fifths.root_key = 7;
    fifths.root_octave = 3;
    c.droneSeqGroups[0].insertPreset (0, fifths);
    c.current_seq_group = 0;

    juce::Component window;
    window.setSize (1024, 768);
    AutoExerciseMainView panel;
    panel.setSize (320, 120);
    window.addAndMakeVisible (panel);
    panel.showExercisePresets (&panel.presetButton);
    auto* browser = kittest::findCallOutContent<AutoExercisePresetsView> (window);
    ASSERT_NE (browser, nullptr);
    auto& editor = browser->groupEditView;

    // The editor's play button reaches the panel's start.
    editor.buttonClicked (&editor.playStopButton);
    EXPECT_TRUE (bridge->isMetronomeEnabled());
    EXPECT_EQ (panel.startButton->getButtonText(), "STOP");
    device->render (block);

    // A tap loads the exercise into the panel and restarts the running exercise on it.
    ASSERT_EQ (editor.rows.size(), 1);
    auto& row = *editor.rows[0];
    row.mouseDown (widgettest::mouseEvent (row, {}));
    row.mouseUp (widgettest::mouseEvent (row, {}));
    EXPECT_EQ (c.getActiveAutomatePreset().droneSequencePreset.name, "Fifths");
    EXPECT_EQ (c.key_note, 7.0f);
    EXPECT_EQ (c.tone_octave, 3);
    EXPECT_EQ (c.currentDroneSequencePreset.name, "Fifths"); // rebuilt for the engine
    EXPECT_TRUE (bridge->isMetronomeEnabled());
    EXPECT_TRUE (c.droneSequenceActive);

    editor.buttonClicked (&editor.playStopButton);
    EXPECT_FALSE (bridge->isMetronomeEnabled());
    EXPECT_TRUE (panel.startButton->getButtonText().startsWith ("START from "));

    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    kittest::runMessageLoop (20);
}
} // namespace
