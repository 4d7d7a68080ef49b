// The tuner-bar mode of the animated beat display: readings of a pitch detector
// whose published values the test sets, turned into the bar's note, offset,
// onset and stability, and the 50 ms feed that runs only in that mode.
#include "engine/AudioTuner.h"
#include "model/TuningManager.h"
#include "pages/metronome/AnimatedDisplayTestSupport.h"
#include "support/gui/KitTestHelpers.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace
{
// Gives the display a detector owned by the fixture, so a test chooses the reading by writing the
// published values and then lets a feed tick carry it to the bar.
class DisplayTunerTest : public displaytest::DisplayTest
{
protected:
    void SetUp() override
    {
        // The base call comes first because it builds the display; the detector is in AppState
        // before the mode change starts the feed.
        DisplayTest::SetUp();
        AppState::getInstance()->audioTuner = &detector;
        display->setDisplayMode (metDisplayTuner, juce::dontSendNotification);
    }

    void TearDown() override
    {
        // The detector is a member of this fixture, so AppState must let go of it before it is
        // destroyed.
        AppState::getInstance()->audioTuner = nullptr;
        AppState::getInstance()->tuningManager = nullptr;
        DisplayTest::TearDown();
    }

    /** A4 10 cents sharp, held for 3.5 s (half the wind family's Medium hold time),
        begun 5 cents sharp, on a steady track. */
    void hearA4()
    {
        // Each set() call takes weight, pitch and variance. Against note 69, pitch 69.1 is 10
        // cents sharp, and the slow track's 68.8 is 20 cents flat, which tells the two apart.
        detector.normalTrack.set (3.0, 69.1, 0.1); // the current pitch and the stability pair in use
        detector.fastTrack.set (5.0, 69.1, 1.0);   // validity and spread
        detector.slowTrack.set (3.0, 68.8, 0.1);
        detector.onsetPitch = 69.05;
        detector.noteActive = true;
        detector.sampleRate = 48000.0;
        // 168000 samples at 48 kHz make 3.5 s; over a hold time of 7 s that gives the stability of
        // 0.5 that FeedCase expects by default.
        detector.noteSamples = (std::int64_t) (3.5 * 48000.0);
        detector.timbre = 2.0f;
    }

    KavoAudio::AudioTuner detector{ KavoAudio::AudioTuner::AnalysisThread::caller };
};

// One row of the table: a change applied on top of hearA4() and the reading expected from it. The
// defaults are hearA4()'s own result, so a row names just the values that differ.
struct FeedCase
{
    const char* what;
    std::function<void (KavoAudio::AudioTuner&, MVConfig&)> change;
    std::optional<int> note; // none: the bar takes no reading
    float cents = 10.0f, onset = 5.0f, stability = 0.5f;
};
} // namespace

