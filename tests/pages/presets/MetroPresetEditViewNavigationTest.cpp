/*
 * Drives the preset editor's toolbar and timer, then compares what comes out in the config, the
 * metronome object and the message log kept in heard. Button presses go straight to the editor's
 * click handler and are settled before anything is read. Where a test writes presetIndex or config
 * values by hand, it refreshes the editor with updateState or updateTempo before it reads a label
 * that depends on them. Time comes from a number the fixture owns, so the timer's once-a-second
 * check can be stepped without waiting.
 */
#include "pages/presets/EditViewTestSupport.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"
#include "support/gui/WidgetTestHelpers.h"

namespace
{
// Fixture with three presets in the group: the base fixture's two and the one added in SetUp.
// Index 2 is therefore the last preset when a test begins.
class MetroPresetEditViewNavigationTest : public editviewtest::EditViewTest
{
protected:
    void SetUp() override
    {
        EditViewTest::SetUp();
        addPresets (1);
        // The engine's items are rebuilt after the preset is added, so that the sequence already
        // covers index 2 when a test starts.
        bridge.updateAllMetronomeSequenceItems();
        editor->setSize (420, 900);
        // The lambda reads hostNow at each call, so a test moves the editor's clock just by adding
        // to that field.
        editor->hostSeconds = [this] { return hostNow; };
        editor->updateState();
        settle();
        // Cleared last, because the steps above may log messages too; a test then sees only what
        // it caused itself.
        heard.heard.clear();
    }

    void TearDown() override
    {
        // Switched off while the fixture's objects still exist, in case a test ended early with
        // the metronome on.
        bridge.setMetronomeEnabled (false);
        EditViewTest::TearDown();
    }

    MetroPresetToolbarView& toolbar() { return *editor->toolbar; }
    void press (juce::Button* b)
    {
        // Calling the handler directly also gets past a disabled button, so a press on one tests
        // the handler's own guard and not just the greyed-out state.
        editor->buttonClicked (b);
        settle();
    }
    juce::String tempoText() { return toolbar().masterTempoButton->getButtonText(); }

