// The sound page's live readout and its timers: what a detector publishes becomes
// texts, colours and highlights; the practice time; the octave-hold deadline; the
// one-shot interval chooser; activation around hiding, suspension and deletion;
// and a quiet tick that asks for no repaint.
#include "ToneGenPageTestSupport.h"
#include "engine/AudioTuner.h"
#include "engine/MvxTransportSource.h"
#include "model/StringTuning.h"
#include "model/TuningManager.h"
#include "support/TestEnvironment.h"
#include "support/gui/KitTestHelpers.h"
#include "widgets/ForegroundCheck.h"
#include "widgets/KavoCallOutBox.h"

#include <cmath>

using namespace tonegentest;

namespace
{
// Gives the colour set on the label itself or, if none was set, the look and feel's default, so a
// label the page has never coloured can be compared too.
juce::Colour colourOf (const juce::Label& l)
{
    return l.findColour (juce::Label::textColourId);
}

/** What one analysis step publishes: a note on every track, or nothing. */
struct Heard
{
    // Pitches are MIDI note numbers whose fraction counts hundredths of a semitone: 69.0 is A4 and
    // 69.3 lies 30 cents above it.
    double pitch = 69.0, slow = -1.0; // slow < 0: the same as pitch
    // These defaults make a note the readout accepts. The idle cases further down change one of
    // them at a time, a weight of 1.0 or a variance of 20.0, and each change alone is enough to
    // have the note refused.
    double weight = 5.0, variance = 0.01;
    bool active = true;
    double seconds = 2.0; // how long the note and its stable part have lasted
};

/** A device manager with no device type at all: the engine starts silent. */
struct NoDeviceManager : juce::AudioDeviceManager
{
    // The base class would add the platform's own device types here. With the list left empty no
    // sound hardware can be found, whatever machine the tests run on.
    void createAudioDeviceTypes (juce::OwnedArray<juce::AudioIODeviceType>&) override {}
};

/** Stands between the page and the window it lacks: it receives every repaint
    request of the page and its children and remembers their area. */
struct RecordingImage : juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    // Returning true lets JUCE carry the request on as usual; false would tell it that this object
    // does all the repaint work itself.
    bool invalidateAll() override
    {
        ++requests;
        return true;
    }
    bool invalidate (const juce::Rectangle<int>&) override
    {
        ++requests;
        return true;
    }
    void releaseResources() override {}
    // Counts full and partial requests alike. The test sets it back to 0 once the page has
    // settled.
    int requests = 0;
};

class ToneGenReadoutTest : public ToneGenPageTest
{
protected:
    ToneGenReadoutTest()
    {
        tuning = new KavoAudio::TuningManager(); // the controller deletes it
        tuning->populateDefaults();
        state().tuningManager = tuning;
        // The detector is a member of this fixture and is only lent to the controller, so the
        // destructor has to take the pointer back before the member dies.
        state().audioTuner = &detector;
        useNotation (kNotationEnglish);
        baseSettings();
        usePatchRange (21.0f, 108.0f);
        // Fixes the answer, so that the result does not depend on which program is in front while
        // the tests run. The chooser test swaps in one that says false.
        ForegroundCheck::check = [] { return true; };
    }

    // Called again for each case of the table test, so that a flag one case sets does not leak
    // into the next.
    static void baseSettings()
    {
        auto& c = config();
        c.damp_mode = 0;
        c.skill_mode = 1;
        c.use_slow_response = false;
        c.show_tenth_cent = false;
        c.use_custom_temperament = false;
        c.show_notename_display = true;
        c.transpose_note = 0;
        c.reference_freq = 440.0;
    }

    // The order matters. Modal boxes are cancelled first, and because JUCE finishes that
    // asynchronously the message loop runs briefly while the page they belong to still exists.
    // Then the page goes, and only after it the detector pointer that its ticks read.
    ~ToneGenReadoutTest() override
    {
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        kittest::runMessageLoop (20);
        if (page != nullptr && page->isOnDesktop())
            page->removeFromDesktop();
        page = nullptr;
        ForegroundCheck::check = nullptr;
        state().audioTuner = nullptr;
    }

