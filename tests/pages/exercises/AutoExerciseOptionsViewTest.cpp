// The exercise options panel: what each control writes into the exercise, what
// it shows, when it commits and asks for a resize, its layout, and its opening
// from the exercise panel.
#include "pages/exercises/AutoExerciseOptionsView.h"

#include "AutoExerciseTestSupport.h"
#include "state/SettingsFile.h"
#include "support/TestEnvironment.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"
#include "support/gui/WidgetTestHelpers.h"

#include <stdexcept>
#include <utility>
#include <vector>

using exercisetest::ExercisePanelTest;

namespace
{
using View = AutoExerciseOptionsView;

/** The panel on the current exercise, logging its change notices and resize
    requests (each with the content height it was asked with). */
class OptionsViewTest : public ExercisePanelTest
{
protected:
    // Builds a fresh panel in place of the last one, so a reference from an earlier call dangles
    // afterwards. The accessor and callbacks are set before updateState, so the first refresh
    // already reads the fixture's exercise. The log is not cleared here.
    View& makeView (int w = 380, int h = 600, bool withAccessor = true)
    {
        view = std::make_unique<View>();
        // Without the accessor getPreset stays unset, and the panel then edits an exercise of its
        // own.
        if (withAccessor)
            view->getPreset = [this]() -> DroneSequencePreset& { return exercise(); };
        view->onChanged = [this] { log.push_back ("changed"); };
        // The height is read at the moment of the request, so a request sent before the new height
        // was worked out would show up in the log as the old number.
        view->onResizeNeeded = [this] (View* v) { log.push_back ("resize " + juce::String (v->contentHeight)); };
        view->setSize (w, h);
        view->updateState();
        view->setVisible (true);
        return *view;
    }

    // The panel goes before the base class tears down, because its accessor and callbacks reach
    // into the fixture.
    void TearDown() override
    {
        view.reset();
        ExercisePanelTest::TearDown();
    }

    /** What a user's click does: through the button's own click handling. */
    static void click (juce::Button& b)
    {
        // triggerClick only posts the click as a message, so nothing has happened until the
        // message loop has run.
        b.triggerClick();
        kittest::runMessageLoop (5);
    }

    /** The "+" or "-" button of a step slider. */
    static juce::Button& stepButton (juce::Slider& s, const char* text)
    {
        // The step buttons are child components of the slider and are told apart by their text. A
        // missing one throws, which fails the test, since a reference cannot stand for "not
        // found".
        for (auto* child : s.getChildren())
            if (auto* b = dynamic_cast<juce::Button*> (child); b != nullptr && b->getButtonText() == text)
                return *b;
        throw std::runtime_error ("no step button");
    }

    // The slider's own wording of its current value, such as "-3 dB", rather than the bare number.
    static juce::String shown (juce::Slider& s) { return s.getTextFromValue (s.getValue()); }

    // Hands over the entries and empties the log in one step, so each check sees only what came
    // since the last one.
    std::vector<juce::String> takeLog() { return std::exchange (log, {}); }

    std::unique_ptr<View> view;
    std::vector<juce::String> log;
};

using Intervals = std::vector<int>;

// The states in the order of the switches, not of the interval list: 0 belongs to the first
// switch, 7 to the fourth, and -12 and 12 to the two between them.
std::vector<bool> switchStates (View& v)
{
    std::vector<bool> states;
    for (auto& s : v.droneSwitches)
        states.push_back (s->getToggleState());
    return states;
}

// Heights of the row sections (pixels): the three section switches with the
// separators, then what each open section adds.
constexpr int baseRows = 166, droneRows = 288, transposeRows = 314, degreeRows = 80, chrome = 58;
} // namespace