    double hostNow = 1000.0;
};

TEST_F (MetroPresetEditViewNavigationTest, NextOnTheLastPresetAddsOneFromTheMetronomeSettings)
{
    auto& c = config();
    const int eighths = MeterSubdivInfo::getMeterCodeForBeatsPerBar (3, 301);
    c.metro_meter_code = eighths;
    c.metro_subdiv_code = 400;
    // Bit 0 is the first beat: 0b1011 sounds beats 1, 2 and 4, and the accent mask 0b10 marks beat
    // 2. Such an uneven pattern can't be mistaken for a default in the added preset.
    c.currentBeatMask = 0b1011;
    c.currentAccentMask = 0b10;
    c.tempo = 133.0;
    preset (2).usetempo = true;

    // Index 2 is the last of three presets, so the button offers to add one, and the new preset
    // lands at index 3.
    editor->presetIndex = 2;
    editor->updateState();
    EXPECT_EQ (toolbar().nextPresetButton->getButtonText(), "+");
    press (toolbar().nextPresetButton.get());

    ASSERT_EQ (group().getNumPresets(), 4);
    EXPECT_EQ (editor->presetIndex, 3);
    const auto& added = preset (3);
    const auto& m = added.meterMap.front();
    EXPECT_EQ (m.meter, eighths);
    EXPECT_EQ (m.subdiv, 400);
    EXPECT_EQ (m.beatmask64, 0b1011u);
    EXPECT_EQ (m.accentmask64, 0b10u);
    EXPECT_EQ (added.tempoMap.front().tempo, 133.0);
    EXPECT_TRUE (added.usetempo);
    EXPECT_EQ (added.startBar, 4.0) << "the group renumbered";
    EXPECT_EQ (metronome.sequenceLength.load(), 4);
    // The numbers are group 0 and preset 3. The trailing "full" sets this message apart from the
    // shorter one that a beat edit sends.
    EXPECT_EQ (heard.heard.back(), "changed 0 3 full");
    EXPECT_EQ (toolbar().nextPresetButton->getButtonText(), "+");

    // "Next" inside the group moves on; "previous" on the first preset does nothing.
    editor->presetIndex = 0;
    editor->updateState();
    EXPECT_EQ (toolbar().nextPresetButton->getButtonText(), juce::String::fromUTF8 ("\xe2\x86\x92"));
    EXPECT_FALSE (toolbar().prevPresetButton->isEnabled());
    heard.heard.clear();
    // The button is disabled here, yet press still reaches the handler, which must leave the index
    // at 0 and send no message.
    press (toolbar().prevPresetButton.get());
    EXPECT_EQ (editor->presetIndex, 0);
    EXPECT_TRUE (heard.heard.empty());
    press (toolbar().nextPresetButton.get());
    EXPECT_EQ (editor->presetIndex, 1);
    EXPECT_EQ (group().getNumPresets(), 4);
    EXPECT_TRUE (toolbar().prevPresetButton->isEnabled());

    // Switching outside the group is ignored without a word.
    heard.heard.clear();
    // Only indices 0 to 3 exist at this point, so 9 must be refused before it is used to look up a
    // preset.
    editor->switchToPreset (9);
    EXPECT_EQ (editor->presetIndex, 1);
    EXPECT_TRUE (heard.heard.empty());
}

TEST_F (MetroPresetEditViewNavigationTest, AutoAdvanceKeepsTheRangeAroundTheSwitchedPreset)
{
    // Three presets plus four make seven, so the highest target below, 6, is the last valid index.
    addPresets (4);
    config().metroAutoAdvance = true;
    struct Case
    {
        int start, end, to, expectedStart, expectedEnd;
    };
    // A target inside the range keeps it: 3 lies in 2..4, which stays. A target outside collapses
    // the range onto itself: 6 gives 6..6 and 1 gives 1..1. The unset range -1..-1 contains
    // nothing, so 5 gives 5..5.
    const Case cases[] = { { 2, 4, 6, 6, 6 }, { 2, 4, 3, 2, 4 }, { 2, 4, 1, 1, 1 }, { -1, -1, 5, 5, 5 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.to);
        group().rangeStart = c.start;
        group().rangeEnd = c.end;
        editor->switchToPreset (c.to);
        EXPECT_EQ (group().rangeStart, c.expectedStart);
        EXPECT_EQ (group().rangeEnd, c.expectedEnd);
        // Checked only where the start moves. In the case that keeps 2..4 there is no new range
        // for the engine to receive.
        if (c.expectedStart != c.start)
            EXPECT_EQ (metronome.rangeStart.load(), c.expectedStart) << "the engine learns of a new range";
        EXPECT_EQ (editor->presetIndex, c.to);
    }
}

TEST_F (MetroPresetEditViewNavigationTest, WithoutAutoAdvanceTheRunningMetronomeTakesTheSwitchedPreset)
{
    const int fiveFour = MeterSubdivInfo::getMeterCodeForBeatsPerBar (5, 203);
    preset (1).meterMap.front().meter = fiveFour;
    // Set directly instead of starting through the bridge; the editor only needs to see a running
    // metronome. The flag is put back at the end of the test.
    metronome.running = true;
    editor->switchToPreset (1);
    EXPECT_EQ (config().metro_meter_code, fiveFour);

    // With auto-advance a running sequence only asks for the change.
    config().metroAutoAdvance = true;
    // 203 serves as a marker: had the switch copied the preset's meter again, fiveFour would stand
    // here.
    config().metro_meter_code = 203;
    editor->switchToPreset (1);
    EXPECT_EQ (config().metro_meter_code, 203);
    metronome.running = false;
}

TEST_F (MetroPresetEditViewNavigationTest, AutoAdvanceLoopAndStartFromTheToolbar)
{
    config().metronomeGroups.push_back (config().metronomeGroups.front());
    editor->groupIndex = 1;
    // With -1 at both ends, the range found after the press must have been filled in by the
    // handler.
    config().metronomeGroups[1].rangeStart = config().metronomeGroups[1].rangeEnd = -1;

    press (toolbar().autoAdvanceButton.get());
    EXPECT_TRUE (config().metroAutoAdvance);
    // The second group was being edited, so turning auto-advance on also makes it the current
    // group.
    EXPECT_EQ (config().current_met_group, 1);
    // An unset range becomes the preset the engine is on.
    EXPECT_GE (group().rangeStart, 0);
    EXPECT_EQ (group().rangeStart, metronome.currentSequenceIndex.load());
    EXPECT_EQ (group().rangeEnd, group().rangeStart);
    EXPECT_TRUE (metronome.sequenceMode.load());
    EXPECT_TRUE (toolbar().autoAdvanceButton->getToggleState());
    EXPECT_TRUE (toolbar().autoLoopButton->isVisible());

    // The starting value is remembered and compared against its opposite, so the test holds
    // whichever way the group's default is set.
    const bool loop = group().loop_presets;
    press (toolbar().autoLoopButton.get());
    EXPECT_EQ (group().loop_presets, !loop);
    EXPECT_EQ (metronome.loopSequence.load(), !loop);
    EXPECT_EQ (toolbar().autoLoopButton->getToggleState(), !loop);

    // Started from the editor the sequence holds on the edited preset.
    editor->presetIndex = 1;
    press (toolbar().metroToggleButton.get());
    EXPECT_TRUE (bridge.isMetronomeEnabled());
    EXPECT_TRUE (config().holdEditedPreset);
    EXPECT_TRUE (metronome.holdItem.load());
    EXPECT_EQ (metronome.requestedSequenceIndex.load(), 1);
    EXPECT_TRUE (toolbar().metroToggleButton->getToggleState()) << "the stop icon";
    press (toolbar().metroToggleButton.get());
    EXPECT_FALSE (bridge.isMetronomeEnabled());
    EXPECT_FALSE (toolbar().metroToggleButton->getToggleState());

    press (toolbar().autoAdvanceButton.get());
    EXPECT_FALSE (config().metroAutoAdvance);
    EXPECT_FALSE (metronome.sequenceMode.load());
    EXPECT_FALSE (toolbar().autoLoopButton->isVisible());
}

TEST_F (MetroPresetEditViewNavigationTest, MasterTempoButtonShowsTheScaledTempo)
{
    metronome.currentTempo = 120.0;
    // The ratio is taken from the preset the engine has been asked for, so the request has to
    // point at preset 1, whose ratio is changed below.
    metronome.requestedSequenceIndex = 1;
    preset (1).tempo_adjust_ratio = 1.1;
    editor->updateTempo (true);
    EXPECT_EQ (tempoText(), "120 bpm") << "without auto-advance the plain tempo";

    config().metroAutoAdvance = true;
    editor->updateTempo (true);
    // 120 times 1.1 is 132. The label shows the base tempo, the change in percent and the result;
    // a ratio of 1.0 brings back the plain form.
    EXPECT_EQ (tempoText(), "120+10%\n= 132");
    preset (1).tempo_adjust_ratio = 1.0;
    editor->updateTempo (true);
    EXPECT_EQ (tempoText(), "120 bpm");

    // The timer leaves the text while the tempo stays within 0.001 BPM.
    metronome.running = true;
    // A text the editor would not produce itself. It survives the 0.0009 BPM step, and the move to
    // 97.25 replaces it.
    toolbar().masterTempoButton->setButtonText ("shown");
    metronome.currentTempo = 120.0009;
    editor->timerCallback();
    EXPECT_EQ (tempoText(), "shown");
    metronome.currentTempo = 97.25;
    editor->timerCallback();
    EXPECT_EQ (tempoText(), "97.25 bpm");
    metronome.running = false;

    // Without auto-advance the button opens nothing.
    config().metroAutoAdvance = false;
    editviewtest::HostPage page;
    // The page does not own the editor. As a local it is destroyed first, and JUCE then detaches
    // the editor, which the fixture still holds.
    page.addAndMakeVisible (*editor);
    page.setSize (420, 900);
    press (toolbar().masterTempoButton.get());
    EXPECT_EQ (editor->masterTempoCallOut, nullptr);
}

TEST_F (MetroPresetEditViewNavigationTest, TimerRunsOnlyWhileTheEditorShowsInAnActiveBrowser)
{
    editviewtest::HostPage page;
    page.addAndMakeVisible (*editor);
    page.setSize (420, 900);
    // In JUCE a component counts as showing only if its top-level parent has a window, so without
    // this step the timer would have no reason to run.
    page.addToDesktop (0);
    page.setVisible (true);
    ASSERT_TRUE (editor->isShowing());

    editor->updateState();
    ASSERT_TRUE (editor->isTimerRunning());
    EXPECT_EQ (editor->getTimerInterval(), 50);

    // Hidden with its page: it notices at its next once-a-second look.
    editor->timerCallback(); // the look at hostNow
    page.setVisible (false);
    // The last look was at 1000.0, so 1000.9 is too early for another. The next step reaches
    // 1001.1, more than a second later, and the timer stops.
    hostNow += 0.9;
    editor->timerCallback();
    EXPECT_TRUE (editor->isTimerRunning());
    hostNow += 0.2;
    editor->timerCallback();
    EXPECT_FALSE (editor->isTimerRunning());

    // Shown again inside an active browser, it runs again; in an inactive one not.
    page.setVisible (true);
    // JUCE reports a visibility change to the component itself and not to its children, so showing
    // the page alone would not restart the timer. Hiding and showing the editor does.
    editor->setVisible (false);
    editor->setVisible (true);
    EXPECT_TRUE (editor->isTimerRunning());
    EXPECT_EQ (editor->getTimerInterval(), 50);
    editor->setVisible (false);
    EXPECT_FALSE (editor->isTimerRunning());
    // Stands for a browser that is not active; becoming visible must then not be enough to start
    // the timer.
    toolbar().toolbarActive = false;
    editor->setVisible (true);
    EXPECT_FALSE (editor->isTimerRunning());
    page.removeFromDesktop();
}

TEST_F (MetroPresetEditViewNavigationTest, Screens)
{
    editviewtest::HostPage page;
    page.addAndMakeVisible (*editor);
    config().metroAutoAdvance = true;
    metronome.currentTempo = 120.0;
    // The request points at preset 0, whose ratio of 1.1 makes the button show the two-line form
    // in the picture.
    metronome.requestedSequenceIndex = 0;
    preset (0).tempo_adjust_ratio = 1.1;
    preset (0).usetempo = true;
    preset (0).tempoMap.front().tempo = 120.0;
    page.setSize (420, 900);
    editor->updateState();
    settle();
    kittest::settleSwitches (*editor);
    widgettest::writeScreen (page, 420, 900, "MetroPresetEditView-toolbar-auto-advance");

    widgettest::ScopedForegroundAnswer foreground (true);
    press (toolbar().masterTempoButton.get());
    ASSERT_NE (editor->masterTempoCallOut, nullptr);
    EXPECT_TRUE (editor->masterTempoCallOut->isVisible());
    EXPECT_EQ (editor->masterTempoCallOut->getParentComponent(), &page);
    EXPECT_EQ (editor->masterTempoController->getWidth(), 250);
    widgettest::writeScreen (page, 420, 900, "MetroPresetEditView-master-tempo");

    // A second press closes it; a third shows the same pop-up again.
    auto* first = editor->masterTempoCallOut.get();
    press (toolbar().masterTempoButton.get());
    // Closing finishes on the message loop, so the loop has to run before visibility can be
    // checked.
    kittest::runMessageLoopUntil ([&] { return !first->isVisible(); });
    EXPECT_FALSE (first->isVisible());
    press (toolbar().masterTempoButton.get());
    EXPECT_EQ (editor->masterTempoCallOut.get(), first);
    EXPECT_TRUE (first->isVisible());
    first->dismiss();
    kittest::runMessageLoopUntil ([&] { return !first->isVisible(); });
}
} // namespace
