/*
 * Checks the exercise panel in both directions: what it shows for a given state, and what its
 * controls write back. Most tests change config() or exercise() and then call updateState(),
 * because a direct change to that shared state does not reach the panel until it refreshes. Others
 * press buttons or commit a tempo and read the settings, the metronome and the sounding notes.
 * Button clicks and change messages are delivered through the message loop, so the loop has to run
 * before their results are checked.
 */
#include "AutoExerciseTestSupport.h"
#include "engine/AudioTuner.h"
#include "model/MeterSubdivInfo.h"
#include "model/ScaleManager.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"

#include <cmath>

using exercisetest::ExercisePanelTest;

namespace
{
// Asks the button's flash timer instead of its colour, so the answer does not depend on which
// phase of the flash is showing.
bool isFlashing (KavoTextButton& b)
{
    return b.isTimerRunning (KavoTextButton::flashTimer);
}
} // namespace

TEST_F (ExercisePanelTest, PatternAndRangeTextsFollowTheExercise)
{
    struct PatternCase
    {
        int id;
        bool returnToRoot, doubleTonic, turnaround;
        const char* text;
    };
    // Ids 0 to 3 have names. The ids 7 and -1 have none, yet their suffixes still appear, which
    // leaves the leading space in the text. Suffixes come in a fixed order: RR, 2x Root, Vas.
    const PatternCase patterns[] = {
        { 0, false, false, false, "Up" },
        { 1, false, false, false, "Down" },
        { 2, true, true, false, "Up/Down RR  2x Root" },
        { 3, false, false, true, "Down/Up Vas" },
        { 7, false, false, true, " Vas" },
        { -1, true, false, false, " RR" },
    };
    auto& p = makePanel();
    for (const auto& c : patterns)
    {
        // All four fields are written for each case, so no flag from the case before can add a
        // suffix.
        exercise().pattern_id = c.id;
        exercise().return_to_root = c.returnToRoot;
        exercise().double_len_tonic = c.doubleTonic;
        exercise().vastrel_turnaround = c.turnaround;
        p.updateState();
        EXPECT_EQ (p.patternButton->getButtonText(), c.text) << "pattern " << c.id;
    }

    // Negative values are special ranges, not counts: -12, -2 and -1 have names of their own. Zero
    // and a negative value without a name give an empty text, and a positive count is followed by
    // va.
    const std::pair<int, const char*> ranges[] = { { -12, "Tonic" }, { -2, "P5" },  { -1, "P4" },
                                                   { 0, "" },        { 3, "3 va" }, { -5, "" } };
    for (const auto& [octaves, text] : ranges)
    {
        exercise().octaves = octaves;
        p.updateState();
        EXPECT_EQ (p.rangeText->getText(), text) << "octaves " << octaves;
    }
}