// Switching on appends an interval to the list and switching off removes one entry, so the list
// records the order of the clicks and not the order of the switches.
TEST_F (OptionsViewTest, DroneSwitchesFollowTheListInTheOrderTheyWereSwitched)
{
    exercise().enable_drones = true;
    auto& v = makeView();
    auto& root = *v.droneSwitches[0];
    auto& fifth = *v.droneSwitches[3];

    click (root);
    click (fifth);
    click (root);
    // Traced: root gives { 0 }, the fifth gives { 0, 7 }, and the second click on root takes the 0
    // out again.
    EXPECT_EQ (exercise().DroneIntervalList, Intervals{ 7 });
    EXPECT_EQ (switchStates (v), (std::vector<bool>{ false, false, false, true, false }));
    click (root);
    // Root comes back at the end, behind the 7; a sorted list would read { 0, 7 }.
    EXPECT_EQ (exercise().DroneIntervalList, (Intervals{ 7, 0 }));
    EXPECT_TRUE (root.getToggleState());

    // A list that holds an interval twice needs two clicks to switch it off.
    exercise().DroneIntervalList = { 0, 0 };
    // The list was changed behind the panel's back, so the switches are stale until this refresh.
    v.updateState();
    EXPECT_TRUE (root.getToggleState());
    click (root);
    EXPECT_EQ (exercise().DroneIntervalList, Intervals{ 0 });
    // One 0 is still in the list, so the switch has to stay on after the first click.
    EXPECT_TRUE (root.getToggleState());
    click (root);
    EXPECT_TRUE (exercise().DroneIntervalList.empty());
    EXPECT_FALSE (root.getToggleState());

    // "Use Drones" off hides the rows and keeps the list and the level.
    exercise().DroneIntervalList = { -12, 12 };
    // A level other than the default -3, so that a reset to the default would be noticed.
    exercise().drone_main_level = -9.0f;
    v.updateState();
    click (v.useDronesSwitch);
    EXPECT_FALSE (exercise().enable_drones);
    EXPECT_EQ (exercise().DroneIntervalList, (Intervals{ -12, 12 }));
    EXPECT_EQ (exercise().drone_main_level, -9.0f);
    for (auto& s : v.droneSwitches)
        EXPECT_FALSE (s->isVisible());
    EXPECT_FALSE (v.droneLevelSlider.isVisible());
    click (v.useDronesSwitch);
    EXPECT_TRUE (v.droneLevelSlider.isVisible());
    EXPECT_EQ (switchStates (v), (std::vector<bool>{ false, true, true, false, false }));
}

// The level differs from the other controls: moving it writes the exercise at once but sends no
// change notice.
TEST_F (OptionsViewTest, DroneLevelIsStoredWithoutACommitUntilTheNextOtherChange)
{
    exercise().enable_drones = true;
    auto& v = makeView();
    auto& level = v.droneLevelSlider;
    EXPECT_EQ (shown (level), "-3 dB");
    EXPECT_EQ (level.getDoubleClickReturnValue(), -3.0);

    config().currentDroneSequencePreset.name = "stored before";
    // With the synchronous notification the panel's handler has run by the time setValue returns.
    level.setValue (-7.0, juce::sendNotificationSync); // as a drag or a typed value sets it
    kittest::runMessageLoop (5);
    EXPECT_EQ (exercise().drone_main_level, -7.0f);
    EXPECT_EQ (shown (level), "-7 dB");
    EXPECT_TRUE (takeLog().empty());

    // The next change commits; through the panel's notice that rebuilds the
    // exercise, which then carries the new level.
    v.onChanged = [this] { bridge.commitDroneSequencerSettings(); };
    click (v.lockKeySwitch);
    EXPECT_TRUE (exercise().auto_trans_lock_key);
    // The exercise's name has replaced the marker, which shows that the whole exercise was stored
    // and not just the lock switch.
    EXPECT_EQ (config().currentDroneSequencePreset.name, exercise().name);
    EXPECT_EQ (config().currentDroneSequencePreset.drone_main_level, -7.0f);
}

