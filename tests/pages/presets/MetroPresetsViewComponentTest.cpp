// The metronome page's preset strip: layout, labels, what taps, swipes and menus do
// to the range and the sequence, its gestures, progress and new presets.
#include "pages/presets/MetroPresetsViewComponent.h"

#include "model/TuningManager.h"
#include "pages/metronome/MetroAssistantView.h"
#include "pages/metronome/MetronomeConfigView.h"
#include "pages/presets/PresetStripTestSupport.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"
#include "support/gui/WidgetTestHelpers.h"
#include "widgets/KavoCallOutBox.h"

using namespace presetstriptest;

namespace
{
/** A strip inside an owner standing in for the page, over a group of 12 presets. */
class StripTest : public PresetStripTest
{
protected:
    // The order matters throughout: the base makes the single group, the presets fill it, the
    // engine receives its items, and only then is the strip built and refreshed over settled data.
    // The final updateState is what gives the strip its 12 buttons' current content before a test
    // touches them.
    void SetUp() override
    {
        // Comes first because the base assigns a fresh list of groups, which would discard presets
        // added earlier.
        PresetStripTest::SetUp();
        addPresets (12);
        config().restore_preset_tempo = true;
        bridge.updateAllMetronomeSequenceItems();
        owner.setSize (704, 600);
        strip = std::make_unique<MetroPresetsViewComponent> (&owner);
        owner.addAndMakeVisible (*strip);
        // 704 px leaves a row of 700 px once the 4 px of margins are taken off.
        strip->setBounds (0, 510, 704, 90);
        strip->updateState();
    }

    void TearDown() override
    {
        // The strip goes while the controller, the metronome and the default look-and-feel are
        // still in place; the base takes these down next.
        strip = nullptr;
        PresetStripTest::TearDown();
    }

    // Dereferences without a check, so i must be an index of a button in the row. Fetch the button
    // again after anything that rebuilds the row rather than keeping the reference.
    MetroPresetViewButton& button (int i) { return *strip->presetButtons[i]; }
    void setStripWidth (int width) { strip->setBounds (0, 510, width, 90); }
    std::pair<int, int> range() { return { group().rangeStart, group().rangeEnd }; }
    // Writes the range straight into the model, past the rules that taps and swipes apply, so a
    // test can start from any pair, including an open one such as 3 and -1.
    void setGroupRange (int start, int end)
    {
        group().rangeStart = start;
        group().rangeEnd = end;
        // Passes the new range on to the engine. Without it the engine's rangeStart and rangeEnd
        // would still hold the previous row's values, and a gesture that leaves the range alone
        // would fail the comparison.
        bridge.updateMetronomeSequenceItems (0, 0);
    }
    // Calls the strip's handler directly, so neither this nor swipe() depends on how a button
    // recognises the gesture from mouse events.
    void tap (int i) { strip->presetClicked (button (i), {}); }
    void swipe (int i) { strip->metroButtonSwiped (&button (i)); }
    int playing() const { return metronome.currentSequenceIndex.load(); }

    juce::Component owner;
    std::unique_ptr<MetroPresetsViewComponent> strip;
};
} // namespace

using Range = std::pair<int, int>;

//==============================================================================
TEST_F (StripTest, AnOddNumberOfButtonsFitsTheRow)
{
    // The expected width is the row less 4 px for each button, divided by an odd count and rounded
    // down. For 940 px, 940 / 94 = 10 buttons fit, which becomes 11, and (940 - 44) / 11 gives 81
    // px.
    const struct
    {
        int rowWidth, buttonWidth;
    } cases[] = {
        { 700, (700 - 44) / 11 }, // 10 fit, made odd
        { 701, (701 - 28) / 7 },  // wide rows count 94 px a button
        { 640, (640 - 44) / 11 }, { 320, (320 - 20) / 5 }, { 940, (940 - 44) / 11 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rowWidth);
        setStripWidth (c.rowWidth + 4); // the row's margins
        ASSERT_EQ (strip->presetRow.getWidth(), c.rowWidth);
        EXPECT_EQ (button (0).getWidth(), c.buttonWidth);
        EXPECT_EQ (button (1).getX() - button (0).getX(), c.buttonWidth + 4);
        // All 12 buttons count here, not just those that fit, so the content is wider than the row
        // and scrolls. With 60 px buttons it is 12 * 64 + 4 = 772 px in a row of 320.
        EXPECT_EQ (strip->presetRowContent.getWidth(), 12 * (c.buttonWidth + 4) + 4);
    }
}