TEST_F (ExercisePanelTest, ModeSetupStartAndSustainTextsNameTheExercise)
{
    auto& p = makePanel();
    auto& c = config();

    struct ModeCase
    {
        bool harmonic, scale;
        const char* text;
    };
    // Lip slurs take precedence: with the harmonic flag set, the scale flag makes no difference to
    // the text.
    for (const auto& m : { ModeCase{ true, true, "Harmonic Series (Lip Slurs)" },
                           ModeCase{ true, false, "Harmonic Series (Lip Slurs)" }, ModeCase{ false, true, "Scale" },
                           ModeCase{ false, false, "Interval" } })
    {
        c.tone_use_harm_series = m.harmonic;
        c.tone_transpose_with_scale = m.scale;
        p.updateState();
        EXPECT_EQ (p.modeButton->getButtonText(), m.text);
    }

    // Scale kind: the start note is the key's pitch class in the chosen octave.
    c.tone_use_harm_series = false;
    c.tone_transpose_with_scale = true;
    c.scale_name = "Dorian";
    p.updateState();
    EXPECT_EQ (p.setupButton->getButtonText(), "Dorian");
    EXPECT_EQ (p.startButton->getButtonText(), "START from " + name (48));
    EXPECT_EQ (p.sustainButton->getButtonText(), "Sustain " + name (48));
    // The shown note is the sounding one minus the transposition: 48 - 2 = 46.
    c.transpose_note = 2;
    p.updateState();
    EXPECT_EQ (p.startButton->getButtonText(), "START from " + name (46));
    // Movable Do: the key shifts the names, taken as -5..6 (A is 9, shown from -3).
    c.transpose_note = 0;
    c.notation_type = 7;
    // Key 9 is taken as 9 - 12 = -3. The start note is 48 + 9 = 57, and removing the shift gives
    // 57 + 3 = 60. An unwrapped 9 would give 48 instead.
    c.key_note = 9.0f;
    p.updateState();
    EXPECT_EQ (p.startButton->getButtonText(), "START from " + name (60));
    // Notation and key are put back because the rest of the test compares plain note names.
    c.notation_type = 0;
    c.key_note = 60.0f;

    // Interval kind.
    c.tone_transpose_with_scale = false;
    c.tone_transpose_interval = 7;
    p.updateState();
    EXPECT_EQ (p.setupButton->getButtonText(), catalogue.getLongAbsoluteIntervalNameForInterval (7));
    {
        // The interval names are missing for the length of this block, and the panel has to fall
        // back to a fixed text.
        choosertest::ScopedNoCatalogue noCatalogue;
        p.updateState();
        EXPECT_EQ (p.setupButton->getButtonText(), "No Interval");
    }

    // Lip slurs over key 46.
    c.tone_use_harm_series = true;
    // Partials count from zero: 1 is the 2nd, an octave up at 46 + 12 = 58, and 2 is the 3rd, at
    // 46 + 19 = 65. Labels show the number plus one, and the first listed partial gives the start
    // note.
    exercise().HarmonicSeriesList = { 1, 2 };
    exercise().HarmonicSeriesStartKeys = { 46 };
    p.updateState();
    EXPECT_EQ (p.setupButton->getButtonText(), "2 (" + name (58) + ")" +
                                                   juce::String (juce::CharPointer_UTF8 (" \xe2\x86\x92 ")) + "3(" +
                                                   name (65) + ")");
    EXPECT_FALSE (isFlashing (*p.setupButton));
    EXPECT_EQ (p.startButton->getButtonText(), "START from " + name (58));

    // Without start keys: the first pedal note of the chosen brass family, or note 60.
    exercise().HarmonicSeriesStartKeys.clear();
    p.updateState();
    EXPECT_EQ (p.setupButton->getButtonText(), "Setup Partials...");
    EXPECT_TRUE (isFlashing (*p.setupButton));
    ASSERT_FALSE (p.brassFamilies.empty());
    const int pedal = p.brassFamilies[(size_t)p.brassFamilyIndex].instruments.front().pedalNotes.front();
    // The start button still names a note: the first listed partial is 1, so 12 is added to the
    // fallback pedal. With the family index out of range the pedal is 60, which makes 72.
    EXPECT_EQ (p.startButton->getButtonText(), "START from " + name (pedal + 12));
    p.brassFamilyIndex = 99;
    p.updateState();
    EXPECT_EQ (p.startButton->getButtonText(), "START from " + name (72));
    // The opposite gap, a key without partials, brings the same prompt. The start note then
    // assumes partial 1: 46 + 12 = 58.
    exercise().HarmonicSeriesStartKeys = { 46 };
    exercise().HarmonicSeriesList.clear();
    p.updateState();
    EXPECT_EQ (p.setupButton->getButtonText(), "Setup Partials...");
    EXPECT_EQ (p.startButton->getButtonText(), "START from " + name (58)); // partial 1 when none is listed
}