// Walks one exercise through its modes. Mode 0 is off, mode 1 moves by the interval slider, and
// the stepwise modes use the Up and Down buttons, for which only the sign of auto_trans_value
// counts.
TEST_F (OptionsViewTest, TranspositionModesDirectionsAndValueTexts)
{
    auto& v = makeView();
    click (v.transposeSwitch);
    EXPECT_EQ (exercise().auto_trans_mode, 1);
    EXPECT_TRUE (v.intervalSlider.isVisible());
    EXPECT_FALSE (v.transposeUpButton->isVisible());

    // A stepwise mode keeps only the sign: the interval's size is lost.
    exercise().auto_trans_value = 5;
    v.updateState();
    // The text counts whole tones: 5 semitones are 2½, written here as the UTF-8 bytes of the ½
    // sign.
    EXPECT_EQ (shown (v.intervalSlider), "+2\xc2\xbd");
    // The mode is the button's index plus one, so the button at index 1 selects mode 2.
    click (*v.transposeModeButtons[1]);
    EXPECT_EQ (exercise().auto_trans_mode, 2);
    EXPECT_TRUE (v.transposeModeButtons[1]->getToggleState());
    EXPECT_FALSE (v.intervalSlider.isVisible());
    // The former value 5 was positive, so Up is the button that lights.
    EXPECT_TRUE (v.transposeUpButton->getToggleState());
    click (*v.transposeDownButton);
    EXPECT_EQ (exercise().auto_trans_value, -1);
    EXPECT_TRUE (v.transposeDownButton->getToggleState());
    EXPECT_FALSE (v.transposeUpButton->getToggleState());

    // Off and on again: mode 1, showing what Down left.
    click (v.transposeSwitch);
    EXPECT_EQ (exercise().auto_trans_mode, 0);
    EXPECT_FALSE (v.countLimitSlider.isVisible());
    click (v.transposeSwitch);
    // Switching on starts in mode 1 even though mode 2 was in use before.
    EXPECT_EQ (exercise().auto_trans_mode, 1);
    EXPECT_TRUE (v.intervalSlider.isVisible());
    EXPECT_EQ (shown (v.intervalSlider), "-\xc2\xbd");
    // One step is one semitone: -1 becomes -2, which reads as one whole tone down.
    click (stepButton (v.intervalSlider, "-"));
    EXPECT_EQ (exercise().auto_trans_value, -2);
    EXPECT_EQ (shown (v.intervalSlider), "-1");

    // Semitones are halved into whole tones, so -7 gives -3½. Zero and a full octave either way
    // have names of their own, and 13, beyond the octave, appears as the plain semitone number.
    const std::pair<int, const char*> texts[] = { { -12, "-8ve" },     { -7, "-3\xc2\xbd" }, { 0, "U" },
                                                  { 5, "+2\xc2\xbd" }, { 12, "+8ve" },       { 13, "13" } };
    for (const auto& [semitones, text] : texts)
        EXPECT_EQ (View::intervalText (semitones), juce::String::fromUTF8 (text)) << semitones;

    // Count limit 0 reads "None"; a stored repeat count outside the range shows
    // at its end and stays stored until the slider moves.
    exercise().auto_trans_countlimit = 0;
    exercise().auto_trans_repeat = 0;
    v.updateState();
    EXPECT_EQ (shown (v.countLimitSlider), "None");
    EXPECT_EQ (shown (v.repeatSlider), "1");
    click (stepButton (v.countLimitSlider, "+"));
    EXPECT_EQ (exercise().auto_trans_countlimit, 1);
    EXPECT_EQ (shown (v.countLimitSlider), "1");
    // Stepping the count limit must not write the repeat slider's clamped 1 back over the stored
    // 0.
    EXPECT_EQ (exercise().auto_trans_repeat, 0);
    // The step starts from the 1 on show and not from the stored 0, so the result is 2.
    click (stepButton (v.repeatSlider, "+"));
    EXPECT_EQ (exercise().auto_trans_repeat, 2);
}

// The sign of incr_degree is the direction and 0 means off. Going from one direction to the other
// must therefore leave the rows open, and only the switch may close them.
TEST_F (OptionsViewTest, StartDegreeDirectionKeepsItsRowsUntilTheSwitchGoesOff)
{
    exercise().incr_degree = -1;
    auto& v = makeView();
    EXPECT_TRUE (v.degreeSwitch.getToggleState());
    EXPECT_TRUE (v.degreeDownButton->getToggleState());
    EXPECT_TRUE (v.degreeOctaveSlider.isVisible());
    // 166 + 80 + 58 = 304 pixels.
    EXPECT_EQ (v.contentHeight, baseRows + degreeRows + chrome);

    click (*v.degreeUpButton);
    EXPECT_EQ (exercise().incr_degree, 1);
    click (*v.degreeDownButton);
    EXPECT_EQ (exercise().incr_degree, -1);
    // Lays the panel out again, so the checks below would catch rows that stay visible but lose
    // their height after a change of direction.
    v.resized();
    EXPECT_TRUE (v.degreeDirectionLabel->isVisible());
    EXPECT_TRUE (v.degreeOctaveSlider.isVisible());
    EXPECT_GT (v.degreeOctaveSlider.getHeight(), 0);

    click (v.degreeSwitch);
    EXPECT_EQ (exercise().incr_degree, 0);
    EXPECT_FALSE (v.degreeOctaveSlider.isVisible());
    EXPECT_EQ (v.contentHeight, baseRows + chrome);
}