// Button i spans 2 + 64i to 62 + 64i. Showing 8 puts its right edge, 574, at the row's right, so
// the view starts at 254. Showing 2 then moves the view back to 130 - 1 = 129, and 3, at 194 to
// 254, already lies inside 129 to 449.
TEST_F (StripTest, EnsuringAPresetIsVisibleScrollsTheLeastAndSurvivesRelayouts)
{
    setStripWidth (324); // five buttons of 60 px, 64 px apart, from x = 2
    auto& row = strip->presetRow;
    strip->ensurePresetIsVisible (8);
    EXPECT_EQ (row.getViewPositionX(), button (8).getRight() - 320) << "its right edge at the right";
    strip->ensurePresetIsVisible (2);
    EXPECT_EQ (row.getViewPositionX(), button (2).getX() - 1) << "its left edge at the left";
    strip->ensurePresetIsVisible (3);
    EXPECT_EQ (row.getViewPositionX(), button (2).getX() - 1) << "already in view";
    // 12 is one past the last button and -1 one before the first. Neither may replace the
    // remembered index, which a later relayout scrolls back to.
    strip->ensurePresetIsVisible (12);
    strip->ensurePresetIsVisible (-1);
    EXPECT_EQ (strip->visibleIndex, 3) << "indexes outside the row are ignored";

    strip->ensurePresetIsVisible (10);
    // The narrower row gives the buttons another width, so the old scroll offset no longer fits
    // button 10. The strip has to scroll again from the index it remembers.
    setStripWidth (260);
    strip->updateState();
    EXPECT_TRUE (row.getViewArea().contains (button (10).getBounds())) << "kept in view";
}

// Preset 4 carries a tempo and a drone but no name, preset 5 a time limit, and preset 3 stays
// plain. The same presets are read with auto-advance off and then on, as the name and length
// labels depend on it.
TEST_F (StripTest, LabelsFollowThePresetAndAutoAdvance)
{
    auto& p = group().presets[4];
    p.name = "";
    p.usetempo = true;
    p.tempoMap = { MetronomeTempoMapInfo() };
    p.tempoMap[0].tempo = 96.0;
    setDrone (p, { 62.0f, 69.0f });
    auto& limited = group().presets[5];
    limited.usetimelimit = true;
    limited.timelimit = 90.0;
    // Renumbers the bars after the edits, since the label checked below shows startBar.
    group().recomputeBarNumbers();
    strip->updateState();

    // Returns name, meter, drone, tempo and length in that order, so index 0 below is the name and
    // index 4 the length.
    auto texts = [this] (int i)
    {
        auto& b = button (i);
        return juce::StringArray{ b.nameLabel.getText(), b.meterLabel.getText(), b.droneLabel.getText(),
                                  b.tempoLabel.getText(), b.lengthLabel.getText() };
    };
    // Asks the tuning manager for the name instead of spelling it out, so the expectation follows
    // the global notation setting. The drone has two notes, 62 and 69; the label names the first
    // and shows the other only as "+".
    const auto d = KavoAudio::TuningManager::getNoteNameOnly (62, true, gNotationType, kAccidentalsOwn);
    EXPECT_EQ (texts (4), (juce::StringArray{ "", "4/4", d + "+", "96", "" })) << "one bar, auto-advance off";
    // With an empty name, "Preset" runs straight into the meter.
    EXPECT_EQ (button (4).getTitle(), "Preset4/4" + d + "+@96b p m");
    EXPECT_EQ (texts (5)[4], ActionBridge::durationToString (90.0, false, false));
    EXPECT_EQ (texts (3)[0], "P3");

    bridge.setMetronomeAutoAdvance (true);
    strip->updateState();
    // With auto-advance on, an unnamed preset shows its start bar where the name would be. With it
    // off, the same label was empty.
    EXPECT_EQ (texts (4)[0], juce::String::formatted ("| %d |", juce::roundToInt (p.startBar)));
    EXPECT_EQ (texts (4)[4], "x1");
    EXPECT_EQ (texts (5)[4], ActionBridge::durationToString (90.0, false, false)) << "the limit, not the bars";
    EXPECT_FLOAT_EQ (button (4).droneLabel.getAlpha(), 1.0f);

    // Only the group's switch changes here; the preset keeps its own drone. The label must dim,
    // but its exact alpha is left open.
    group().drone_enabled = false;
    strip->updateState();
    EXPECT_LT (button (4).droneLabel.getAlpha(), 0.5f) << "the group's drones are off";
}