TEST_F (ExercisePanelTest, OptionsButtonAndVisibilityFollowModeKindAndScale)
{
    // A case is a change to a common starting state, applied by set, together with the state
    // expected of the options button.
    struct OptionCase
    {
        bool automatic;
        std::function<void (MVConfig&, DroneSequencePreset&)> set;
        bool on;
    };
    // The button lights when an option takes effect in the current mode. A degree step needs the
    // scale kind, drones need at least one interval, manual_transpose_drones counts in Manual
    // alone, and auto_trans_mode in Automatic alone.
    const OptionCase cases[] = {
        { true, [] (MVConfig&, DroneSequencePreset&) {}, false },
        { true, [] (MVConfig&, DroneSequencePreset& e) { e.auto_trans_mode = 1; }, true },
        { true, [] (MVConfig&, DroneSequencePreset& e) { e.incr_degree = -1; }, true },
        { true,
          [] (MVConfig& c, DroneSequencePreset& e)
          {
              e.incr_degree = 1;
              c.tone_transpose_with_scale = false;
          },
          false },
        { true, [] (MVConfig&, DroneSequencePreset& e) { e.enable_drones = true; }, false },
        { true,
          [] (MVConfig&, DroneSequencePreset& e)
          {
              e.enable_drones = true;
              e.DroneIntervalList = { 7 };
          },
          true },
        { true, [] (MVConfig& c, DroneSequencePreset&) { c.manual_transpose_drones = true; }, false },
        { false, [] (MVConfig& c, DroneSequencePreset&) { c.manual_transpose_drones = true; }, true },
        { false, [] (MVConfig&, DroneSequencePreset& e) { e.auto_trans_mode = 1; }, false },
    };
    config().manual_transpose_drones = false;
    // Copied after the line above, so the starting state has manual_transpose_drones off in all
    // cases.
    const MVConfig base = config();
    auto& p = makePanel();
    for (size_t i = 0; i < std::size (cases); ++i)
    {
        // Restoring the settings has to come before the mode and the change of the case. It resets
        // the exercise too: otherwise auto_trans_mode from case 1 would still light the button in
        // case 3, which expects it off.
        config() = base;
        config().auto_tone_mode_new = cases[i].automatic;
        cases[i].set (config(), exercise());
        p.updateState();
        EXPECT_EQ (p.optionsButton.getToggleState(), cases[i].on) << "case " << i;
    }

    config() = base;
    // Makes two scales, of four and seven intervals; their place in the list is the index used
    // below.
    useScales ({ 4, 7 });
    p.updateState();
    EXPECT_TRUE (p.startButton->isVisible());
    EXPECT_TRUE (p.patternButton->isVisible());
    EXPECT_TRUE (p.rangeText->isVisible());
    EXPECT_FALSE (p.sustainButton->isVisible());
    EXPECT_FALSE (p.chordToggle.isVisible());

    // Lip slurs have a play order of their own, so the pattern and range controls go while the
    // setup button stays.
    config().tone_use_harm_series = true;
    p.updateState();
    EXPECT_FALSE (p.patternButton->isVisible());
    EXPECT_FALSE (p.rangeButton->isVisible());
    EXPECT_FALSE (p.rangeCaption->isVisible());
    EXPECT_TRUE (p.setupButton->isVisible());

    config().auto_tone_mode_new = false;
    // In Manual the chord toggle also depends on the scale: it shows for index 0, with four
    // intervals, and is hidden for index 1, with seven.
    AppState::getInstance()->currentScaleIndex = 0;
    p.updateState();
    for (juce::Component* c : { (juce::Component*)p.sustainButton.get(), (juce::Component*)p.upButton.get(),
                                (juce::Component*)&p.keyChangeToggle, (juce::Component*)&p.chordToggle })
        EXPECT_TRUE (c->isVisible()) << c->getName();
    for (juce::Component* c :
         { (juce::Component*)p.startButton.get(), (juce::Component*)&p.tempoField, (juce::Component*)&p.loopButton })
        EXPECT_FALSE (c->isVisible()) << c->getName();
    AppState::getInstance()->currentScaleIndex = 1;
    p.updateState();
    EXPECT_FALSE (p.chordToggle.isVisible());
}