// The cases run in order on one panel and build on each other: each expected height includes the
// sections that earlier cases opened, so reordering them breaks the numbers.
TEST_F (OptionsViewTest, EveryChangeCommitsAndRowChangesAskForAResize)
{
    auto& v = makeView();
    int metronomeNotices = 0;
    struct Counter : juce::ChangeListener
    {
        explicit Counter (int& n)
            : count (n)
        {
        }
        // Change messages arrive through the message loop, and several sent before delivery are
        // merged into one call.
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
        int& count;
    } counter (metronomeNotices);
    // The counter lives on this test's stack while the broadcaster belongs to the shared state, so
    // it has to be removed again before the test returns.
    AppState::getInstance()->metronomeBroadcaster.addChangeListener (&counter);

    // The panel shows the change before the notice goes out.
    v.onChanged = [&]
    {
        log.push_back ("changed");
        // Logs an extra entry if the switch and the exercise disagree when the notice goes out.
        // That entry would then break the comparison with the expected log.
        if (v.useDronesSwitch.getToggleState() != exercise().enable_drones)
            log.push_back ("stale");
    };

    struct Case
    {
        const char* what;
        // A function, so that the button is looked up when its case runs and not when the table is
        // built.
        std::function<juce::Button&()> control;
        std::vector<juce::String> expected;
    };
    // The heights grow from 512 with the drones to 826 with transposition and 906 with the start
    // degree. A change of mode asks for a resize even where the height stays the same; controls
    // that only write a value ask for none.
    const Case cases[] = {
        { "use drones",
          [&]() -> juce::Button& { return v.useDronesSwitch; },
          { "changed", "resize " + juce::String (baseRows + droneRows + chrome) } },
        { "root", [&]() -> juce::Button& { return *v.droneSwitches[0]; }, { "changed" } },
        { "transpose",
          [&]() -> juce::Button& { return v.transposeSwitch; },
          { "changed", "resize " + juce::String (baseRows + droneRows + transposeRows + chrome) } },
        { "circle of fifths",
          [&]() -> juce::Button& { return *v.transposeModeButtons[2]; },
          { "changed", "resize " + juce::String (baseRows + droneRows + transposeRows + chrome) } },
        { "up", [&]() -> juce::Button& { return *v.transposeUpButton; }, { "changed" } },
        { "count limit +", [&]() -> juce::Button& { return stepButton (v.countLimitSlider, "+"); }, { "changed" } },
        { "octave limit +",
          [&]() -> juce::Button& { return stepButton (v.transposeOctaveSlider, "+"); },
          { "changed" } },
        { "ignore sustained", [&]() -> juce::Button& { return v.ignoreFermataSwitch; }, { "changed" } },
        { "degree",
          [&]() -> juce::Button& { return v.degreeSwitch; },
          { "changed", "resize " + juce::String (baseRows + droneRows + transposeRows + degreeRows + chrome) } },
        { "degree octaves +",
          [&]() -> juce::Button& { return stepButton (v.degreeOctaveSlider, "+"); },
          { "changed" } },
    };
    for (const auto& c : cases)
    {
        metronomeNotices = 0;
        click (c.control());
        EXPECT_EQ (takeLog(), c.expected) << c.what;
        // The notice may still be in the queue after the click, so this waits for it before the
        // exact count is checked.
        kittest::runMessageLoopUntil ([&] { return metronomeNotices > 0; });
        EXPECT_EQ (metronomeNotices, 1) << c.what;
    }
    AppState::getInstance()->metronomeBroadcaster.removeChangeListener (&counter);
}

