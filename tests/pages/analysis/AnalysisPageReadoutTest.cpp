// The analysis page's readout and its coming and going: a pitch detector that
// never runs (the test writes what it publishes), the page's clock moved by the
// test, and the controller's analysis chain where activation needs one.
#include "FakeTunerHistory.h"
#include "RecordPlayTestSupport.h"
#include "controller/AudioDeviceCallbackChain.h"
#include "model/NotationType.h"
#include "model/TuningManager.h"
#include "pages/analysis/AnalysisPage.h"
#include "pages/tuner/TunerOptionTestSupport.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"
#include "support/gui/WidgetTestHelpers.h"
#include "widgets/MVXLookAndFeel.h"

#include <functional>
#include <memory>
#include <vector>

namespace
{
const juce::Colour inTune{ TunerOptionViewManager::inTuneColour };
const juce::Colour idle{ TunerOptionViewManager::idleColour };
const juce::Colour white{ juce::Colours::white };

juce::Colour colourOf (const juce::Label& label)
{
    return label.findColour (juce::Label::textColourId);
}

// Counts entries instead of testing for presence, so that a callback registered twice shows up as
// 2.
int countOf (const AudioDeviceCallbackChain& chain, juce::AudioIODeviceCallback* cb)
{
    int n = 0;
    for (auto* c : chain.getCallbacks())
        n += c == cb ? 1 : 0;
    return n;
}

// Runs the page against a detector whose published values the test writes, so a readout depends
// just on publish, the settings and nowMs. The usual order is settings, makePage, publish, then
// tick to let the page read them.
class AnalysisReadoutTest : public tunertest::TunerControlTest
{
protected:
    AnalysisReadoutTest()
    {
        useDetector();
        tuning = new KavoAudio::TuningManager(); // the application state deletes it
        tuning->populateDefaults();
        state().tuningManager = tuning;
        config().show_active_plot = AnalysisPage::waveformPitchPlot;
        config().recordingSidebarAlwaysOn = true;
        detector.sampleRate = 48000.0;
        makePage();
    }

    ~AnalysisReadoutTest() override
    {
        // A test may have put the page on the desktop; it is taken off before it is deleted.
        if (page != nullptr && page->isOnDesktop())
            page->removeFromDesktop();
        page = nullptr;
    }

    AnalysisPage& makePage (int style = tunerStyleTarget, bool full = true)
    {
        // The style is stored before the page is built, so the new page starts out with it.
        config().analysis_page_tuner_style = style;
        // Assigning directly would build the new page while the old one still lived; clearing
        // first keeps the two from overlapping.
        page = nullptr;
        page = std::make_unique<AnalysisPage> (full, full);
        page->setSize (1280, 800);
        page->hostClock = [this] { return (double)nowMs * 0.001; };
        page->updateButtons();
        return *page;
    }

    /** A settled, stable note at that pitch on every track. */
    void publish (double pitch, float level = 0.25f)
    {
        // All three tracks carry the same pitch, so the outcome does not depend on which of them
        // the page reads.
        for (auto* track : { &detector.normalTrack, &detector.fastTrack, &detector.slowTrack })
            track->set (5.0, pitch, 0.01);
        detector.onsetPitch = pitch;
        detector.valid = true;
        detector.partialCount = 6;
        detector.peakLevel = level;
        detector.timbre = 2.0f;
    }
    void publishSilence()
    {
        // Zeroes the tracks as well as clearing the valid flag, so no earlier note is left to be
        // read.
        for (auto* track : { &detector.normalTrack, &detector.fastTrack, &detector.slowTrack })
            track->set (0.0, 0.0, 0.0);
        detector.valid = false;
        detector.partialCount = 0;
    }
    void seconds (KavoAudio::PublishedValue<std::int64_t>& counter, double s)
    {
        // The detector counts in samples: 0.8 s at 48000 becomes 38400.
        counter = (std::int64_t) (s * detector.sampleRate);
    }

    void tick()
    {
        // The clock moves before the callback, so the page sees the new time within this same
        // tick.
        nowMs += 50;
        page->timerCallback();
    }