TEST_F (ExercisePanelTest, TheTempoFieldCommitsOnlyFiniteTemposAboveZero)
{
    struct TempoCase
    {
        const char* text;
        double tempo, defaultTempo;
    };
    // Text that gives no finite tempo above zero changes neither value, so the default stays at
    // the 0.0 set before it. Too large a number is cut to 10000, and trailing text is ignored, so
    // 96.5 bpm gives 96.5.
    const TempoCase cases[] = {
        { "0", 120.0, 0.0 },           { "-5", 120.0, 0.0 },  { "abc", 120.0, 0.0 },
        { "nan", 120.0, 0.0 },         { "inf", 120.0, 0.0 }, { "-inf", 120.0, 0.0 },
        { "25000", 10000.0, 10000.0 }, { "", 120.0, 120.0 }, // empty: the tempo shown is committed again
        { "96.5 bpm", 96.5, 96.5 },
    };
    auto& p = makePanel();
    for (const auto& c : cases)
    {
        // Both values are reset before the refresh, so the field starts at 120 and a commit left
        // over from the previous case cannot pass as this one's.
        config().tempo = 120.0;
        exercise().default_tempo = 0.0;
        p.updateState();
        // Passing false sends no text-change notice, which leaves the explicit commit below as the
        // one thing that can change the tempo.
        p.tempoField.setText (c.text, false);
        p.commitTempoFromTextEditor();
        EXPECT_EQ (config().tempo, c.tempo) << c.text;
        EXPECT_EQ (exercise().default_tempo, c.defaultTempo) << c.text;
        EXPECT_FALSE (std::isnan (exercise().default_tempo));
    }

    // Escape puts back the tempo shown at the last refresh; Return commits what was typed.
    config().tempo = 120.0;
    p.updateState();
    p.tempoField.setText ("99", false);
    p.tempoField.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    // The text field posts its Escape and Return events, so their handlers run once the loop does.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (p.tempoField.getText(), "120");
    p.tempoField.setText ("99", false);
    p.tempoField.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (config().tempo, 99.0);
}

TEST_F (ExercisePanelTest, LoadingAnExerciseCopiesItAndSetsKeyScaleModeTempoAndDetectors)
{
    useScales ({ 4, 7 });
    auto& state = *AppState::getInstance();
    auto* detector = new KavoAudio::AudioTuner();
    state.audioTuner = detector; // deleted by the controller
    // Set before the exercise is loaded: the detector is expected to receive this flag and the key
    // of the exercise, 2.
    config().use_custom_temperament = true;

    DroneSequencePreset chosen;
    chosen.pattern_id = 3;
    chosen.root_key = 2;
    chosen.root_octave = 5;
    chosen.scale_name = "S7";
    // Stored the other way round in the settings: manual_mode true becomes auto_tone_mode_new
    // false.
    chosen.manual_mode = true;
    chosen.default_tempo = 90.0;
    chosen.use_harmonic_series = true; // without partials this is not a lip-slur exercise
    DroneSequencePresetGroup group;
    group.presets = { chosen };
    group.currentPresetIndex = 0;
    config().droneSeqGroups = { group };
    config().current_seq_group = 0;

    auto& p = makePanel();
    // The chosen exercise is found through the settings, by current_seq_group and that group's
    // currentPresetIndex, so the call works with a null sender.
    p.aecPresetsViewChangedPreset (nullptr);
    EXPECT_EQ (exercise().pattern_id, 3);
    EXPECT_EQ (config().key_note, 2.0f);
    EXPECT_EQ (config().tone_octave, 5);
    EXPECT_EQ (config().scale_name, "S7");
    EXPECT_EQ (state.currentScaleIndex, 1);
    // The preset carried just the scale's name. The seven intervals were filled in from the scale
    // list, where S7 has index 1.
    EXPECT_EQ (exercise().scale.intervals.size(), 7u);
    EXPECT_TRUE (config().tone_transpose_with_scale);
    EXPECT_FALSE (config().tone_use_harm_series);
    EXPECT_FALSE (config().auto_tone_mode_new);
    EXPECT_TRUE (p.manualButton->getToggleState());
    EXPECT_TRUE (p.sustainButton->isVisible());
    EXPECT_GT (p.sustainButton->getWidth(), 0); // laid out for Manual
    EXPECT_EQ (config().tempo, 90.0);
    EXPECT_TRUE ((bool)detector->useCustomTemperament);
    EXPECT_EQ ((float)detector->temperamentKey, 2.0f);

    // An unknown scale falls back to the first one; no default tempo keeps the tempo.
    chosen.scale_name = "Nowhere";
    chosen.default_tempo = 0.0;
    chosen.manual_mode = false;
    // An override interval selects the interval kind, which is why the scale flag is expected to
    // be off below.
    chosen.override_interval = 3;
    // The group holds its own copy of the preset, so the changes to chosen have no effect until it
    // is stored again.
    config().droneSeqGroups[0].presets = { chosen };
    p.aecPresetsViewChangedPreset (nullptr);
    EXPECT_EQ (state.currentScaleIndex, 0);
    EXPECT_EQ (exercise().scale.intervals.size(), 4u);
    EXPECT_EQ (config().tempo, 90.0);
    EXPECT_FALSE (config().tone_transpose_with_scale);
    EXPECT_TRUE (p.automaticButton->getToggleState());

    // An index past the end loads the collection's default exercise.
    config().droneSeqGroups[0].currentPresetIndex = 5;
    config().droneSeqGroups[0].defaultPreset.pattern_id = 1;
    p.aecPresetsViewChangedPreset (nullptr);
    EXPECT_EQ (exercise().pattern_id, 1);
}