TEST_F (OptionsViewTest, ContentHeightScrollPositionAndRowWidth)
{
    struct Case
    {
        bool drones;
        // The height here is that of the rows alone; the chrome is added in the check.
        int mode, degree, height;
    };
    const Case cases[] = {
        { false, 0, 0, baseRows },
        { true, 0, 0, baseRows + droneRows },
        { false, 3, 0, baseRows + transposeRows },
        { false, 0, 1, baseRows + degreeRows },
        { true, 1, -1, baseRows + droneRows + transposeRows + degreeRows },
    };
    // 1000 pixels leave room for the tallest case, 166 + 288 + 314 + 80 + 58 = 906, so no scroll
    // bar takes width from the rows.
    auto& v = makeView (380, 1000);
    for (const auto& c : cases)
    {
        exercise().enable_drones = c.drones;
        exercise().auto_trans_mode = c.mode;
        exercise().incr_degree = c.degree;
        v.updateState();
        v.resized();
        EXPECT_EQ (v.contentHeight, c.height + chrome) << c.height;
        // Everything fits: the rows span the viewport.
        EXPECT_EQ (v.rowContainer.getWidth(), v.viewport.getWidth());
    }

    // Scrolled to the bottom, switching the drones on keeps the view position.
    exercise().enable_drones = false;
    v.updateState();
    // Mode 1 and degree -1 are left from the last case, so the content is 166 + 314 + 80 + 58 =
    // 618 pixels high and has to scroll in 300.
    v.setSize (380, 300);
    // The viewport limits the position to the end of its content, so a number far too large means
    // "the bottom".
    v.viewport.setViewPosition (0, 10000);
    const int bottom = v.viewport.getViewPositionY();
    // At position 0 the check after the click would prove nothing.
    ASSERT_GT (bottom, 0);
    EXPECT_EQ (v.rowContainer.getWidth(), v.viewport.getWidth() - v.viewport.getScrollBarThickness());
    click (v.useDronesSwitch);
    EXPECT_EQ (v.viewport.getViewPositionY(), bottom);
}

// The exercise is changed without a call to updateState, so only a broadcast can bring the change
// to the switch.
TEST_F (OptionsViewTest, BroadcastsRefreshUnlessSuspendedAndNoAccessorEditsItsOwnExercise)
{
    auto& state = *AppState::getInstance();
    auto& v = makeView();
    exercise().enable_drones = true;
    state.suspended = true;
    state.suspendedBroadcaster.sendChangeMessage();
    // The message has to be delivered while the state is still suspended, or the check would pass
    // merely because nothing had arrived yet.
    kittest::runMessageLoop (20);
    EXPECT_FALSE (v.useDronesSwitch.getToggleState());
    state.suspended = false;
    state.metronomeBroadcaster.sendChangeMessage();
    kittest::runMessageLoopUntil ([&] { return v.useDronesSwitch.getToggleState(); });
    EXPECT_TRUE (v.useDronesSwitch.getToggleState());

    // Back to the defaults, so that any edit by the panel without an accessor would show in the
    // fixture's exercise.
    exercise() = DroneSequencePreset();
    // This destroys the panel behind v, which must not be used from here on.
    auto& own = makeView (380, 600, false);
    click (own.useDronesSwitch);
    click (own.transposeSwitch);
    EXPECT_TRUE (own.useDronesSwitch.getToggleState());
    EXPECT_TRUE (own.intervalSlider.isVisible());
    EXPECT_FALSE (exercise().enable_drones);
    EXPECT_EQ (exercise().auto_trans_mode, 0);
    // Edits to its own exercise send the same notices and resize requests, here with heights 512
    // and 826.
    EXPECT_EQ (takeLog(), (std::vector<juce::String>{
                              "changed", "resize " + juce::String (baseRows + droneRows + chrome), "changed",
                              "resize " + juce::String (baseRows + droneRows + transposeRows + chrome) }));
}

TEST_F (OptionsViewTest, DegreeOctaveLimitSurvivesSaveAndRestart)
{
    exercise().incr_degree = 1;
    auto& v = makeView();
    // Moves the slider silently, so the exercise gets its 40 from the button step and not from
    // this call.
    v.degreeOctaveSlider.setValue (39.0, juce::dontSendNotification);
    click (stepButton (v.degreeOctaveSlider, "+"));
    ASSERT_EQ (exercise().incr_octlimit, 40);

    mvtest::TempFolder folder;
    const auto file = folder / ".met_presets.xml";
    ASSERT_TRUE (SettingsFile::write (*config().getMetronomePresetsState(), file));
    // A fresh configuration, so the 40 can only come from the written file.
    MVConfig reread;
    ASSERT_TRUE (reread.loadMetronomePresets (file.getFullPathName().toStdString()));
    EXPECT_EQ (reread.automateMetroPreset.droneSequencePreset.incr_octlimit, 40);
}