// Each row sets up a range and a playing index, makes one gesture and then compares four views of
// the result: the group's range, the engine's copy of it, the engine's sequence index and the
// buttons' inRange flags.
TEST_F (StripTest, TapsSwipesAndTheRangeMenuSetTheRangeAndTheSequence)
{
    struct Case
    {
        const char* what;
        bool autoAdvance;
        Range before;
        int playing;
        char gesture; // t tap, s swipe, a "Set Range Start", e "Set Range End", c "Clear Range"
        int index;
        Range after;
        int sequenceIndex;
    };
    // Swiping 7 over 2..5 stretches the range to 2..7 and leaves the sequence at 1, while swiping
    // 3, inside it, shrinks the range to 3..3 and moves the sequence to 3. The menu never moves
    // the sequence in these rows, but it pulls the other end along: a start of 6 over 2..4 gives
    // 6..6.
    const Case cases[] = {
        { "tap, auto-advance off", false, { -1, -1 }, 0, 't', 3, { -1, -1 }, 3 },
        { "tap inside the range", true, { 2, 5 }, 1, 't', 4, { 2, 5 }, 4 },
        { "tap outside the range", true, { 2, 5 }, 1, 't', 7, { -1, -1 }, 7 },
        { "tap on the playing one-preset range", true, { 4, 4 }, 4, 't', 4, { -1, -1 }, 4 },
        { "swipe past the end", true, { 2, 5 }, 1, 's', 7, { 2, 7 }, 1 },
        { "swipe before the start", true, { 2, 5 }, 1, 's', 0, { 0, 5 }, 1 },
        { "swipe inside", true, { 2, 5 }, 1, 's', 3, { 3, 3 }, 3 },
        { "swipe, auto-advance off", false, { -1, -1 }, 0, 's', 4, { 4, 4 }, 4 },
        { "range start on 6", true, { 2, 4 }, 0, 'a', 6, { 6, 6 }, 0 },
        { "range end on 1", true, { 2, 4 }, 0, 'e', 1, { 1, 1 }, 0 },
        { "range end, auto-advance off", false, { 2, 4 }, 0, 'e', 9, { 2, 9 }, 0 },
        { "clear", true, { 2, 4 }, 0, 'c', 3, { -1, -1 }, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The rows share one group, engine and strip, so each sets all of its starting state
        // afresh. The strip is refreshed last, when everything it reads is in place.
        bridge.setMetronomeAutoAdvance (c.autoAdvance);
        setGroupRange (c.before.first, c.before.second);
        bridge.setMetronomeSequenceIndex (c.playing);
        strip->updateState();

        // Stays -1 if no load is reported. The listener is added only after the set-up, so what it
        // hears comes from the gesture and not from setting the playing index.
        int loaded = -1;
        struct Loaded : MetroPresetsViewListener
        {
            int* to;
            void metroPresetsViewLoadedPreset (MetroPresetsViewComponent*, int i) override { *to = i; }
        } heard;
        heard.to = &loaded;
        strip->addListener (&heard);
        switch (c.gesture)
        {
        case 't':
            tap (c.index);
            break;
        case 's':
            swipe (c.index);
            break;
        default:
        {
            // The long press opens the range menu and remembers its preset in rangeMenuIndex,
            // because the row clicked later tells only which action was chosen, not for which
            // preset.
            strip->metroButtonLongPressed (&button (c.index));
            auto* chooser = kittest::findCallOutContent<GenericItemChooser> (owner);
            ASSERT_NE (chooser, nullptr);
            EXPECT_EQ (strip->rangeMenuIndex, c.index);
            // The menu's rows are, in order, start, end and clear; reordering them in the strip
            // would make these clicks choose other actions.
            kittest::clickRow (*chooser, c.gesture == 'a' ? 0 : c.gesture == 'e' ? 1 : 2);
            break;
        }
        }
        // The listener lives on this pass's stack, so the strip must let go of it before the pass
        // ends.
        strip->removeListener (&heard);

        EXPECT_EQ (range(), c.after);
        EXPECT_EQ (playing(), c.sequenceIndex);
        EXPECT_EQ (metronome.rangeStart.load(), c.after.first) << "the engine's copy";
        EXPECT_EQ (metronome.rangeEnd.load(), c.after.second);
        // Taps are exempt because they leave the setting alone: the first row taps with
        // auto-advance off and it stays off. The "range end, auto-advance off" row, by contrast,
        // must end with it on.
        EXPECT_TRUE (config().metroAutoAdvance || c.gesture == 't') << "swipes and the menu switch it on";
        // The condition covers both comparisons: a load is expected if the index changed or the
        // gesture was a tap. Tapping preset 4 while it is current still reports 4, whereas a swipe
        // that only stretches the range reports nothing and leaves -1.
        EXPECT_EQ (loaded, c.sequenceIndex != c.playing || c.gesture == 't' ? c.sequenceIndex : -1)
            << "a preset becoming current is loaded while stopped";
        // A button is marked only with auto-advance on and a start set. A range of 2..7 marks 2 to
        // 7, and -1..-1 marks none.
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ (button (i).inRange, config().metroAutoAdvance && c.after.first >= 0 && i >= c.after.first &&
                                               (c.after.second < 0 || i <= c.after.second))
                << i;
        // Lets queued messages run before the next row, which may look for a new menu in the same
        // owner.
        kittest::runMessageLoop (1);
    }
}

// An end of -1 means no upper limit for the marking, so 3..-1 covers buttons 3 to 11.
TEST_F (StripTest, AnOpenRangeMarksEveryPresetFromItsStart)
{
    bridge.setMetronomeAutoAdvance (true);
    setGroupRange (3, -1);
    strip->updateState();
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ (button (i).inRange, i >= 3) << i;
    EXPECT_EQ (button (3).findColour (juce::TextButton::buttonColourId),
               juce::Colour (MetroPresetViewButton::normalInRangeColour));
}

// The engine's fields are set by hand to the state in which one preset plays and another waits its
// turn, so the strip's reading of them is tested without any audio running.
TEST_F (StripTest, CurrentAndQueuedPresetsWhileRunning)
{
    bridge.setMetronomeAutoAdvance (true);
    metronome.running = true;
    metronome.sequenceMode = true;
    metronome.currentSequenceIndex = 4;
    metronome.requestedSequenceIndex = 6;
    metronome.sequenceChangePending = true;
    strip->updateState();
    EXPECT_TRUE (button (4).getToggleState());
    EXPECT_TRUE (button (6).pending);
    EXPECT_TRUE (button (6).isTimerRunning (MetroPresetViewButton::pendingFlashTimer));

    // The request now equals the current preset and nothing is pending, so the mark and its flash
    // timer must both go. A timer left running would keep button 6 flashing with no change queued.
    metronome.requestedSequenceIndex = 4;
    metronome.sequenceChangePending = false;
    strip->updateState();
    EXPECT_FALSE (button (6).pending);
    EXPECT_FALSE (button (6).isTimerRunning (MetroPresetViewButton::pendingFlashTimer));
    EXPECT_FALSE (button (6).getToggleState());
    // The flag was raised by hand, so it is lowered by hand before the teardown.
    metronome.running = false;
}

//==============================================================================
TEST_F (StripTest, DraggingTheGroupButtonSwitchesGroupsOncePerPressWithinTheList)
{
    // Group 0 is current at the start, and the two added groups make 2 the last index. Resizing
    // may move the groups in memory, so no reference from group() should be held across it.
    config().metronomeGroups.resize (3);
    auto& g = strip->groupButton;
    // Plays one whole press from the button's centre. dy is signed, negative meaning upwards, and
    // must not be 0, or d would never advance and the loop would not end.
    auto drag = [&] (float dy)
    {
        const auto from = g.getLocalBounds().getCentre().toFloat();
        strip->mouseDown (widgettest::mouseEvent (g, juce::ModifierKeys::leftButtonModifier, from));
        // For -40 this sends eleven events at 0, -4, and so on to -40. Many small moves in one
        // press are what shows that a press switches groups once and not once per event.
        for (float d = 0.0f; std::abs (d) <= std::abs (dy); d += dy / 10.0f)
            strip->mouseDrag (widgettest::dragEvent (g, from, from + juce::Point<float> (0.0f, d)));
        strip->mouseUp (widgettest::mouseEvent (g, {}, from + juce::Point<float> (0.0f, dy)));
    };
    // Upward drags go to the next group and stop at 2; downward ones go back and stop at 0. The
    // drag of 30 falls short of the distance needed, so the group stays 1.
    const struct
    {
        float dy;
        int groupAfter;
    } steps[] = { { -40.0f, 1 }, { -40.0f, 2 }, { -40.0f, 2 }, { 40.0f, 1 }, { 30.0f, 1 }, { 40.0f, 0 }, { 40.0f, 0 } };
    for (const auto& s : steps)
    {
        drag (s.dy);
        EXPECT_EQ (config().current_met_group, s.groupAfter) << s.dy;
    }
}

// Covers both outcomes of a press on the group button: held long enough it opens the editor and
// the click that follows is swallowed, while a short press lets the click open the menu.
TEST_F (StripTest, HoldingTheGroupButtonOpensTheGroupEditorInsteadOfTheMenu)
{
    auto& g = strip->groupButton;
    strip->mouseDown (widgettest::mouseEvent (g, juce::ModifierKeys::leftButtonModifier));
    EXPECT_TRUE (strip->isTimerRunning (MetroPresetsViewComponent::groupHoldTimer));
    EXPECT_EQ (strip->getTimerInterval (MetroPresetsViewComponent::groupHoldTimer), 1000);
    // Runs the timer's callback directly instead of waiting out the 1000 ms.
    strip->timerCallback (MetroPresetsViewComponent::groupHoldTimer);
    ASSERT_NE (strip->groupBrowser, nullptr);
    EXPECT_TRUE (strip->groupBrowser->isVisible());
    EXPECT_EQ (strip->groupBrowser->getParentComponent(), &owner);
    EXPECT_EQ (strip->groupBrowser->getBounds(), owner.getLocalBounds());
    EXPECT_EQ (strip->groupBrowser->viewMode, 1) << "the group editor";
    strip->mouseUp (widgettest::mouseEvent (g, {}));
    EXPECT_FALSE (strip->isTimerRunning (MetroPresetsViewComponent::groupHoldTimer));
    // A real release would also deliver a click. The strip must ignore this one, or the menu would
    // open on top of the editor.
    strip->buttonClicked (&g);
    EXPECT_EQ (kittest::findCallOut (owner), nullptr) << "no menu after the hold";

    // A second, short press shows that only the click belonging to the hold was dropped.
    strip->mouseDown (widgettest::mouseEvent (g, juce::ModifierKeys::leftButtonModifier));
    strip->mouseUp (widgettest::mouseEvent (g, {}));
    strip->buttonClicked (&g);
    auto* menu = kittest::findCallOutContent<GenericItemChooser> (owner);
    ASSERT_NE (menu, nullptr);
    // The enumerator doubles as the row number, so the menu's rows have to keep the order of the
    // enum.
    kittest::clickRow (*menu, MetroPresetsViewComponent::allGroups);
    EXPECT_EQ (strip->groupBrowser->viewMode, 0) << "the group list";
    kittest::runMessageLoop (1);
}

// The values set here differ from those the 12 presets were made with, so a new preset that merely
// copied an existing one would fail the checks.
TEST_F (StripTest, TheGroupMenuAddsAPresetFromTheWorkingSettings)
{
    config().metro_meter_code = 305;
    config().metro_subdiv_code = 158;
    config().currentBeatMask = 0b1011;
    config().currentAccentMask = 0b1;
    config().currentVoiceMask = 0b10;
    config().metro_beat_scale = 0.5;
    config().tempo = 97.0;
    config().polymetercode = 203;
    config().polybeats_per_bar = 5;
    config().polybeat_enabled = true;
    config().polybeat_mix = 0.25f;
    // Whether a preset uses its tempo is not among the working settings; the new one takes it from
    // the preset that is playing. That is why preset 2 gets the flag and is then made current.
    group().presets[2].usetempo = true;
    bridge.setMetronomeSequenceIndex (2);

    strip->buttonClicked (&strip->groupButton);
    auto* menu = kittest::findCallOutContent<GenericItemChooser> (owner);
    ASSERT_NE (menu, nullptr);
    kittest::clickRow (*menu, MetroPresetsViewComponent::addNewPreset);
    ASSERT_EQ (group().getNumPresets(), 13);
    // Taken only after the menu click, because appending a preset can move the whole list and
    // leave earlier references dangling.
    const auto& added = group().presets.back();
    const auto& m = added.meterMap.front();
    EXPECT_EQ (m.meter, 305);
    EXPECT_EQ (m.subdiv, 158);
    EXPECT_EQ (m.beatmask64, 0b1011u);
    EXPECT_EQ (m.voicemask64, 0b10u);
    EXPECT_DOUBLE_EQ (m.beatscale, 0.5);
    EXPECT_DOUBLE_EQ (added.tempoMap.front().tempo, 97.0);
    EXPECT_EQ (added.polyMeterMap.front().topcount, 5);
    EXPECT_TRUE (added.usePolybeat);
    EXPECT_FLOAT_EQ (added.poly_beat_mix, 0.25f);
    EXPECT_TRUE (added.usetempo) << "from the playing preset";
    // The addition has to reach the engine's sequence and the row of buttons as well as the group,
    // and the row must scroll to the new last preset, index 12.
    EXPECT_EQ (metronome.sequenceLength.load(), 13);
    EXPECT_EQ (strip->presetButtons.size(), 13);
    EXPECT_EQ (strip->visibleIndex, 12);
    kittest::runMessageLoop (1);
}

// The timers' callbacks are called directly, so the 2000 and 4000 ms are only read, not waited
// for. Each callback must also stop its own timer, or it would keep firing.
TEST_F (StripTest, HintsFadeInAndOutOnTheirTimers)
{
    auto& animator = juce::Desktop::getInstance().getAnimator();
    auto& countIn = strip->countInButton;
    strip->mouseDown (widgettest::mouseEvent (countIn, juce::ModifierKeys::leftButtonModifier));
    EXPECT_TRUE (animator.isAnimating (&strip->countInHint)) << "fading in";
    strip->mouseUp (widgettest::mouseEvent (countIn, {}));
    EXPECT_EQ (strip->getTimerInterval (MetroPresetsViewComponent::hintFadeTimer), 2000);
    strip->timerCallback (MetroPresetsViewComponent::hintFadeTimer);
    EXPECT_FALSE (strip->isTimerRunning (MetroPresetsViewComponent::hintFadeTimer));

    strip->droneButton.onPress (true);
    EXPECT_TRUE (strip->droneHintShown);
    EXPECT_TRUE (animator.isAnimating (&strip->droneHint));
    EXPECT_EQ (strip->getTimerInterval (MetroPresetsViewComponent::droneHintTimer), 4000);
    strip->timerCallback (MetroPresetsViewComponent::droneHintTimer);
    EXPECT_FALSE (strip->droneHintShown);
    EXPECT_FALSE (strip->isTimerRunning (MetroPresetsViewComponent::droneHintTimer));
}

// Turning on one preset's drone has to silence the one that was sounding and clear its button's
// flag, so the voices and the droneOn flags are compared together.
TEST_F (StripTest, OnlyOnePresetHoldsADrone)
{
    config().metro_drone_button_mode = 2;
    setDrone (group().presets[1], { 50.0f });
    setDrone (group().presets[3], { 57.0f });
    strip->updateState();
    // Sends real mouse events here, unlike tap(), because the button itself decides in this mode
    // that a press and release toggle its drone.
    auto tapButton = [this] (int i)
    {
        auto& b = button (i);
        b.mouseDown (widgettest::mouseEvent (b, juce::ModifierKeys::leftButtonModifier));
        b.mouseUp (widgettest::mouseEvent (b, juce::ModifierKeys::leftButtonModifier));
    };
    tapButton (1);
    EXPECT_EQ (soundingNotes(), std::vector<int>{ 50 });
    tapButton (3);
    EXPECT_EQ (soundingNotes(), std::vector<int>{ 57 });
    EXPECT_FALSE (button (1).droneOn);
    EXPECT_TRUE (button (3).droneOn);

    // The end of the sustain must clear the flag on every button, whichever preset's drone was
    // sounding.
    strip->droneButton.onSustainEnd();
    for (auto* b : strip->presetButtons)
        EXPECT_FALSE (b->droneOn);
    bridge.stopAllNotes();
}

// The group's drone_enabled and the config's droneSequenceActive have to change together; each
// step checks both.
TEST_F (StripTest, TheDroneButtonsStatesSetTheGroupsDrones)
{
    bridge.setMetronomeAutoAdvance (true);
    strip->droneButton.onStateChange (DroneButton::DroneOff);
    EXPECT_FALSE (group().drone_enabled);
    EXPECT_FALSE (config().droneSequenceActive);
    strip->droneButton.onStateChange (DroneButton::DroneOn);
    EXPECT_TRUE (group().drone_enabled);
    EXPECT_TRUE (config().droneSequenceActive);
    // A keyboard or accessibility press inverts the group's drones.
    strip->buttonClicked (&strip->droneButton);
    EXPECT_FALSE (group().drone_enabled);
    EXPECT_FALSE (config().droneSequenceActive);
}

//==============================================================================
TEST_F (StripTest, ProgressFollowsThePlayingItemAndStopsAtTheEnd)
{
    bridge.setMetronomeAutoAdvance (true);
    strip->updateState();
    metronome.running = true;
    metronome.sequenceMode = true;
    metronome.currentSequenceIndex = 4;
    metronome.requestedSequenceIndex = 4;
    metronome.sequenceChangePending = false;
    metronome.beatsPerBar = 4;
    // beatsPlayedInItem includes the beat under way, so 3 stands for two finished beats and the
    // position is 2 + 0.6. In an item of 4 beats p would be 2.6 / 4 = 0.65.
    metronome.barPhase = 0.6; // 1.6 beats into the bar
    metronome.beatsPlayedInItem = 3;
    const int beats = metronome.getSequenceItemBeatCount (4);
    // The count is the divisor of p, so the test stops here if it is 0.
    ASSERT_GT (beats, 0);
    const double p = (0.6 + 2.0) / beats;

    // Without a range the position counts over all 12 presets: for p = 0.65, 4.65 / 12 = 0.3875.
    // Over 2..5 it counts from preset 2 across four presets: 2.65 / 4 = 0.6625. A range with no
    // end is measured like no range at all.
    const struct
    {
        Range range;
        double sequence;
    } cases[] = {
        { { -1, -1 }, (4 + p) / 12.0 },
        { { 2, 5 }, (4 - 2 + p) / 4.0 },
        { { 4, -1 }, (4 + p) / 12.0 },
        { { 5, 2 }, (4 - 5 + p) / 1.0 },
    };
    for (const auto& c : cases)
    {
        // Only the engine's copy is changed, as the progress is worked out from that and not from
        // the group's range.
        metronome.rangeStart = c.range.first;
        metronome.rangeEnd = c.range.second;
        strip->updateProgress();
        EXPECT_NEAR (button (4).progress, p, 1e-9);
        EXPECT_NEAR (strip->sequenceProgress, c.sequence, 1e-9) << c.range.first << ".." << c.range.second;
    }

    // Counting in: nothing moves.
    metronome.countInEnabled = true;
    metronome.countingIn = true;
    // The phase is moved on purpose: if the count-in were not respected, the progress would change
    // and the check would notice.
    metronome.barPhase = 0.1;
    strip->updateProgress();
    EXPECT_NEAR (button (4).progress, p, 1e-9);
    metronome.countingIn = false;

    // An item of no beats has no position in it.
    KavoAudio::MetroState empty;
    empty.totalBeats = 0;
    // Replaces item 4 in the engine only. Its beat count of 0 would otherwise be a divisor, so the
    // progress must come out as 0.
    metronome.setSequenceItems (4, { empty });
    strip->updateProgress();
    EXPECT_EQ (button (4).progress, 0.0);

    // Switched on by hand first, so that finding it off afterwards shows that updateProgress
    // stopped it.
    metronome.enabled = true;
    metronome.endOfSequence = true;
    strip->updateProgress();
    EXPECT_FALSE (bridge.isMetronomeEnabled()) << "the end of the sequence stops it";
    metronome.running = false;
    kittest::runMessageLoop (1);
}

// Removes what the strip depends on one piece at a time. Without the catalogue or the engine an
// update must leave the buttons as they were; with an engine but no presets it must empty the row.
TEST_F (StripTest, WithoutEngineGroupOrCatalogueTheStripDoesNothing)
{
    const auto before = button (3).nameLabel.getText();
    {
        choosertest::ScopedNoCatalogue noCatalogue;
        group().presets[3].name = "Renamed";
        strip->updateState();
        EXPECT_EQ (button (3).nameLabel.getText(), before) << "old texts kept";
    }
    // The presets are cleared while the engine is gone, so 12 remaining buttons prove that the
    // update did nothing rather than that nothing had changed.
    AppState::getInstance()->metronome = nullptr;
    group().presets.clear();
    strip->updateState();
    strip->updateProgress();
    EXPECT_EQ (strip->presetButtons.size(), 12) << "no engine: untouched";
    // Put back before the next update, which can now see the empty group and remove the buttons.
    AppState::getInstance()->metronome = &metronome;
    strip->updateState();
    EXPECT_EQ (strip->presetButtons.size(), 0);
    EXPECT_EQ (strip->presetRowContent.getNumChildComponents(), 0);
    // Nothing is compared afterwards; the call only has to cope with a row that has no buttons.
    strip->updateProgress();
}

//==============================================================================
TEST_F (StripTest, ScreensInPortraitAndLandscape)
{
    auto& presets = group().presets;
    presets[0].name = "Warm-up";
    presets[3].name = "Chorus";
    for (int i : { 1, 2, 4, 5, 6, 7, 8 })
        presets[(size_t)i].name = "";
    presets[2].usetempo = true;
    presets[2].tempoMap[0].transition = 1;
    presets[2].tempoMap[0].starting_tempo = 80.0;
    presets[2].tempoMap[0].tempo = 120.0;
    presets[5].meterMap[0].meter = 305;
    presets[5].meterMap[0].barcount = 4;
    // The preset's own totals come first, then the group's bar numbers and then the engine's
    // items, so that each step reads figures already brought up to date.
    presets[5].recomputeTotalBarBeatCount();
    setDrone (presets[7], { 57.0f, 64.0f });
    group().recomputeBarNumbers();
    bridge.updateAllMetronomeSequenceItems();
    bridge.setMetronomeAutoAdvance (true);
    setGroupRange (2, 6);
    metronome.running = true;
    metronome.sequenceMode = true;
    metronome.currentSequenceIndex = 3;
    metronome.requestedSequenceIndex = 4;
    metronome.sequenceChangePending = true;
    metronome.barPhase = 0.5;
    metronome.beatsPlayedInItem = 2;
    config().metro_drone_button_mode = 1;

    auto shoot = [&] (bool portrait, int w, int h, const char* name)
    {
        strip->setPortrait (portrait);
        strip->setBounds (0, 0, w, h);
        strip->updateState();
        strip->ensurePresetIsVisible (0);
        // The flash, the toggle state and the drone colour are set by hand after updateState,
        // which sets button states itself. This way the picture does not depend on where the flash
        // timer happens to be.
        button (4).flashOn = true;
        button (4).setToggleState (true, juce::dontSendNotification);
        button (7).setColour (juce::TextButton::buttonColourId,
                              button (7).findColour (MVXLookAndFeel::droneSustainedColourId));
        strip->updateProgress();
        kittest::runMessageLoop (100); // the progress bars take their values on their own timers
        widgettest::writeScreen (*strip, w, h, name);
    };
    owner.setSize (1024, 600);
    shoot (true, 700, 90, "MetroPresetsViewComponent-portrait-700");
    EXPECT_EQ (button (0).getWidth(), (696 - 44) / 11);
    shoot (true, 701, 90, "MetroPresetsViewComponent-portrait-701");
    EXPECT_TRUE (strip->loopButton.isVisible());
    EXPECT_TRUE (strip->progressBar.isVisible());
    shoot (false, 1024, 46, "MetroPresetsViewComponent-landscape");
    EXPECT_FALSE (strip->isPortrait);
    EXPECT_EQ (strip->groupButton.getX(), 2);
    metronome.running = false;
    // The queued preset has a flash timer running, which is stopped before the strip is taken
    // down.
    for (auto* b : strip->presetButtons)
        b->stopFlashing (false);
}

// Each switch has to show in several places at once: the loop in the group, the engine and the
// button, and auto-advance also in whether the loop button and progress bar are visible.
TEST_F (StripTest, ControlButtonsSwitchAutoAdvanceLoopAndCountIn)
{
    strip->buttonClicked (&strip->autoAdvanceButton);
    EXPECT_TRUE (config().metroAutoAdvance);
    EXPECT_TRUE (strip->autoAdvanceButton.getToggleState());
    EXPECT_TRUE (strip->loopButton.isVisible());
    EXPECT_TRUE (strip->progressBar.isVisible());

    // Compares with the value found here, so the test holds whichever way a new group starts.
    const bool looped = group().loop_presets;
    strip->buttonClicked (&strip->loopButton);
    EXPECT_EQ (group().loop_presets, !looped);
    EXPECT_EQ (metronome.loopSequence.load(), !looped);
    EXPECT_EQ (strip->loopButton.getToggleState(), !looped);

    // Starts with the count-in off and its type at 0, because switching it on must also choose a
    // type; turning on the flag alone would fail the check for 1.
    group().do_countin = false;
    group().countin_type = 0;
    strip->countInButton.onPlainClick();
    EXPECT_TRUE (group().do_countin);
    EXPECT_EQ (group().countin_type, 1) << "count-in at the start";
    EXPECT_TRUE (metronome.countInEnabled.load());
    EXPECT_TRUE (strip->countInButton.getToggleState());

    strip->buttonClicked (&strip->autoAdvanceButton);
    EXPECT_FALSE (config().metroAutoAdvance);
    EXPECT_FALSE (strip->loopButton.isVisible());
    EXPECT_FALSE (strip->progressBar.isVisible());
    EXPECT_EQ (strip->sequenceProgress, 0.0);
}

// The two callbacks are looped over as pointers to members, so the pop-up click and the long press
// go through the same checks.
TEST_F (StripTest, PopUpClicksAndTheLongPressOnCountInOpenItsOptionsOnce)
{
    for (auto open : { &KavoTextButton::onPopupClick, &KavoTextButton::onLongPress })
    {
        (strip->countInButton.*open)();
        ASSERT_NE (strip->countinCallOut, nullptr);
        EXPECT_TRUE (strip->countinCallOut->isVisible());
        EXPECT_EQ (strip->countinConfig->mode, metConfigCountIn);
        EXPECT_LE (strip->countinConfig->getWidth(), 280);
        // While the options show, a plain click does not switch the count-in.
        const bool before = group().do_countin;
        strip->countInButton.onPlainClick();
        EXPECT_EQ (group().do_countin, before);
        // Closed by hand so that the second pass starts with the options hidden and has to open
        // them itself.
        strip->countinCallOut->exitModalState (0);
        strip->countinCallOut->setVisible (false);
    }
}

// While the call-out is open its canSendModalEvent decides which components outside it still get
// events. The count-in button is let through by the strip, the owner only because of the filter
// set here, and the group button by neither.
TEST_F (StripTest, TheAssistantButtonOpensAndClosesTheAssistant)
{
    strip->outsideClickFilter = [this] (const juce::Component* c) { return c == &owner; };
    strip->buttonClicked (&strip->assistantButton);
    ASSERT_NE (strip->assistantCallOut, nullptr);
    EXPECT_TRUE (strip->assistantCallOut->isVisible());
    auto& admits = strip->assistantCallOut->canSendModalEvent;
    EXPECT_TRUE (admits (&strip->countInButton));
    EXPECT_TRUE (admits (&owner)) << "what the owner admits";
    EXPECT_FALSE (admits (&strip->groupButton));
    EXPECT_GE (strip->assistant->getHeight(), 320);
    strip->buttonClicked (&strip->assistantButton);
    // Gives the closing 20 ms of message loop to finish before the visibility is checked.
    kittest::runMessageLoop (20);
    EXPECT_FALSE (strip->assistantCallOut->isVisible()) << "the button closes what it opened";
}