TEST_F (ExercisePanelTest, ManualSustainSoundsTheStartNoteAndEnablesTheSteps)
{
    // Set before the panel is made, so the panel comes up in Manual with nothing sounding and the
    // step buttons off.
    config().auto_tone_mode_new = false;
    auto& p = makePanel();
    EXPECT_FALSE (p.upButton->isEnabled());
    // JUCE stores a component's alpha in eight bits, so one half does not come back exactly; full
    // opacity does and can be compared directly.
    EXPECT_NEAR (p.downButton->getAlpha(), 0.5f, 0.01f);

    p.sustainButton->triggerClick();
    // triggerClick() posts the click instead of running it, so the loop has to run before the
    // notes are looked at.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    ASSERT_EQ (bridge.playedNotes.size(), 1u);
    // The played note carries just a slot number; the pitch asked for is read from the voice slot
    // it points to.
    EXPECT_EQ (bridge.voiceSlots[(size_t)bridge.playedNotes[0].slot].requestedNote, 48);
    EXPECT_EQ (p.sustainButton->getButtonText(), "Stop Sustain");
    EXPECT_TRUE (p.sustainButton->getToggleState());
    EXPECT_TRUE (p.upButton->isEnabled());
    EXPECT_EQ (p.downButton->getAlpha(), 1.0f);

    p.sustainButton->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_TRUE (bridge.playedNotes.empty());
    EXPECT_FALSE (bridge.isSustained());
    EXPECT_EQ (p.sustainButton->getButtonText(), "Sustain " + name (48));
    EXPECT_FALSE (p.upButton->isEnabled());
    EXPECT_NEAR (p.upButton->getAlpha(), 0.5f, 0.01f);
}

TEST_F (ExercisePanelTest, ALipSlurWithoutStartKeysIsRefusedWithABlinkThatSurvivesThePanel)
{
    config().tone_use_harm_series = true;
    exercise().HarmonicSeriesList = { 1 };
    auto& p = makePanel();
    std::vector<std::pair<int, std::function<void()>>> calls;
    // Replaces the timer with a list, so the blink can be stepped through without waiting and also
    // played after the panel is gone.
    p.callAfterDelay = [&calls] (int ms, std::function<void()> f) { calls.emplace_back (ms, std::move (f)); };

    p.startButtonPressed();
    EXPECT_FALSE (bridge.isMetronomeEnabled());
    EXPECT_FALSE (config().droneSequenceActive);
    EXPECT_FALSE (p.setupButton->isVisible()); // at 0 ms
    ASSERT_EQ (calls.size(), 5u);
    // The button is hidden at once, then changes every 100 ms up to 500. An odd number of steps
    // leaves it visible at the end.
    const bool shown[] = { true, false, true, false, true };
    for (size_t i = 0; i < calls.size(); ++i)
    {
        EXPECT_EQ (calls[i].first, 100 * (int)(i + 1));
        calls[i].second();
        EXPECT_EQ (p.setupButton->isVisible(), shown[i]) << calls[i].first << " ms";
    }
    EXPECT_TRUE (p.startButton->getButtonText().startsWith ("START from "));

    // Deleted mid-blink: the pending steps find no panel.
    calls.clear();
    p.startButtonPressed();
    // From here on p refers to a deleted panel and must not be used. The collected steps still run
    // and have to notice by themselves that their panel is gone.
    panel.reset();
    for (auto& c : calls)
        c.second();

    // The same with the real timers.
    makePanel().startButtonPressed();
    panel.reset();
    // Waits beyond the last step at 500 ms, so all five timers fire after the panel has been
    // deleted.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (600);
}

