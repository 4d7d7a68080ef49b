// The exercise panel starting and stopping an exercise through a started
// controller on a fake audio device.

#include "controller/ActionBridge.h"
#include "engine/DroneSequencer.h"
#include "engine/Metronome.h"
#include "model/DroneSequencePresetGroup.h"
#include "model/NotationType.h"
#include "pages/exercises/AutoExerciseMainView.h"
#include "pages/exercises/AutoExercisePresetsView.h"
#include "pages/exercises/GenericItemData.h"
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
// Runs the panel against a real ActionBridge, metronome and sequencer, with just the audio device
// and the main component's services faked. Audio advances when a test calls render(), so engine
// flags are checked after a rendered block.
class ExerciseRunTest : public ::testing::Test
{
protected:
    static constexpr double rate = 48000.0;
    static constexpr int block = 512;

    void SetUp() override
    {
        // Set before a test creates a panel. It is a raw pointer to a member of the fixture, so
        // TearDown has to take it back before that member is destroyed.
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        auto& state = *AppState::getInstance();
        services = std::make_unique<mvtest::FakeMainComponentServices>();
        bridge = std::make_unique<ActionBridge>();
        // AppState gets a plain pointer while the fixture keeps ownership. It is set before the
        // device starts, so the bridge can already be found through AppState by then.
        state.actionBridge = bridge.get();
        device = mvtest::startOnFakeDevice (*bridge, { "Speakers", { rate }, { block }, 1, 2 });
        // A fatal failure in SetUp keeps the test body from running, so the tests use these three
        // pointers without checking them again.
        ASSERT_NE (device, nullptr);
        ASSERT_NE (state.metronome, nullptr);
        ASSERT_NE (state.droneSequencer, nullptr);

        auto& c = state.config;
        // A known starting point: a scale exercise at tempo 100. Auto advance is on and usedrone
        // off, the opposite of what a start leaves behind, so the start test can see both change.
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
        // The reverse of the order in SetUp: the bridge goes before the services and the AppState
        // it was created after. AppState holds a stale bridge pointer until it is deleted two
        // lines down.
        bridge.reset();
        services.reset();
        // The next test then begins with a new AppState and none of this test's settings.
        AppState::deleteInstance();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    static AppState& state() { return *AppState::getInstance(); }
    static MVConfig& config() { return state().config; }

    // The first member, so it is constructed before the others and destroyed after them.
    mvtest::ScopedDataRoot root;
    MVXLookAndFeel lookAndFeel;
    std::unique_ptr<mvtest::FakeMainComponentServices> services;
    std::unique_ptr<ActionBridge> bridge;
    // Not owned by the fixture. Tests use it to render audio block by block.
    mvtest::FakeAudioDevice* device = nullptr;
};

/** The panel in a 1024 x 768 top-level component where its choosers open, in front. */
struct PanelInWindow
{
    // The choosers open as children of the top-level component, which is why the panel needs one
    // here, while tests that use just the start button can do without.
    PanelInWindow()
    {
        top.setSize (1024, 768);
        top.addAndMakeVisible (panel);
        panel.setBounds (300, 400, 320, 120);
    }