    ToneGenPage& makeTickingPage (TonePlayType type, int w = 800, int h = 1000)
    {
        auto& p = makePage (type, w, h);
        // The test clock goes in before activation, so a deadline set from then on is measured in
        // nowMs and moves only when tick() moves it.
        p.millisecondClock = [this] { return nowMs; };
        p.activateStuff();
        return p;
    }

    // Writes the result straight into the detector's fields, as if an analysis had just finished.
    // The three tracks agree unless the case gives a slow pitch of its own.
    void publish (const Heard& h)
    {
        detector.normalTrack.set (h.weight, h.pitch, h.variance);
        detector.fastTrack.set (h.weight, h.pitch, h.variance);
        // A negative slow pitch means none was given, so the slow track takes the common pitch.
        // With pitch 69.0 and slow 68.8 the tracks really differ, by 20 cents.
        detector.slowTrack.set (h.weight, h.slow < 0.0 ? h.pitch : h.slow, h.variance);
        detector.onsetPitch = h.pitch;
        detector.noteActive = h.active;
        detector.sampleRate = 48000.0;
        // The default 2.0 seconds make 96000 samples. Note length, stable length and grid position
        // all get the same figure, so the note counts as steady from its start.
        const auto samples = (std::int64_t) (h.seconds * 48000.0);
        detector.noteSamples = samples;
        detector.stableSamples = samples;
        detector.gridSamples = samples;
    }
    // The slow pitch stays at its default of -1, so publish() gives the slow track the pitch 0 as
    // well.
    void publishSilence() { publish ({ .pitch = 0.0, .weight = 0.0, .variance = 0.0, .active = false }); }

    // Moves the clock first and then calls the timer callback directly, so the page sees the new
    // time and no real waiting is involved. Twenty ticks make one second.
    void tick()
    {
        nowMs += 50;
        page->timerCallback (ToneGenPage::readoutTimerId);
    }
    void ticks (int n)
    {
        for (int i = 0; i < n; ++i)
            tick();
    }

    // As the tests use them, index 0 is the colour for in tune, 1 the one for off pitch and for a
    // measured frequency, and 6 the one for idle.
    juce::Colour colour (int index) const { return page->readoutColours[(size_t)index]; }

    // The analysis runs on the calling thread, when a test calls analysePending(). No background
    // thread competes with the values that publish() writes.
    KavoAudio::AudioTuner detector{ KavoAudio::AudioTuner::AnalysisThread::caller };
    KavoAudio::TuningManager* tuning = nullptr;
    juce::uint32 nowMs = 1000000;
};
} // namespace