TEST_F (OptionsViewTest, OpensFromThePanelSizedByItsContentAndFollowsItsResizes)
{
    // The answer follows this variable, so setting it to false further down sends the program to
    // the background. It is declared first because it has to outlive the answer.
    bool foreground = true;
    widgettest::ScopedForegroundAnswer answer (foreground);
    exercise().DroneIntervalList = { 7 };
    juce::Component main;
    main.setSize (1024, 768);
    auto& p = makePanel();
    main.addAndMakeVisible (p);
    p.setBounds (300, 500, 320, 120);
    // A marker: a commit replaces the stored exercise together with its name, so as long as this
    // text stands nothing was committed.
    config().currentDroneSequencePreset.name = "stored before";

    p.optionsButton.triggerClick();
    ASSERT_TRUE (kittest::runMessageLoopUntil ([&] { return kittest::findCallOutContent<View> (main) != nullptr; }));
    auto* shownView = kittest::findCallOutContent<View> (main);
    auto* box = kittest::findCallOut (main);
    EXPECT_EQ (p.lastCallout.getComponent(), box);
    EXPECT_EQ (shownView->getWidth(), 400);
    // With every section off this is 166 + 58 = 224 pixels.
    EXPECT_EQ (shownView->getHeight(), baseRows + chrome);

    // Opening commits nothing, also once the loop has run.
    kittest::runMessageLoop (100);
    // The loop has run for a while by now, so a commit posted during opening would have replaced
    // the marker.
    EXPECT_EQ (config().currentDroneSequencePreset.name, "stored before");
    EXPECT_FALSE (p.optionsButton.getToggleState());

    // A change commits through the panel and the call-out follows the new height.
    click (shownView->useDronesSwitch);
    EXPECT_TRUE (exercise().enable_drones);
    EXPECT_NE (config().currentDroneSequencePreset.name, "stored before");
    // The options button lights once an option is on; it was dark while all were off.
    EXPECT_TRUE (p.optionsButton.getToggleState());
    EXPECT_EQ (shownView->getHeight(), baseRows + droneRows + chrome);
    EXPECT_GE (box->getHeight(), shownView->getHeight());

    click (shownView->closeButton);
    EXPECT_TRUE (kittest::runMessageLoopUntil ([&] { return kittest::findCallOut (main) == nullptr; }));
    // lastCallout becomes null by itself once the box is deleted, so the panel is not left with a
    // dangling pointer.
    EXPECT_EQ (p.lastCallout.getComponent(), nullptr);

    // The call-out closes while the program is not in front.
    p.optionsButton.triggerClick();
    ASSERT_TRUE (kittest::runMessageLoopUntil ([&] { return kittest::findCallOut (main) != nullptr; }));
    foreground = false;
    EXPECT_TRUE (kittest::runMessageLoopUntil ([&] { return kittest::findCallOut (main) == nullptr; }));
    p.setVisible (false);
    main.removeChildComponent (&p);
}

using OptionsViewScreens = exercisetest::OnTheProgramsState<OptionsViewTest>;

TEST_F (OptionsViewScreens, ScreensAt380Wide)
{
    const auto background = juce::Colour (0xff2b2b2b);
    auto& v = makeView();
    // Takes one picture after a refresh and a new layout. Scrolling comes after the layout,
    // because the layout decides how far the rows can scroll.
    auto shoot = [&] (const juce::String& name, int height, bool toBottom = false)
    {
        v.setSize (380, height);
        v.updateState();
        v.resized();
        if (toBottom)
            v.viewport.setViewPosition (0, 100000);
        kittest::settleSwitches (v);
        widgettest::writeScreen (v, 380, height, "AutoExerciseOptionsView-" + name, background);
    };
    shoot ("off", baseRows + chrome);

    exercise().enable_drones = true;
    exercise().DroneIntervalList = { 0, 7 };
    // Needed although shoot refreshes as well: contentHeight is read as its argument, before shoot
    // runs.
    v.updateState();
    v.resized();
    shoot ("drones", v.contentHeight);

    exercise().auto_trans_mode = 1;
    exercise().auto_trans_value = -7;
    exercise().auto_trans_lock_key = true;
    exercise().incr_degree = -1;
    exercise().incr_octlimit = 2;
    v.updateState();
    v.resized();
    // All sections together need 906 pixels, more than the 742 allowed here, so two pictures show
    // the top and the bottom.
    const int height = juce::jmin (768 - 26, v.contentHeight);
    shoot ("all-top", height);
    // No refresh is needed here, because shoot does one and the height was fixed above.
    exercise().auto_trans_mode = 3;
    shoot ("all-bottom", height, true);
}