    // Has to stand before foreground, which is initialised from it; members are initialised in the
    // order of their declaration.
    bool inFront = true;
    const widgettest::ScopedForegroundAnswer foreground{ inFront };
    juce::Component top;
    // Declared after top, so it is destroyed first and leaves its parent while that still exists.
    AutoExerciseMainView panel;
};

// Goes through start, stop and a stop from outside. The bridge, the stored configuration, the
// sequencer and the button are checked separately, because each holds its own part of the running
// state.
TEST_F (ExerciseRunTest, StartBuildsTheExerciseAndRunsTheMetronomeAndStopClearsTheFlags)
{
    AutoExerciseMainView panel;
    panel.setSize (320, 120);
    auto& m = *state().metronome;

    // The same method starts and stops, depending on whether the exercise is running.
    panel.startButtonPressed();
    EXPECT_TRUE (config().getActiveAutomatePreset().usedrone);
    // Built: the controller stored the tempo in the exercise and copied it.
    EXPECT_EQ (config().getActiveAutomatePreset().droneSequencePreset.default_tempo, 100.0);
    // The tempo of 100 set in SetUp has to arrive in both the active exercise and the copy made
    // for the engine.
    EXPECT_EQ (config().currentDroneSequencePreset.default_tempo, 100.0);
    EXPECT_FALSE (config().getActiveAutomatePreset().droneSequencePreset.droneSequence.notes.empty());
    EXPECT_FALSE (config().metroAutoAdvance);
    EXPECT_TRUE (config().droneSequenceActive);
    EXPECT_TRUE (state().droneSequencer->droneForSequence.load());
    EXPECT_TRUE (bridge->isMetronomeEnabled());
    EXPECT_EQ (panel.startButton->getButtonText(), "STOP");
    EXPECT_TRUE (panel.startButton->getToggleState());
    // The bridge already reports the metronome as enabled; the engine's own flag is checked after
    // a block has been rendered.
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
    // Bypasses the panel, so the button can learn of the stop just through a notification. That
    // takes the message loop, hence the wait.
    bridge->setMetronomeEnabled (false, 0);
    EXPECT_TRUE (kittest::runMessageLoopUntil (
        [&panel] { return panel.startButton->getButtonText().startsWith ("START from "); }, 3000));
    EXPECT_FALSE (panel.startButton->getToggleState());
}

// A change of a setting while running must end in a running exercise again, not in a stopped one.
TEST_F (ExerciseRunTest, AChangeWhileRunningRestartsTheExercise)
{
    AutoExerciseMainView panel;
    panel.startButtonPressed();
    device->render (block);
    ASSERT_TRUE (bridge->isMetronomeEnabled());
    // triggerClick() posts the click instead of performing it, so nothing has changed until the
    // message loop has run.
    panel.metronomeToggle.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_FALSE (config().getActiveAutomatePreset().droneSequencePreset.allow_met);
    EXPECT_TRUE (bridge->isMetronomeEnabled());
    EXPECT_TRUE (config().droneSequenceActive);
    EXPECT_EQ (panel.startButton->getButtonText(), "STOP");
}

// Compares two places: the notes in the configuration and the sequence the metronome really holds.
// A rebuild that did not reach the engine would change the first and not the second.
TEST_F (ExerciseRunTest, AChoiceInAChooserRebuildsAndRestartsTheRunningExercise)
{
    PanelInWindow window;
    auto& panel = window.panel;
    auto& exercise = config().getActiveAutomatePreset().droneSequencePreset;
    // Starts from one octave, so that choosing two has to make the sequence longer.
    exercise.octaves = 1;

    panel.startButtonPressed();
    device->render (block);
    ASSERT_TRUE (state().metronome->enabled.load());
    // Fetches the metronome's current item and counts its notes. It gives 0 when there is no item
    // at the current index, which the assertion below turns into a failure.
    auto playedLength = [this]
    {
        KavoAudio::MetroState item;
        auto& m = *state().metronome;
        return m.getSequenceItem (m.currentSequenceIndex.load(), item) ? item.droneSequence.notes.size() : size_t (0);
    };
    const auto lengthBefore = playedLength();
    ASSERT_GT (lengthBefore, 0u);
    const auto notesBefore = exercise.droneSequence.notes.size();

    // The assertions leave this lambda, not the test. The row is an index in the list, and the
    // chooser is reached through the panel's latest call-out.
    auto choose = [&panel] (juce::Button& button, int row)
    {
        button.onClick();
        auto* box = panel.lastCallout.getComponent();
        ASSERT_NE (box, nullptr);
        auto* chooser = dynamic_cast<GenericItemChooser*> (box->getChildComponent (0));
        ASSERT_NE (chooser, nullptr);
        kittest::clickListRow (kittest::listOf (*chooser), row);
    };
    choose (*panel.rangeButton, 4); // two octaves
    EXPECT_EQ (exercise.octaves, 2);
    EXPECT_GT (exercise.droneSequence.notes.size(), notesBefore);
    // The engine's copy has to be renewed together with the active exercise, or the restart would
    // play the old notes.
    EXPECT_EQ (config().currentDroneSequencePreset.droneSequence.notes.size(), exercise.droneSequence.notes.size());
    // Restarted: running again on the rebuilt, longer sequence.
    EXPECT_TRUE (bridge->isMetronomeEnabled());
    // After the restart a block has to be rendered before the engine's flag and its current item
    // are read again.
    device->render (block);
    EXPECT_TRUE (state().metronome->enabled.load());
    EXPECT_GT (playedLength(), lengthBefore);
    EXPECT_EQ (panel.startButton->getButtonText(), "STOP");

    // The pattern chooser stays open and restarts after each switch.
    choose (*panel.patternButton, 4);
    EXPECT_TRUE (exercise.double_len_tonic);
    EXPECT_TRUE (bridge->isMetronomeEnabled());
    EXPECT_NE (panel.lastCallout.getComponent(), nullptr);
    // The call-out is deleted by the message loop, after which lastCallout reads as null. Waiting
    // for that clears it away before the window it sits in is destroyed.
    panel.lastCallout->exitModalState (0);
    kittest::runMessageLoopUntil ([&panel] { return panel.lastCallout == nullptr; });
    panel.startButtonPressed();
}

// Builds the exercise through the pop-ups alone, so the order of the steps is part of the test:
// kind, partials, start key, start.
TEST_F (ExerciseRunTest, ALipSlurSetUpThroughItsPopupsStartsOnTheFirstPartialOverTheFirstKey)
{
    PanelInWindow window;
    auto& top = window.top;
    auto& panel = window.panel;
    auto& exercise = config().getActiveAutomatePreset().droneSequencePreset;
    exercise.brass_family = exercise.brass_inst = 100; // B-flat trumpet
    // With both lists empty, the first start has to be refused, and the lists checked later
    // contain just what was chosen here.
    exercise.HarmonicSeriesStartKeys.clear();
    exercise.HarmonicSeriesList.clear();

    auto openChoosers = [&top]
    {
        std::vector<GenericItemChooser*> choosers;
        for (auto* c : top.getChildren())
            if (auto* box = dynamic_cast<juce::CallOutBox*> (c); box != nullptr && box->getNumChildComponents() > 0)
                choosers.push_back (dynamic_cast<GenericItemChooser*> (box->getChildComponent (0)));
        return choosers;
    };
    // Finds the row by its payload, so the test does not depend on the order of the rows. An
    // unknown id fails the test, but the test goes on after the lambda.
    auto chooseId = [] (GenericItemChooser& chooser, int id)
    {
        for (int row = 0; row < chooser.getItems().size(); ++row)
            if (auto* data = dynamic_cast<const GenericItemData*> (chooser.getItems()[row].userdata.get());
                data != nullptr && data->value == id)
                return kittest::clickListRow (kittest::listOf (chooser), row);
        FAIL() << "no row " << id;
    };

    // The kind, then the partials and a start key, all through the pop-ups.
    panel.modeButton->onClick();
    kittest::clickListRow (kittest::listOf (*openChoosers().back()), 3);
    // The kind chooser has to be gone before the next one opens; otherwise the count of two
    // choosers checked below would be wrong.
    ASSERT_TRUE (kittest::runMessageLoopUntil ([&] { return openChoosers().empty(); }));
    ASSERT_TRUE (config().tone_use_harm_series);
    panel.startButtonPressed();
    EXPECT_FALSE (bridge->isMetronomeEnabled()) << "refused without start keys";

    panel.setupButton->onClick();
    // Stays valid over the following choices because the lip slur chooser remains open, even with
    // the start key chooser above it.
    auto& lipSlurs = *openChoosers().back();
    // Partial 2 is chosen before partial 1 on purpose: the list has to keep the order of choice, {
    // 2, 1 }, rather than sort it.
    chooseId (lipSlurs, 2);
    chooseId (lipSlurs, 1);
    // Opens the start key chooser as a second call-out, which back() then returns.
    chooseId (lipSlurs, -3);
    ASSERT_EQ (openChoosers().size(), 2u);
    chooseId (*openChoosers().back(), 43);
    EXPECT_EQ (exercise.HarmonicSeriesStartKeys, std::vector<int> ({ 43 }));
    EXPECT_EQ (exercise.HarmonicSeriesList, (std::vector<int>{ 2, 1 }));

    panel.startButtonPressed();
    EXPECT_TRUE (bridge->isMetronomeEnabled());
    device->render (block);
    EXPECT_TRUE (state().metronome->enabled.load());
    const auto& notes = exercise.droneSequence.notes;
    // Entries with a negative note are skipped to get to the first one that sounds.
    const auto first = std::find_if (notes.begin(), notes.end(), [] (const auto& n) { return n.second.note >= 0.0f; });
    ASSERT_NE (first, notes.end());
    // Partial 2 over key 43, since 2 was chosen first. A sorted list would begin with partial 1
    // and give a different note.
    EXPECT_EQ (first->second.note, DroneSequencePreset::noteForHarmonicSeries (43.0f, 2));
    panel.startButtonPressed();
    // Loops over the vector collected beforehand, so closing call-outs does not disturb it. They
    // go away in the message loop, hence the wait after it.
    for (auto* chooser : openChoosers())
        if (auto* box = chooser->findParentComponentOfClass<juce::CallOutBox>())
            box->dismiss();
    EXPECT_TRUE (kittest::runMessageLoopUntil ([&] { return openChoosers().empty(); }));
}

// Clicks the real button of a panel that the page created, so the page's own wiring is covered
// too. The clicks are posted, which is why each is followed by a wait for the metronome's state.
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
// Covers both directions between browser and panel: the editor's play button acts on the panel,
// and a tap on a row changes the exercise the panel is running.
TEST_F (ExerciseRunTest, TheCollectionsBrowserLoadsAnExerciseIntoThePanelAndStartsAndStopsIt)
{
    auto& c = config();
    // Replaces whatever groups there were with a single empty one, which has to exist before a
    // preset can be inserted into it.
    c.droneSeqGroups.assign (1, DroneSequencePresetGroup());
    DroneSequencePreset fifths;
    fifths.name = "Fifths";
    fifths.root_key = 7;
    fifths.root_octave = 3;
    c.droneSeqGroups[0].insertPreset (0, fifths);
    c.current_seq_group = 0;

    // Declared before the panel, so it outlives it. The browser's call-out opens in this component
    // and is looked up there.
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
    // A tap is a press and a release at the same point; both are sent straight to the row without
    // the message loop.
    row.mouseDown (widgettest::mouseEvent (row, {}));
    row.mouseUp (widgettest::mouseEvent (row, {}));
    EXPECT_EQ (c.getActiveAutomatePreset().droneSequencePreset.name, "Fifths");
    // Loading also carries the key and octave over to the general settings: root_key 7 becomes
    // key_note 7.0 and root_octave 3 becomes tone_octave 3.
    EXPECT_EQ (c.key_note, 7.0f);
    EXPECT_EQ (c.tone_octave, 3);
    EXPECT_EQ (c.currentDroneSequencePreset.name, "Fifths"); // rebuilt for the engine
    EXPECT_TRUE (bridge->isMetronomeEnabled());
    EXPECT_TRUE (c.droneSequenceActive);

    // The same button now stops, since the tap left the exercise running.
    editor.buttonClicked (&editor.playStopButton);
    EXPECT_FALSE (bridge->isMetronomeEnabled());
    EXPECT_TRUE (panel.startButton->getButtonText().startsWith ("START from "));

    // Closes the browser's call-out and lets the message loop finish it off before the panel and
    // the window go out of scope.
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    kittest::runMessageLoop (20);
}
} // namespace