// Each row starts from the saved settings, a fresh A4 and a new display, applies its change, fires
// one feed tick and reads the bar.
TEST_F (DisplayTunerTest, ReadingsReachTheBarOnlyWhenValid)
{
    KavoAudio::TuningManager tunings;
    tunings.populateDefaults();
    tunings.setTemperament ("Vallotti");
    const float tempered = tunings.applyTemperament (69.0f, 60.0f);
    // If the temperament left A4 at 69, the custom temperament row would pass even with the
    // temperament ignored.
    ASSERT_NE (tempered, 69.0f);

    auto none = [] (KavoAudio::AudioTuner&, MVConfig&) {};
    const FeedCase cases[] = {
        { "a steady note", none, 69 },
        { "transposed: the written note, the sounding offsets", [] (auto&, auto& c) { c.transpose_note = 2; }, 67 },
        { "movable Do follows the key",
          [] (auto&, auto& c)
          {
              // Key 62 lies two semitones above 60, so 69 is shown as 67.
              c.notation_type = kNotationMoveableDo;
              c.key_note = 62.0f;
          },
          67 },
        { "movable Do in a key above F sharp counts down",
          [] (auto&, auto& c)
          {
              // Key 70 is ten semitones above 60, but counts as two below 72, so 69 goes up to 71
              // rather than down to 59.
              c.notation_type = kNotationMoveableDoAsc;
              c.key_note = 70.0f;
          },
          71 },
        { "slow response shows the smoothed pitch", [] (auto&, auto& c) { c.use_slow_response = true; }, 69, -20.0f },
        { "held past the hold time", [] (auto& t, auto&) { t.noteSamples = 48000 * 20; }, 69, 10.0f, 5.0f, 1.0f },
        { "the strings' Fine level holds longer",
          [] (auto&, auto& c)
          {
              // The same 3.5 s now give 0.35, which means a hold time of 10 s instead of 7 s.
              c.damp_mode = 1;
              c.skill_mode_string = 1;
          },
          69, 10.0f, 5.0f, 0.35f },
        { "the custom temperament's note",
          [&tunings] (auto&, auto& c)
          {
              // The key must be the one passed to applyTemperament above, or the expected cents
              // would not match.
              c.use_custom_temperament = true;
              c.key_note = 60.0f;
              AppState::getInstance()->tuningManager = &tunings;
          },
          69, 100.0f * (69.1f - tempered), 100.0f * (69.05f - tempered) },
        { "no validity", [] (auto& t, auto&) { t.fastTrack.weight = 0.9; }, std::nullopt },
        { "too much spread", [] (auto& t, auto&) { t.fastTrack.variance = 20.0; }, std::nullopt },
        { "no note", [] (auto& t, auto&) { t.noteActive = false; }, std::nullopt },
        { "an unsteady start", [] (auto& t, auto&) { t.normalTrack.variance = 0.45; }, std::nullopt },
        { "the slow mode's stability pair",
          [] (auto& t, auto&)
          {
              // Response mode 0 takes its stability pair from the slow track, so a low weight
              // there blocks the reading although the normal track is still good.
              t.responseMode = 0;
              t.slowTrack.weight = 1.5;
          },
          std::nullopt },
        { "the tuner bar switched off", [] (auto&, auto& c) { c.show_keyboard_tuner = false; }, std::nullopt },
    };

    auto& config = AppState::getInstance()->config;
    const MVConfig saved = config;
    for (const auto& c : cases)
    {
        // The order matters: settings, response mode and A4 are restored first, because earlier
        // rows altered them and hearA4() leaves the response mode alone.
        config = saved;
        detector.responseMode = 1;
        hearA4();
        c.change (detector, config);
        // A new display has a bar without a reading, so a row expecting none cannot be confused by
        // the note of the row before.
        display = std::make_unique<MetronomeAnimatedDisplay>();
        display->setSize (600, 300);
        display->setDisplayMode (metDisplayTuner, juce::dontSendNotification);
        display->timerCallback (MetronomeAnimatedDisplay::tunerTimerId);

        auto& bar = display->tunerBar;
        EXPECT_EQ (bar.shownNote, c.note) << c.what;
        if (c.note.has_value())
        {
            EXPECT_NEAR (bar.offsetCents, c.cents, 1e-3f) << c.what;
            EXPECT_NEAR (bar.onsetCents, c.onset, 1e-3f) << c.what;
            EXPECT_NEAR (bar.stabilityRatio, c.stability, 1e-3f) << c.what;
        }
        // The temperament row pointed AppState at a local object; later rows must not find it
        // there.
        AppState::getInstance()->tuningManager = nullptr;
    }
}

// Checks the timer by its running state and by a real tick from the message loop, then calls the
// callback directly for the idle and no-detector cases.
TEST_F (DisplayTunerTest, FeedRunsOnlyInTheTunerModeAndNeedsADetector)
{
    EXPECT_TRUE (display->isTimerRunning (MetronomeAnimatedDisplay::tunerTimerId));
    hearA4();
    EXPECT_TRUE (kittest::runMessageLoopUntil ([this] { return display->tunerBar.shownNote.has_value(); }));

    display->setDisplayMode (metDisplayWiper, juce::dontSendNotification);
    EXPECT_FALSE (display->isTimerRunning (MetronomeAnimatedDisplay::tunerTimerId));

    // The bar never keeps the idle look here, and nothing is read without a detector.
    display->setDisplayMode (metDisplayTuner, juce::dontSendNotification);
    // With no note sounding, a tick still clears the idle look, so the bar is awake even when it
    // has nothing to show.
    display->tunerBar.setIdle (true);
    detector.noteActive = false;
    display->timerCallback (MetronomeAnimatedDisplay::tunerTimerId);
    EXPECT_FALSE (display->tunerBar.idle);

    AppState::getInstance()->audioTuner = nullptr;
    // Without a detector the tick leaves the bar untouched, which shows as the idle flag staying
    // set.
    display->tunerBar.setIdle (true);
    display->timerCallback (MetronomeAnimatedDisplay::tunerTimerId);
    EXPECT_TRUE (display->tunerBar.idle);
}