//==============================================================================
TEST_F (ToneGenReadoutTest, PublishedValuesBecomeTextsAndColours)
{
    // An empty set function leaves the base settings alone. colourIndex applies to the note name
    // and the cents; the frequency has a colour of its own.
    struct Case
    {
        const char* what;
        Heard heard;
        std::function<void (MVConfig&)> set;
        const char *name, *octave, *hz, *cents;
        int colourIndex;
    };
    // The frequency is 440 * 2^((pitch - 69) / 12): 69.3 gives 447.69, shown as 447.7, and 9.0
    // gives 13.75, shown as 13.8. The octave is the note divided by 12, less one, so note 9 falls
    // in octave -1. Note 61 is D flat, of which the name label holds only the letter. In the slow
    // response case the frequency still comes from the normal pitch.
    const Case cases[] = {
        { "in tune", { .pitch = 69.02 }, {}, "A", "4", "440.5 Hz", "  +2", 0 },
        { "sharp beyond the range", { .pitch = 69.3 }, {}, "A", "4", "447.7 Hz", " +30", 1 },
        { "slow response: cents follow the slow pitch",
          { .pitch = 69.0, .slow = 68.8 },
          [] (MVConfig& c) { c.use_slow_response = true; },
          "A",
          "4",
          "440.0 Hz",
          " -20",
          1 },
        { "tenths",
          { .pitch = 61.123 },
          [] (MVConfig& c) { c.show_tenth_cent = true; },
          "D",
          "4",
          "279.2 Hz",
          "+12.3",
          1 },
        { "below A0 the octave goes negative", { .pitch = 9.0 }, {}, "A", "-1", " 13.8 Hz", "  +0", 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto& p = makeTickingPage (TonePlayType::pitchWheel);
        // Clears what the previous case switched on. It must come before the case's own set
        // function, which it would otherwise undo.
        baseSettings();
        if (c.set)
            c.set (config());
        // The first tick of a fresh page: its labels leave their built colours.
        publish (c.heard);
        tick();
        EXPECT_EQ (p.noteNameLabel.getText(), juce::String (c.name));
        EXPECT_EQ (p.octaveNumLabel.getText(), juce::String (c.octave));
        EXPECT_EQ (p.hertzLabel.getText(), juce::String (c.hz));
        EXPECT_EQ (p.centsOffsetLabel.getText(), juce::String (c.cents));
        EXPECT_EQ (colourOf (p.noteNameLabel), colour (c.colourIndex));
        EXPECT_EQ (colourOf (p.centsOffsetLabel), colour (c.colourIndex));
        // The frequency does not take part in the tuning colours: it has colour 1 even in the
        // cases where name and cents show 0.
        EXPECT_EQ (colourOf (p.hertzLabel), colour (1)) << "measuring";
        EXPECT_FALSE (p.pitchTargetView.plainStyle);
        EXPECT_TRUE (p.toneWheel.liveShown);
    }
}

TEST_F (ToneGenReadoutTest, CustomTemperamentShowsTheDistanceFromEqual)
{
    // The first factory temperament that moves E above a C key.
    juce::StringArray names;
    // The loop leaves the temperament it stops at selected in the manager, and that is the one the
    // page then measures against.
    tuning->getTemperaments (names);
    float tempered = 64.0f;
    for (const auto& name : names)
    {
        tuning->setTemperament (name);
        tempered = tuning->applyTemperament (64.0f, 0.0f);
        // 0.05 semitone is 5 cents, far enough from equal temperament that the two cents texts
        // cannot round to the same number.
        if (std::abs (tempered - 64.0f) > 0.05f)
            break;
    }
    // Fails here if the loop ran to its end without finding such a temperament, instead of letting
    // the comparison below pass without showing anything.
    ASSERT_GT (std::abs (tempered - 64.0f), 0.05f);
    config().use_custom_temperament = true;
    // Key note 0 is C, the same key the loop passed to applyTemperament. With another key E could
    // be tempered by a different amount.
    config().key_note = 0.0f;
    auto& p = makeTickingPage (TonePlayType::pitchWheel);
    publish ({ .pitch = (double)tempered });
    tick();
    EXPECT_EQ (p.centsOffsetLabel.getText(), juce::String ("  +0")) << "on the tempered note";
    // The second label measures the same pitch from the untempered E. A tempered 63.86, for
    // example, would give -14 and the text " -14 cET", while the main cents label reads +0.
    const int expected = (int)std::round (100.0 * ((double)tempered - 64.0));
    EXPECT_EQ (p.equalCentsOffsetLabel.getText(), juce::String::formatted ("%+4d cET", expected));
}

TEST_F (ToneGenReadoutTest, InvalidOrSilentInputGoesIdle)
{
    struct Case
    {
        const char* what;
        Heard heard;
    };
    // Apart from silence, each case spoils a single value and keeps the accepted defaults for the
    // rest, so it shows that this one condition is enough to go idle.
    const Case cases[] = {
        { "silence", { .pitch = 0.0, .weight = 0.0, .variance = 0.0, .active = false } },
        { "spread too wide", { .pitch = 69.0, .variance = 20.0 } },
        { "validity at the bound", { .pitch = 69.0, .weight = 1.0 } },
        { "no note in progress", { .pitch = 69.0, .active = false } },
        { "not a number", { .pitch = std::nan ("") } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto& p = makeTickingPage (TonePlayType::pitchWheel);
        // A good note comes first, so the idle state checked below is reached by a change and is
        // not merely how a new page looks.
        publish ({ .pitch = 69.0 });
        tick();
        ASSERT_TRUE (p.toneWheel.liveShown);
        publish (c.heard);
        tick();
        for (auto* l : { &p.noteNameLabel, &p.centsOffsetLabel, &p.hertzLabel, &p.octaveNumLabel })
            EXPECT_EQ (colourOf (*l), colour (6));
        EXPECT_TRUE (p.pitchTargetView.plainStyle);
        EXPECT_TRUE (p.pitchTunerBar.idle);
        EXPECT_FALSE (p.toneWheel.liveShown) << "the wheel's arc goes";
        EXPECT_FALSE (p.readoutInTune);
    }
}

TEST_F (ToneGenReadoutTest, KeyboardShowsTheLiveNoteAndItsDeviationClass)
{
    auto& p = makeTickingPage (TonePlayType::keyboard, 1280, 800);
    auto& keys = p.pianoKeyboard.keyboard;
    const auto limits = config().getTunerThresholds (0, config().getSkillLevel (0));
    struct Case
    {
        double cents;
        int deviation;
    };
    // The offsets are taken from the thresholds in force, so the test holds if those are retuned.
    // One cent past inTuneCents gives class 1 or -1, one cent past nearCents gives -2, and the
    // sign tells sharp from flat.
    for (const auto& c : { Case{ 0.0, 0 }, Case{ (double)limits.inTuneCents + 1.0, 1 },
                           Case{ -(double)limits.nearCents - 1.0, -2 }, Case{ -(double)limits.inTuneCents - 1.0, -1 } })
    {
        publish ({ .pitch = 60.0 + c.cents / 100.0 });
        tick();
        EXPECT_EQ (keys.liveNote, 60);
        EXPECT_EQ (keys.liveDeviation, c.deviation) << c.cents;
        EXPECT_TRUE (keys.showLiveNote);
    }
    publishSilence();
    tick();
    EXPECT_FALSE (keys.showLiveNote);
}

TEST_F (ToneGenReadoutTest, StringPadsLightOnlyTheShownSegment)
{
    // Two segments of unequal sizes: the second starts after the first's two strings.
    auto* t = new KavoAudio::StringTuning();
    t->name = "Test";
    t->notes = { 40, 45, 50, 55, 59, 64 };
    // Pads 0 and 1 form the first segment and pads 2 to 5 the second. The sizes add up to the six
    // notes.
    t->segments = { 2, 4 };
    tuning->stringTunings.clear();
    tuning->stringTunings.emplace_back();
    // The manager's list takes ownership of the raw pointer, so the test must not delete it.
    tuning->stringTunings[0].emplace_back (t);
    config().selected_tuning_group = 0;
    config().selected_tuning_group_item = 0;
    config().skill_mode_string = 1;
    auto& p = makeTickingPage (TonePlayType::stringTuner, 800, 600);
    auto& grid = p.keyStringGrid;
    fillPads (p); // the tuning's six strings
    grid.currentSegment = 0;
    auto styles = [&grid]
    {
        std::vector<int> s;
        for (auto* pad : grid.pads)
            s.push_back ((int)pad->activeStyle);
        return s;
    };

    publish ({ .pitch = 45.0 });
    tick();
    ASSERT_TRUE (p.readoutInTune);
    EXPECT_EQ (styles(), (std::vector<int>{ StyleNone, StyleInTune, StyleNone, StyleNone, StyleNone, StyleNone }));

    // Family 1 is strings and level 1 is the skill_mode_string set above. The string tuner uses
    // these although damp_mode is 0.
    const float thr = config().getTunerThresholds (1, 1).nearCents;
    ASSERT_LT (thr, 60.0f) << "0.6 semitone lies beyond the strings' wide bound";
    // 45.6 lies 60 cents above string 45 and 5.6 semitones above string 40, so pad 1 lights as
    // very sharp, even though the nearest semitone would be 46.
    publish ({ .pitch = 45.6 });
    tick();
    EXPECT_EQ (styles(), (std::vector<int>{ StyleNone, StyleVerySharp, StyleNone, StyleNone, StyleNone, StyleNone }));

    // The second segment: the nearest of its pads lights, the first's stay as they were.
    grid.currentSegment = 1;
    publish ({ .pitch = 55.0 });
    tick();
    EXPECT_EQ (styles(), (std::vector<int>{ StyleNone, StyleVerySharp, StyleNone, StyleInTune, StyleNone, StyleNone }));
    // 58.8 is 20 cents below string 59, so the highlight moves from pad 3 to pad 4. Pad 1 keeps
    // its old style because its segment is not the one shown.
    publish ({ .pitch = 58.8 });
    tick();
    EXPECT_EQ (styles(), (std::vector<int>{ StyleNone, StyleVerySharp, StyleNone, StyleNone, StyleFlat, StyleNone }));

    publishSilence();
    tick();
    // Silence clears the pads of both segments, including pad 1, which the notes of the second
    // segment had left lit.
    EXPECT_EQ (styles(), std::vector<int> (6, StyleNone));
    EXPECT_EQ (p.lastLiveNote, -1);
}

TEST_F (ToneGenReadoutTest, ARealDetectorHearsASteadyToneThenSilence)
{
    constexpr double rate = 48000.0;
    detector.prepareToAnalyse (rate);
    auto& p = makeTickingPage (TonePlayType::pitchWheel);
    double phase = 0.0;
    // The phase lives outside the lambda, so it runs on from block to block without a jump, which
    // the detector could hear as a new onset. A frequency of 0 writes zeros.
    auto play = [&] (double hz, double seconds)
    {
        constexpr int block = 512;
        std::vector<float> in (block), out (block);
        for (long done = 0; done < (long)(seconds * rate); done += block)
        {
            for (auto& v : in)
            {
                v = hz > 0.0 ? 0.3f * (float)std::sin (phase) : 0.0f;
                phase += juce::MathConstants<double>::twoPi * hz / rate;
            }
            const float* ins[] = { in.data() };
            float* outs[] = { out.data() };
            detector.audioDeviceIOCallbackWithContext (ins, 1, outs, 1, block, {});
            // Has to follow each block, since no thread of the detector's own does the analysis
            // here.
            detector.analysePending();
            // Five blocks of 512 samples last about 53 ms, close to the 50 ms by which a tick
            // moves the clock, so audio and page time run nearly in step.
            if ((done / block) % 5 == 0)
                tick();
        }
    };
    play (440.0, 1.5);
    EXPECT_EQ (p.noteNameLabel.getText(), "A");
    EXPECT_EQ (p.octaveNumLabel.getText(), "4");
    EXPECT_EQ (p.hertzLabel.getText(), "440.0 Hz");
    EXPECT_NE (colourOf (p.noteNameLabel), colour (6));
    play (0.0, 3.0);
    EXPECT_EQ (colourOf (p.noteNameLabel), colour (6));
    EXPECT_TRUE (p.pitchTargetView.plainStyle);
}

TEST_F (ToneGenReadoutTest, WithoutADetectorOnlyTheDeadlinesRun)
{
    state().audioTuner = nullptr;
    auto& p = makeTickingPage (TonePlayType::pitchWheel);
    const auto placeholder = p.noteNameLabel.getText();
    const auto placeholderColour = colourOf (p.noteNameLabel);
    ASSERT_GE (bridge->playNoteWithVelocity (60.0f, 0.7f, -1, false, 29, false), 0);

    p.octaveUpButton.setState (juce::Button::buttonDown);
    ticks (14); // 700 ms
    EXPECT_EQ (soundingNotes(), (std::vector<int>{ 60 }));
    // 16 ticks are now 800 ms, past the 750 ms deadline that the first 14, or 700 ms, had not
    // reached.
    ticks (2);
    EXPECT_EQ (soundingNotes(), (std::vector<int>{ 72 })) << "held 750 ms: one octave up";
    // Two more seconds with the button still down: a hold that repeated would have gone on to 84.
    ticks (40);
    EXPECT_EQ (soundingNotes(), (std::vector<int>{ 72 })) << "once";
    p.octaveUpButton.setState (juce::Button::buttonNormal);

    // With no detector the tick leaves the labels just as they were built.
    EXPECT_EQ (p.noteNameLabel.getText(), placeholder);
    EXPECT_EQ (colourOf (p.noteNameLabel), placeholderColour);
}

TEST_F (ToneGenReadoutTest, OctaveHoldReleasedEarlyShiftsNothing)
{
    auto& p = makeTickingPage (TonePlayType::pitchWheel);
    ASSERT_GE (bridge->playNoteWithVelocity (60.0f, 0.7f, -1, false, 29, false), 0);
    bridge->setSustained (true);
    p.octaveDownButton.setState (juce::Button::buttonDown);
    EXPECT_TRUE (p.octHoldLabel.isVisible()) << "the hint shows under sustain";
    // 500 ms, short of the 750 ms a hold needs.
    ticks (10);
    p.octaveDownButton.setState (juce::Button::buttonNormal);
    EXPECT_FALSE (p.octHoldLabel.isVisible());
    // Two seconds after the release, long enough for a deadline that was still armed to fire.
    ticks (40);
    EXPECT_EQ (soundingNotes(), (std::vector<int>{ 60 }));

    bridge->setSustained (false);
    p.octaveDownButton.setState (juce::Button::buttonDown);
    EXPECT_FALSE (p.octHoldLabel.isVisible()) << "no hint without sustain";
    p.octaveDownButton.setState (juce::Button::buttonNormal);
}

TEST_F (ToneGenReadoutTest, PracticeTimeShowsTheTimeLeftOfATimedEvent)
{
    double host = 5000.0;
    bridge->hostClock = [&host] { return host; };
    bridge->sessionStartTime = 1.0e9;
    // With the host clock at 5000, the session has run for 1000 seconds.
    bridge->sessionResumeHostTime = 4000.0;
    bridge->currentStreakDays = 3;
    auto& p = makeTickingPage (TonePlayType::pitchWheel);
    publishSilence();
    tick();
    EXPECT_EQ (p.timeCounterLabel.getText(), ActionBridge::durationToString (1000.0, false, false));
    EXPECT_EQ (p.streakDaysLabel.getText(), "3 d");

    bridge->timedEventStartTime = 1.0e9;
    // The event began 10 seconds before the host clock's 5000. After the 0.3 added below, 10.3
    // seconds have passed and 49.7 of the 60 remain; these replace the session time in the label.
    bridge->timedEventStartHostTime = 4990.0;
    bridge->timedEventTargetSeconds = 60.0;
    host += 0.3;
    tick(); // within half a second of the last refresh
    EXPECT_EQ (p.timeCounterLabel.getText(), ActionBridge::durationToString (1000.0, false, false));
    // Ten ticks move the page's clock by 500 ms while the host clock stands still, so the refresh
    // falls due but the figures stay at 10.3 and 49.7.
    for (int i = 0; i < 10; ++i)
        tick();
    EXPECT_EQ (p.timeCounterLabel.getText(), ActionBridge::durationToString (10.3, false, false) + " (-" +
                                                 ActionBridge::durationToString (49.7, false, false) + ")");
}

TEST_F (ToneGenReadoutTest, TheIntervalChooserClosesWhenTheProgramLeavesTheForeground)
{
    auto& p = makeTickingPage (TonePlayType::pitchWheel);
    p.addToDesktop (0);
    p.setVisible (true);
    p.armIntervalPopup (1, 500);
    // 450 ms of the 500 ms delay; the two ticks after the check bring it to 550 ms and open the
    // box.
    ticks (9);
    EXPECT_EQ (p.activeCallout.getComponent(), nullptr);
    ticks (2);
    auto* box = dynamic_cast<KavoCallOutBox*> (p.activeCallout.getComponent());
    ASSERT_NE (box, nullptr);
    EXPECT_TRUE (box->isDismissedInBackground());
    kittest::runMessageLoop (300);
    EXPECT_NE (p.activeCallout.getComponent(), nullptr) << "stays open in the foreground";
    ForegroundCheck::check = [] { return false; };
    // The box watches the foreground in real time, not by the test clock, so the message loop must
    // really run for it to notice and close.
    kittest::runMessageLoop (600);
    EXPECT_EQ (p.activeCallout.getComponent(), nullptr);
}

TEST_F (ToneGenReadoutTest, AnEngineWithoutDevicesShowsIdleAndTheTimersFollowThePage)
{
    state().audioTuner = nullptr;
    // Must be in place before initAudioEngine(), which builds its device manager through this
    // function.
    bridge->createDeviceManager = [] { return std::make_unique<NoDeviceManager>(); };
    bridge->initAudioEngine();
    ASSERT_NE (state().audioTuner, nullptr);
    ASSERT_NE (state().transportSource, nullptr);

    // Made without makeTickingPage, because here it is becoming visible that must start the timer,
    // not a call to activateStuff().
    auto& p = makePage (TonePlayType::pitchWheel, 800, 1000);
    p.addToDesktop (0);
    p.setVisible (true);
    ASSERT_TRUE (p.isShowing());
    EXPECT_TRUE (p.isTimerRunning (ToneGenPage::readoutTimerId));
    p.timerCallback (ToneGenPage::readoutTimerId);
    EXPECT_TRUE (p.broadcastersRegistered);
    EXPECT_EQ (colourOf (p.noteNameLabel), p.readoutColours[6]);
    EXPECT_TRUE (p.pitchTargetView.plainStyle);

    // A posted suspension stops the timers; a posted resume on a showing page restarts them.
    p.startTimer (ToneGenPage::padRepressTimerId, 2250);
    state().suspended = true;
    state().suspendedBroadcaster.sendChangeMessage();
    // Change messages are delivered asynchronously, so the page hears of the suspension only once
    // the message loop runs.
    kittest::runMessageLoop (50);
    EXPECT_FALSE (p.isTimerRunning (ToneGenPage::readoutTimerId));
    EXPECT_FALSE (p.isTimerRunning (ToneGenPage::padRepressTimerId));
    state().suspended = false;
    state().suspendedBroadcaster.sendChangeMessage();
    kittest::runMessageLoop (50);
    EXPECT_TRUE (p.isTimerRunning (ToneGenPage::readoutTimerId));

    p.setVisible (false);
    EXPECT_FALSE (p.isTimerRunning (ToneGenPage::readoutTimerId));
    p.setVisible (true);
    EXPECT_TRUE (p.isTimerRunning (ToneGenPage::readoutTimerId));

    // Deleted: the broadcasters lose it, so later messages reach nothing (a dangling
    // listener would be called here).
    p.removeFromDesktop();
    page = nullptr;
    for (auto* b : { &state().suspendedBroadcaster, &state().tuningBroadcaster, &state().metronomeBroadcaster })
        b->sendChangeMessage();
    state().transportSource->sendChangeMessage();
    kittest::runMessageLoop (50);
    bridge->stopEngine();
}

TEST_F (ToneGenReadoutTest, AQuietTickAsksForNoRepaint)
{
    for (auto type : { TonePlayType::pitchWheel, TonePlayType::keyboard })
    {
        SCOPED_TRACE ((int)type);
        juce::Component parent;
        parent.setSize (1280, 1000);
        // JUCE drops repaint requests below an invisible parent, so without this the count would
        // stay at 0 and the test would pass for the wrong reason.
        parent.setVisible (true);
        auto* image = new RecordingImage();
        // The parent now owns the image. The raw pointer is good only as long as the parent lives.
        parent.setCachedComponentImage (image);
        auto& p = makeTickingPage (type, 1280, 1000);
        parent.addAndMakeVisible (p);
        publish ({ .pitch = 69.01 });
        // Lets the first ticks make their changes from the built state to the live note, which do
        // repaint.
        ticks (3);
        image->requests = 0;
        const int changes = p.readoutChanges;
        // One second of ticks also crosses the half-second refresh of the practice time, so that
        // too must not repaint while its text stays the same.
        ticks (20);
        EXPECT_EQ (image->requests, 0);
        EXPECT_EQ (p.readoutChanges, changes);
        // A moved pitch does ask.
        publish ({ .pitch = 69.2 });
        tick();
        EXPECT_GT (image->requests, 0);
        // The parent ends with this pass of the loop but the page belongs to the fixture, so it is
        // taken out and deleted while both still exist.
        parent.removeChildComponent (&p);
        page = nullptr;
    }
}