TEST_F (ExercisePanelTest, WithoutMetronomeOrControllerThePanelBuildsRefreshesAndStartsNothing)
{
    auto& state = *AppState::getInstance();
    // Cleared before the panel is made, so building it without a metronome is covered as well as
    // pressing start.
    state.metronome = nullptr;
    auto& p = makePanel();
    p.startButtonPressed();
    p.updateState();
    EXPECT_TRUE (p.startButton->getButtonText().startsWith ("START from "));
    state.actionBridge = nullptr;
    p.startButtonPressed();
    // A tempo still reaches the settings when neither the metronome nor the controller is there to
    // take it.
    p.commitTempo (80.0);
    EXPECT_EQ (config().tempo, 80.0);
    p.sustainButton->triggerClick();
    // Nothing is checked after this click: the test passes if its handler gets through without a
    // controller.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
}

TEST_F (ExercisePanelTest, BroadcastsRefreshThePanelExceptWhileSuspendedOrHidden)
{
    auto& state = *AppState::getInstance();
    auto& p = makePanel();
    // Visibility matters here, since a hidden panel ignores broadcasts, as the second half shows.
    p.setVisible (true);
    exercise().pattern_id = 0;
    state.metronomeBroadcaster.sendChangeMessage();
    // Change messages arrive asynchronously, so the text is awaited instead of read at once.
    EXPECT_TRUE (kittest::runMessageLoopUntil ([&p] { return p.patternButton->getButtonText() == "Up"; }));

    exercise().pattern_id = 1;
    state.suspended = true;
    // The listener is called directly because nothing is expected to happen: after a posted
    // message, an unchanged text might just mean that it had not arrived yet.
    p.changeListenerCallback (&state.suspendedBroadcaster);
    EXPECT_EQ (p.patternButton->getButtonText(), "Up");
    state.suspended = false;
    p.setVisible (false);
    p.changeListenerCallback (&state.suspendedBroadcaster);
    EXPECT_EQ (p.patternButton->getButtonText(), "Up");
    p.setVisible (true);
    // Becoming visible again is not relied on to catch up; a new message brings the panel to the
    // pattern set while it was suspended.
    state.suspendedBroadcaster.sendChangeMessage();
    EXPECT_TRUE (kittest::runMessageLoopUntil ([&p] { return p.patternButton->getButtonText() == "Down"; }));
}

TEST_F (ExercisePanelTest, LayoutKeepsThePreferredHeightAndLaysCaptionsOverTheirControls)
{
    auto& p = makePanel();
    // Includes a size below the preferred height and one far above it, to show that
    // preferredHeight does not follow the size the panel is given.
    for (const auto& size : { juce::Point<int> (320, 120), { 400, 132 }, { 900, 300 }, { 200, 60 } })
    {
        p.setSize (size.x, size.y);
        EXPECT_EQ (p.preferredHeight, 132) << size.x << " x " << size.y;
        EXPECT_EQ (p.tempoCaption->getBounds().getTopLeft(), p.tempoField.getBounds().getTopLeft());
        EXPECT_EQ (p.rangeText->getBottom(), p.rangeButton->getBottom());
        // Starting from true means that a false can come only from the caption. It lies over its
        // button and has to let clicks through to it.
        bool self = true, children = true;
        p.rangeCaption->getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self);
    }
    // Wide panels keep both columns at 300, centred.
    p.setSize (900, 300);
    EXPECT_LE (p.startButton->getRight() - p.presetButton.getX(), 300);
    // Compares the left margin with the right one; the four pixels allow for rounding when the
    // space is divided.
    EXPECT_NEAR (p.presetButton.getX() - 0, 900 - p.optionsButton.getRight(), 4);

    // Manual re-lays the panel: the sustain button takes the second row alone.
    p.setSize (320, 120);
    // The click has to lay out the panel anew by itself, as no call to setSize() follows it.
    p.manualButton->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_TRUE (p.manualButton->getToggleState());
    EXPECT_FALSE (config().auto_tone_mode_new);
    EXPECT_TRUE (exercise().manual_mode);
    EXPECT_EQ (p.sustainButton->getX(), p.presetButton.getX());
    EXPECT_GE (p.sustainButton->getWidth(), 140);
    EXPECT_EQ (p.downButton->getX(), p.presetButton.getX());
}