    KavoAudio::TuningManager* tuning = nullptr;
    std::unique_ptr<AnalysisPage> page;
    juce::int64 nowMs = 1000000;
};

//==============================================================================
TEST_F (AnalysisReadoutTest, ReadoutTexts)
{
    // A null text means that the case does not check that label.
    struct Case
    {
        const char* what;
        int style;
        double pitch;
        bool tenths, tempered;
        double reference;
        const char* hertz;
        const char* cents;
        const char* equalCents; // with the temperament on
    };
    // Pitches are note numbers with a fraction, a hundredth being one cent. 68.964 lies 3.6 cents
    // below A4, and 440 * 2^(-0.036/12) gives 439.1 Hz; in whole cents it rounds to -4. 64.1 is 10
    // cents above the equal-tempered E4, whatever the temperament says. The leading spaces belong
    // to the expected texts.
    const Case cases[] = {
        { "A4 at 440, target", tunerStyleTarget, 69.0, true, false, 440.0, "440.0 Hz", " +0.0", nullptr },
        { "A4 at 440, bar", tunerStyleBar, 69.0, true, false, 440.0, "440.0 Hz", " +0.0", nullptr },
        { "3.6 cents flat, tenths", tunerStyleTarget, 68.964, true, false, 440.0, "439.1 Hz", " -3.6", nullptr },
        { "3.6 cents flat, whole cents keep the sign", tunerStyleTarget, 68.964, false, false, 440.0, "439.1 Hz",
          "  -4", nullptr },
        { "bar, whole cents", tunerStyleBar, 68.964, false, false, 440.0, "439.1 Hz", "  -4", nullptr },
        { "a reference of 442", tunerStyleTarget, 69.0, true, false, 442.0, "442.0 Hz", " +0.0", nullptr },
        // Werckmeister's E in C lies below equal temperament: the cET readout is the
        // distance from the equal-tempered note all the same.
        { "tempered, cET", tunerStyleTarget, 64.1, true, true, 440.0, "331.5 Hz", nullptr, "+10.0 cET" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        config().show_tenth_cent = c.tenths;
        config().reference_freq = c.reference;
        config().use_custom_temperament = c.tempered;
        if (c.tempered)
            tuning->setTemperament ("Werckmeister III");
        // Building the page anew after the settings change keeps one case's readout from reaching
        // the next.
        makePage (c.style);
        publish (c.pitch);
        tick();
        EXPECT_EQ (page->hertzLabel.getText(), c.hertz);
        if (c.cents != nullptr)
        {
            EXPECT_EQ (page->centsOffsetLabel.getText(), c.cents);
        }
        if (c.equalCents != nullptr)
        {
            EXPECT_EQ (page->equalCentsOffsetLabel.getText(), c.equalCents);
            EXPECT_NE (page->centsOffsetLabel.getText(), "+10.0"); // the tempered offset differs
        }
        // The name is split over three labels, so they are joined before comparing; 66 merely
        // separates the E4 case from the A4 ones.
        EXPECT_EQ (page->noteNameLabel.getText() + page->sharpFlatLabel.getText() + page->octaveNumLabel.getText(),
                   c.pitch > 66 ? "A4" : "E4");
    }
}

TEST_F (AnalysisReadoutTest, LevelTextAtZeroInBothGainModes)
{
    for (const bool autoGain : { false, true })
    {
        config().allow_autogain_newer = autoGain;
        for (const int style : { tunerStyleTarget, tunerStyleBar })
        {
            makePage (style);
            // A peak level of zero has no finite decibel value, so this checks that the label
            // still gets a definite text in both styles.
            publish (69.0, 0.0f);
            tick();
            EXPECT_EQ (page->tunerOptions.levelLabel.getText(), autoGain ? "7 dB" : "14 dB");
        }
    }
}

TEST_F (AnalysisReadoutTest, InTuneColourFollowsTheFamilyThresholdOnTransitionsOnly)
{
    config().damp_mode = MVConfig::strings;
    config().skill_mode_string = 0; // in tune within 5 cents
    config().skill_mode = 2;        // the wind level would allow only 1.5
    makePage (tunerStyleTarget);
    // 4 cents sharp: inside the 5 of the string level but outside the 1.5 of the wind level, so
    // the in-tune colour shows that the string setting was used.
    publish (69.04);
    tick();
    EXPECT_EQ (colourOf (page->noteNameLabel), inTune);
    EXPECT_EQ (colourOf (page->centsOffsetLabel), inTune);
    EXPECT_EQ (colourOf (page->hertzLabel), white);

    // A quiet tick changes nothing.
    const int changes = page->lookChanges;
    tick();
    EXPECT_EQ (page->lookChanges, changes);

    publish (69.10); // 10 cents sharp
    tick();
    EXPECT_EQ (colourOf (page->noteNameLabel), white);
    EXPECT_FALSE (page->inTuneColoured);

    publishSilence();
    tick();
    EXPECT_EQ (colourOf (page->noteNameLabel), idle);
    EXPECT_EQ (colourOf (page->hertzLabel), idle);
    // Losing the note also returns the target to its plain style.
    EXPECT_TRUE (page->tunerOptions.targetView.plainStyle);
}

TEST_F (AnalysisReadoutTest, StatisticsBarShowsAfterEightTenthsOfASecondOfStablePitch)
{
    config().show_percent_intune = true;
    for (const int style : { tunerStyleTarget, tunerStyleBar })
    {
        SCOPED_TRACE (style);
        makePage (style);
        publish (69.0);
        detector.noteRatios[0] = 0.75f;
        // Exactly the length at which the bar appears, still too short for the duration text and
        // the percentage.
        seconds (detector.stableSamples, 0.8);
        tick();
        // Without this the label might be at zero already, and the check below would not show that
        // the page hides it.
        page->totalDurationLabel.setAlpha (1.0f); // as after an earlier note
        tick();
        EXPECT_FLOAT_EQ (page->pitchStatsBar.getAlpha(), 0.6f);
        EXPECT_EQ (page->totalDurationLabel.getAlpha(), 0.0f);
        EXPECT_NEAR (page->tapstats.getAlpha(), 0.8f, 0.01f);
        EXPECT_FALSE (page->pitchStatsBar.showPercent);

        // At 2.6 s the duration takes the place of the tap hint, and the text rounds up to 3
        // seconds.
        seconds (detector.stableSamples, 2.6);
        tick();
        EXPECT_NEAR (page->pitchStatsBar.getAlpha(), 0.9f, 0.01f);
        EXPECT_EQ (page->totalDurationLabel.getAlpha(), 1.0f);
        EXPECT_EQ (page->tapstats.getAlpha(), 0.0f);
        EXPECT_TRUE (page->pitchStatsBar.showPercent);
        EXPECT_FLOAT_EQ (page->pitchStatsBar.inTuneRatio, 0.75f);
        EXPECT_EQ (page->totalDurationLabel.getText(), style == tunerStyleBar ? " 3 sec" : " 3 s");
    }
}

TEST_F (AnalysisReadoutTest, BurstAtTenPercentBeyondTheHoldTimeOnlyWithTheSurprise)
{
    // Taken from the same settings the page uses, so the cases scale with the hold time and do not
    // repeat its value.
    const double hold = config().getTunerThresholds (0, 0).holdSeconds;
    struct Case
    {
        double heldFor; // of the hold time
        bool surprise;
        bool burst;
    };
    // Just past the full hold there is no burst yet, at 1.1 times there is one, and at 1.5 times
    // there is none because the surprise is off.
    for (const auto& c : { Case{ 1.05, true, false }, Case{ 1.1, true, true }, Case{ 1.5, false, false } })
    {
        config().show_smile_surprise = c.surprise;
        makePage (tunerStyleTarget);
        publish (69.0);
        // The added millisecond keeps the cut to whole samples from landing just under the limit
        // at exactly 1.1.
        seconds (detector.inTuneNoteSamples, c.heldFor * hold + 0.001);
        tick();
        EXPECT_EQ (page->particles.particles.empty(), !c.burst) << c.heldFor;
        // The hold display is full in all three cases, since each is beyond the hold time; the
        // burst is a separate matter.
        EXPECT_EQ (page->tunerOptions.targetView.holdAmount, 1.0f);
    }
}

TEST_F (AnalysisReadoutTest, WheelReturnsOneAndAHalfSecondsAfterRelease)
{
    makePage (tunerStyleTarget);
    publish (69.0);
    // A touch time of zero means that the wheel is not being held, and the reveal time starts the
    // wait from now.
    page->wheelTouchTime = 0.0;
    page->wheelRevealTime = page->hostClock();
    auto& octave = page->tunerOptions.octaveLabel;
    octave.setVisible (true);
    for (int i = 0; i < 29; ++i) // 1.45 s
        tick();
    EXPECT_TRUE (octave.isVisible());
    // The 30th tick lands on 1.5 s; the 31st, at 1.55 s, keeps the result from hanging on rounding
    // at the limit.
    tick();
    tick();
    EXPECT_FALSE (octave.isVisible());
    EXPECT_EQ (page->wheelRevealTime, 0.0);
    // The spotlight mask is back at full strength once the wheel has gone.
    EXPECT_EQ (page->tunerOptions.spotlightMask.getAlpha(), 1.0f);
}

TEST_F (AnalysisReadoutTest, StyleNoneAndNoDetectorTouchNoReadoutButRunTheEndOfTick)
{
    for (const bool withDetector : { true, false })
    {
        // publish fills the detector in both passes, but in the second the page has no pointer
        // through which to reach it.
        state().audioTuner = withDetector ? &detector : nullptr;
        makePage (tunerStyleNone);
        publish (69.5);
        const auto before = page->hertzLabel.getText();
        // Due in 40 ms, so the 50 ms of the tick below are enough to trigger it.
        page->relayoutAt = page->millisecondCounter() + 40;
        // The style changes after the page was built with none: this tick must still leave the
        // readouts alone, and takes over the new style at its end.
        config().analysis_page_tuner_style = tunerStyleBar;
        tick();
        EXPECT_EQ (page->hertzLabel.getText(), before);
        EXPECT_EQ (page->relayoutAt, 0u); // the delayed relayout ran
        EXPECT_EQ (page->tunerStyle, tunerStyleBar);
    }
}

//==============================================================================
TEST_F (AnalysisReadoutTest, UpdateButtonsFromTheSettings)
{
    // 10 is brought down an octave to -2. The key label follows the transposition: 62 + 2 is 64,
    // an E.
    config().transpose_note = 10;
    config().key_note = 62.0f;
    config().reference_freq = 441.0;
    config().use_custom_temperament = false;
    auto& p = makePage();
    EXPECT_EQ (config().transpose_note, -2); // 7 or more is stored an octave lower
    EXPECT_EQ (p.transposeLabel.getText(), juce::String::fromUTF8 ("Transpose: B\xe2\x99\xad"));
    EXPECT_EQ (colourOf (p.transposeLabel), p.labelColours.highlighted);
    EXPECT_EQ (colourOf (p.aRefLabel), p.labelColours.highlighted);
    EXPECT_EQ (p.aRefLabel.getText(), "A = 441.0Hz");
    EXPECT_EQ (p.keyNoteLabel.getText(), "Key: E"); // 62 + 12 - 10
    // The key matters to a temperament, so its label is dimmed while the tuning is equal and
    // returns to full strength below.
    EXPECT_NEAR (p.keyNoteLabel.getAlpha(), 0.5f, 0.01f);
    EXPECT_FALSE (p.equalCentsOffsetLabel.isVisible());
    // Button 1 stands for -2 here and button 0 for no transposition, as the second half of the
    // test shows.
    EXPECT_TRUE (p.quickTransposeButtons[1]->getToggleState());
    EXPECT_FALSE (p.quickTransposeButtons[0]->getToggleState());

    config().transpose_note = 0;
    // Off by 0.2 Hz, which still counts as the normal reference, unlike the 441 above that was
    // highlighted.
    config().reference_freq = 440.2;
    config().use_custom_temperament = true;
    tuning->setTemperament ("Werckmeister III");
    p.updateButtons();
    EXPECT_EQ (colourOf (p.transposeLabel), p.labelColours.normal);
    EXPECT_EQ (colourOf (p.aRefLabel), p.labelColours.normal);
    EXPECT_NEAR (p.keyNoteLabel.getAlpha(), 1.0f, 0.01f);
    EXPECT_TRUE (p.equalCentsOffsetLabel.isVisible());
    EXPECT_TRUE (p.temperamentButton->getToggleState());
    EXPECT_NE (p.temperamentLabel.getText(), "Equal");
    EXPECT_TRUE (p.quickTransposeButtons[0]->getToggleState());

    // A pane has no temperament button: always equal.
    auto& pane = makePage (tunerStyleTarget, false);
    // The Werckmeister setting from above is still on, so the text comes from the kind of page and
    // not from the settings.
    EXPECT_EQ (pane.temperamentLabel.getText(), "Equal");
}

TEST_F (AnalysisReadoutTest, PlotControlsShowWithTheirPlots)
{
    auto& p = makePage();
    struct Case
    {
        AnalysisPage::PlotType plot;
        bool sliders, staffControls;
    };
    for (const auto& c :
         { Case{ AnalysisPage::waveformPitchPlot, true, false }, Case{ AnalysisPage::noteStaffPlot, true, true },
           Case{ AnalysisPage::spectralPlot, false, false }, Case{ AnalysisPage::harmonicPlot, false, false } })
    {
        // updateButtons follows the plot change because the visibility of the controls is checked
        // straight after it.
        p.setActivePlotType (c.plot);
        p.updateButtons();
        EXPECT_EQ (p.ampScaleSlider.isVisible(), c.sliders) << c.plot;
        EXPECT_EQ (p.timeSpanSlider.isVisible(), c.sliders) << c.plot;
        EXPECT_EQ (p.plotOptionsButton.isVisible(), c.sliders) << c.plot;
        EXPECT_EQ (p.clefChooser.isVisible(), c.staffControls) << c.plot;
        EXPECT_EQ (p.themeButton.isVisible(), c.staffControls) << c.plot;
    }
}

TEST_F (AnalysisReadoutTest, TimeCounterWithAndWithoutATimedEventAtMostEveryHalfSecond)
{
    config().show_time_streaks = true;
    auto& p = makePage (tunerStyleBar);
    publish (69.0);
    tick();
    EXPECT_EQ (p.timeCounterLabel.getText(), ""); // no session

    const double host = p.hostClock();
    // A start time other than zero marks a session as running; the time shown is counted from the
    // resume time on the host clock, plus the seconds already practised today.
    bridge->sessionStartTime = 1.0e9;
    bridge->sessionResumeHostTime = host - 60.0;
    bridge->todayPracticeSeconds = 600.0;
    bridge->currentStreakDays = 4;
    // With the tick's 50 ms the session has run 61.05 s, and 600 + 61.05 is 661.05 s, shown as
    // 11m1s.
    nowMs += 1000;
    tick();
    EXPECT_EQ (p.timeCounterLabel.getText(), "11m1s");
    EXPECT_EQ (p.streakdayslabel.getText(), "4 d");

    // Open-ended, then with a target; each refresh waits half a second.
    bridge->timedEventStartTime = 1.0e9;
    // The event has now run for 30 s, but the next tick comes 50 ms after the last refresh, so the
    // old text stays.
    bridge->timedEventStartHostTime = p.hostClock() - 30.0;
    tick();
    EXPECT_EQ (p.timeCounterLabel.getText(), "11m1s");
    nowMs += 500;
    tick();
    EXPECT_EQ (p.timeCounterLabel.getText(), "30s");
    bridge->timedEventTargetSeconds = 90.0;
    // With the tick's 50 ms, 31.15 s have passed and 58.85 remain; both are cut to whole seconds.
    nowMs += 500;
    tick();
    EXPECT_EQ (p.timeCounterLabel.getText(), "31s (-58s)");
}

TEST_F (AnalysisReadoutTest, ThePageDeletedBeforeItsMixerHintStepsSkipsThem)
{
    std::vector<std::function<void()>> pending;
    auto& p = makePage();
    // Collects the delayed steps instead of timing them, so the test decides when each one runs
    // and whether the page is still there.
    p.callAfterDelay = [&pending] (int, std::function<void()> f) { pending.push_back (std::move (f)); };
    p.addToDesktop (0);
    p.setVisible (true);
    ASSERT_EQ (pending.size(), 1u);
    pending[0](); // the hint slides in and schedules its way out
    ASSERT_EQ (pending.size(), 2u);
    p.removeFromDesktop();
    page = nullptr;
    // The step outlives the page it was made for, so it has to notice the deletion before touching
    // anything.
    pending[1](); // nothing left to slide
    // The first step may have left an animation in the shared animator, which would otherwise
    // carry over into later tests.
    juce::Desktop::getInstance().getAnimator().cancelAllAnimations (false);
}

//==============================================================================
TEST_F (AnalysisReadoutTest, RendersTheReadouts)
{
    MVXLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    config().show_percent_intune = true;
    struct Screen
    {
        const char* name;
        int style;
        bool note;
    };
    for (const auto& s : { Screen{ "analysis-readouts-target-intune", tunerStyleTarget, true },
                           Screen{ "analysis-readouts-target-idle", tunerStyleTarget, false },
                           Screen{ "analysis-readouts-bar", tunerStyleBar, true } })
    {
        makePage (s.style);
        if (s.note)
        {
            publish (69.01);
            // The three shares add up to 1, which gives the statistics bar something to draw.
            detector.noteRatios[0] = 0.7f;
            detector.noteRatios[1] = 0.2f;
            detector.noteRatios[2] = 0.1f;
            seconds (detector.stableSamples, 3.0);
            seconds (detector.inTuneNoteSamples, 2.0);
        }
        else
        {
            publishSilence();
        }
        tick();
        tick();
        const auto image = widgettest::writeScreen (*page, 1280, 800, s.name);
        // The note name shows in its colour.
        const auto nameArea = page->noteNameLabel.getBounds();
        // The search is for the exact colour, so some pixel in the letters has to carry it
        // unblended.
        const auto wanted = s.note ? inTune : idle;
        EXPECT_TRUE (widgettest::anyPixel (image, nameArea, [wanted] (juce::Colour c) { return c == wanted; }))
            << s.name;
    }
    // The page has to go while lookAndFeel, a local of this test, still exists, and the default is
    // cleared before that local is destroyed.
    page = nullptr;
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

//==============================================================================
/** The page on a controller whose engine started without a device: the analysis
    chain, the transport and the recorder exist. */
class AnalysisActivationTest : public recordplaytest::RecordPlayTest
{
protected:
    AnalysisActivationTest()
    {
        // Stored before makePage, which reads the plot type back from these settings.
        auto& config = state().config;
        config.show_active_plot = AnalysisPage::noteStaffPlot;
        config.recordingSidebarAlwaysOn = true;
        config.show_time_streaks = true;
    }
    ~AnalysisActivationTest() override
    {
        if (page != nullptr && page->isOnDesktop())
            page->removeFromDesktop();
        page = nullptr;
    }

    AnalysisPage& makePage()
    {
        page = std::make_unique<AnalysisPage> (true, true);
        // Drops the delayed steps, so no hint slides in while a test checks the page. The clock is
        // left alone here, unlike in the readout fixture.
        page->callAfterDelay = [] (int, std::function<void()>) {};
        page->setSize (1280, 800);
        page->setActivePlotType ((AnalysisPage::PlotType)state().config.show_active_plot);
        return *page;
    }

    std::unique_ptr<AnalysisPage> page;
};

TEST_F (AnalysisActivationTest, VisibleScrollersAreInTheChainOnceAndOnlyVisiblePlotsRun)
{
    // The engine comes first because the next line dereferences the analysis chain.
    startEngine();
    auto& chain = *bridge->analysisChain;
    auto& p = makePage();
    p.addToDesktop (0);
    p.setVisible (true);
    p.activateStuff();
    // The repeated activation and the hiding and showing below must leave a single entry; a second
    // one would feed the scroller its audio twice.
    p.activateStuff();
    p.setVisible (false);
    p.setVisible (true);
    EXPECT_EQ (countOf (chain, &p.staffScroller), 1);
    // The waveform scroller belongs to a plot that is not shown, so it gets no audio.
    EXPECT_EQ (countOf (chain, &p.waveformScroller), 0);
    EXPECT_TRUE (p.staffScroller.isActive());
    EXPECT_FALSE (p.waveformScroller.isActive());
    EXPECT_FALSE (p.spectralView.isActive());
    EXPECT_FALSE (p.harmonicsView.isRepaintEnabled());
    EXPECT_TRUE (p.isTimerRunning());

    p.setActivePlotType (AnalysisPage::spectralPlot);
    // Changing the plot type is followed by an activation, which swaps the staff scroller out of
    // the chain and starts the spectral view.
    p.activateStuff();
    EXPECT_EQ (countOf (chain, &p.staffScroller), 0);
    EXPECT_FALSE (p.staffScroller.isActive());
    EXPECT_TRUE (p.spectralView.isActive());
    EXPECT_EQ (p.spectralView.getMaxFrequency(), (float)state().audioTuner->spectrumTop);

    // Suspended: everything stops; resumed while visible: it runs again.
    state().suspended = true;
    // Calls the listener directly with the broadcaster as its source, so there is no change
    // message to wait for.
    p.changeListenerCallback (&state().suspendedBroadcaster);
    EXPECT_FALSE (p.isTimerRunning());
    EXPECT_FALSE (p.spectralView.isActive());
    state().suspended = false;
    p.changeListenerCallback (&state().suspendedBroadcaster);
    EXPECT_TRUE (p.isTimerRunning());
    EXPECT_TRUE (p.spectralView.isActive());

    p.setVisible (false);
    EXPECT_FALSE (p.isTimerRunning());
    EXPECT_FALSE (p.spectralView.isActive());
    // A negative index means that the scroller is not in the chain at all.
    EXPECT_TRUE (chain.getCallbacks().indexOf (&p.staffScroller) < 0);
}

// The preferences set the input channel and the mode sheet the family while the
// plot shows, telling the page nothing: its next tick hands them to the audio block.
TEST_F (AnalysisActivationTest, TheShownScrollerTakesAChangedChannelAndFamilyAtTheNextTick)
{
    startEngine();
    auto& config = state().config;
    // Set before the page is shown, so that the values changed below differ from those the
    // scroller started with.
    config.input_channel = 0;
    config.damp_mode = 0;
    auto& p = makePage();
    p.addToDesktop (0);
    p.setVisible (true);
    auto& columns = p.staffScroller.columns;
    ASSERT_TRUE (p.staffScroller.isActive());

    config.input_channel = 1;
    config.damp_mode = 2;
    // The tick is called by hand, and nothing else has told the page about the change.
    p.timerCallback();
    EXPECT_EQ (columns.inputChannel.get(), 1);
    EXPECT_EQ (columns.family.get(), 2);
}

// Leaving the page hides none of its plots: the interval trainer stops reading
// and the note a tap on it sounds stops with the page all the same.
TEST_F (AnalysisActivationTest, LeavingThePageStopsTheIntervalTrainerAndItsTappedNote)
{
    state().config.show_active_plot = AnalysisPage::intervalTrainerPlot;
    startEngine();
    auto& p = makePage();
    auto& trainer = p.intervalTrainerView;
    plottest::FakeHistory history;
    // Replaces the trainer's source of notes with a local object, so the page must be deleted
    // before this scope ends.
    trainer.history = &history;
    trainer.callAfterDelay = [] (int, std::function<void()>) {};
    p.addToDesktop (0);
    p.setVisible (true);
    ASSERT_TRUE (trainer.isUpdating());
    // Two notes a fifth apart give the strip a cell 1 to tap.
    history.add (60.0);
    history.add (67.0);
    trainer.updateStuff();
    auto* cell = trainer.strip.getCell (1);
    ASSERT_NE (cell, nullptr);
    auto sounding = [this]
    {
        int n = 0;
        for (const auto& v : bridge->voiceSlots)
            n += v.active ? 1 : 0;
        return n;
    };
    // The press is left without a release, so the note is still sounding when the page is hidden.
    trainer.strip.mouseDown (widgettest::mouseEvent (trainer.strip,
                                                     juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                                     cell->getBounds().getCentre().toFloat()));
    ASSERT_EQ (sounding(), 1);

    p.setVisible (false);
    EXPECT_FALSE (trainer.isUpdating());
    EXPECT_FALSE (trainer.isTimerRunning());
    EXPECT_EQ (sounding(), 0);

    p.setVisible (true);
    EXPECT_TRUE (trainer.isUpdating()) << "back on the page, it reads again";
    // Completes the press that has been open since before the page was hidden.
    trainer.strip.mouseUp (widgettest::mouseEvent (trainer.strip, {}));
    page = nullptr; // before the history it reads
}

TEST_F (AnalysisActivationTest, APageBuiltBeforeTheEngineRegistersAtTheFirstTickAfter)
{
    auto& p = makePage();
    p.timerCallback();
    EXPECT_FALSE (p.listenersRegistered); // no transport yet
    startEngine();
    // The tick tries the registration again, so the page picks up the engine without being
    // rebuilt.
    p.timerCallback();
    EXPECT_TRUE (p.listenersRegistered);
    // The broadcasters now reach the page: a tuning change refreshes its controls.
    state().config.reference_freq = 442.0;
    state().tuningBroadcaster.sendChangeMessage();
    // Change messages arrive through the message loop, so the label is polled for up to 2 seconds.
    EXPECT_TRUE (kittest::runMessageLoopUntil ([&p] { return p.aRefLabel.getText() == "A = 442.0Hz"; }, 2000));
    page = nullptr; // leaves the broadcasters
    state().tuningBroadcaster.sendChangeMessage();
    // The condition stays false on purpose: the loop runs its full 50 ms and delivers the message
    // with the page gone.
    kittest::runMessageLoopUntil ([] { return false; }, 50);
}

TEST_F (AnalysisActivationTest, StatusLineWhileRecordingAndPlaying)
{
    startEngine();
    auto& p = makePage();
    p.updateRecordingLabel();
    EXPECT_EQ (p.infoTextLabel.getText(), "");

    bridge->startRecording();
    ASSERT_TRUE (bridge->isRecording());
    // Feeds the recorder step by step until it reports 2.5 s, so the length in the text does not
    // depend on how much one step adds.
    while (recorder().getRecordedLengthSeconds() < 2.5)
        feedRecorder (1);
    p.updateRecordingLabel();
    EXPECT_EQ (p.infoTextLabel.getText(), "Recording from Mic [2.5s]");
    EXPECT_EQ (p.infoTextLabel.getTitle(), "Recording from Mic2.5ssecs");
    // The sidebar cannot be sent away while it records.
    state().config.recPlaySidebarRequested = 1;
    // The request is turned down while recording, so the stored setting stays at 1.
    p.recordPlaySidebarRequestsHidden (&p.recordPlaySidebar);
    EXPECT_EQ (state().config.recPlaySidebarRequested, 1);
    bridge->stopRecording();

    loadTake();
    for (const bool analyse : { true, false })
    {
        state().config.analyze_playback = analyse;
        bridge->startPlayback();
        // Playback starts with a delay, and the status text depends on the transport really
        // running.
        ASSERT_TRUE (kittest::runMessageLoopUntil ([this] { return transport().isPlaying(); }, 5000));
        p.updateRecordingLabel();
        EXPECT_EQ (p.infoTextLabel.getText(), juce::String (analyse ? "Analyzing" : "Playing") + " take");
        // Paused so that the second pass starts playback again under the other setting.
        bridge->pausePlayback();
    }

    p.recordPlaySidebarRequestFileBrowseToggle (&p.recordPlaySidebar);
    EXPECT_EQ (services->mediaFilesRequests, 1);
}

TEST_F (AnalysisActivationTest, RendersTheStatusLineWithThePracticeTime)
{
    MVXLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    startEngine();
    state().config.show_active_plot = AnalysisPage::waveformPitchPlot;
    auto& p = makePage();
    bridge->sessionStartTime = 1.0e9;
    // 1200 s from earlier today plus 125 s of this session are 1325 s, or 22 min 5 s. The page
    // runs on its own clock here, so the check below looks just at the minutes.
    bridge->sessionResumeHostTime = p.hostClock() - 125.0;
    bridge->todayPracticeSeconds = 1200.0;
    bridge->currentStreakDays = 12;
    bridge->startRecording();
    feedRecorder (250);
    p.updateMisc();
    p.updateButtons();
    p.timerCallback(); // no note: the readouts idle; the practice time and the status line refresh
    widgettest::writeScreen (p, 1280, 800, "analysis-status-recording");
    EXPECT_TRUE (p.timeCounterLabel.isVisible());
    EXPECT_TRUE (p.timeCounterLabel.getText().startsWith ("22m"));
    EXPECT_EQ (p.streakdayslabel.getText(), "12 d");
    bridge->stopRecording();
    // Deleted while the local look and feel is still alive, as in the other rendering test.
    page = nullptr;
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
} // namespace