using ExercisePanelScreens = exercisetest::OnTheProgramsState<ExercisePanelTest>;

TEST_F (ExercisePanelScreens, PanelScreens)
{
    exercise().octaves = 2;
    for (bool automatic : { true, false })
    {
        config().auto_tone_mode_new = automatic;
        // Made after the mode is set, so the panel is built for the mode being pictured.
        auto& p = makePanel();
        const juce::String name = automatic ? "AutoExerciseMainView-automatic" : "AutoExerciseMainView-manual";
        widgettest::writeScreen (p, 320, 120, name);
        // As the user sees it opened from a button: in the kit's call-out below it.
        p.setSize (400, 132);
        juce::Component host;
        host.setSize (440, 190);
        // The target is two pixels wide at x = 219, so its centre is 220, the middle of the
        // 440-wide host. Declared after host, the box is destroyed first and leaves its parent
        // while that still exists.
        juce::CallOutBox box (p, { 219, 0, 2, 6 }, &host);
        widgettest::writeScreen (host, 440, 190, name + "-callout", juce::Colours::black);
    }
}

TEST_F (ExercisePanelTest, ToggleButtonsWriteTheGroupTheSettingsAndTheMetronome)
{
    auto& p = makePanel();
    // A reference into the settings, so what a click writes can be read from it without looking
    // the group up again.
    auto& group = *config().getCurrentMetronomeGroup();
    auto click = [] (juce::Button& b)
    {
        b.triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    };

    // Forced off so that the first click is sure to switch it on, whatever the fixture's group
    // holds.
    group.do_countin = false;
    click (p.countInButton);
    EXPECT_TRUE (group.do_countin);
    EXPECT_TRUE (metronome.countInEnabled.load());
    EXPECT_TRUE (p.countInButton.getToggleState());
    // Pretends that a count-in is running. Switching the option off then has to clear this too,
    // not just countInEnabled.
    metronome.countingIn = true;
    click (p.countInButton);
    EXPECT_FALSE (group.do_countin);
    EXPECT_FALSE (metronome.countInEnabled.load());
    EXPECT_FALSE (metronome.countingIn.load()); // a count-in under way is called off

    // The starting value is read instead of set, and the expectations are its opposite; the group,
    // the metronome and the button must all agree.
    const bool loop = group.loop_presets;
    click (p.loopButton);
    EXPECT_EQ (group.loop_presets, !loop);
    EXPECT_EQ (metronome.loopSequence.load(), !loop);
    EXPECT_EQ (p.loopButton.getToggleState(), !loop);

    const bool allowMet = exercise().allow_met;
    click (p.metronomeToggle);
    EXPECT_EQ (exercise().allow_met, !allowMet);
    EXPECT_EQ (p.metronomeToggle.getToggleState(), !allowMet);

    config().auto_tone_mode_new = false;
    // The chord and key-change toggles belong to Manual, so the panel is refreshed into that mode
    // before they are clicked.
    p.updateState();
    config().auto_chord_mode = false;
    click (p.chordToggle);
    EXPECT_TRUE (config().auto_chord_mode);
    config().tone_transpose_key = false;
    click (p.keyChangeToggle);
    EXPECT_TRUE (config().tone_transpose_key);
    EXPECT_TRUE (p.keyChangeToggle.getToggleState());
}
