// The tuner page's readout against a pitch detector that never runs: the test
// writes what the detector publishes, moves the page's clock and ticks the page.
#include "TunerOptionTestSupport.h"
#include "engine/AudioRecorder.h"
#include "engine/MvxTransportSource.h"
#include "model/TuningManager.h"
#include "pages/tuner/TunerPage.h"
#include "support/TestEnvironment.h"
#include "support/gui/KitTestHelpers.h"

#include <cmath>
#include <limits>

using namespace tunertest;

namespace
{
const juce::Colour inTune{ TunerOptionViewManager::inTuneColour };
// The expected colours come from the view manager's own constants, so a change of palette there
// does not break these tests.
const juce::Colour idle{ TunerOptionViewManager::idleColour };
const juce::Colour white{ juce::Colours::white };

// findColour falls back to the parent or the look-and-feel when the label has no text colour of
// its own, so this gives the colour the label draws with.
juce::Colour colourOf (const juce::Label& label)
{
    return label.findColour (juce::Label::textColourId);
}

/** What one analysis step publishes. */
struct Heard
{
    // The defaults describe a settled A4. Weight 5 lies above the limits of 1 and 2, and variance
    // 0.01 lies below 20 and 0.44, so publish ({}) gives a note that is both present and stable.
    double pitch = 69.0; // every track's mean and the onset
    double weight = 5.0, variance = 0.01;
    // Zero partials means no note: publish() then also sets the timbre to -1.
    std::int64_t partials = 6;
    float peak = 0.25f;
};

// The fixture holds one page at a time and drives it by direct calls to timerCallback(). A typical
// test sets the configuration, builds a page, publishes values, ticks, then reads the page's
// labels and views.
class TunerReadoutTest : public TunerControlTest
{
protected:
    TunerReadoutTest()
    {
        // The detector and the tuning manager are put in place before makePage(), so the page is
        // built with both present.
        useDetector();
        tuning = new KavoAudio::TuningManager(); // the controller deletes it
        tuning->populateDefaults();
        state().tuningManager = tuning;
        makePage();
    }

    ~TunerReadoutTest() override
    {
        // putOnDesktop() may have given the page a native window, which is taken away before the
        // page is destroyed. The page's clock captures this fixture, so the page goes first, while
        // the clock's members still exist.
        if (page != nullptr && page->isOnDesktop())
            page->removeFromDesktop();
        page = nullptr;
    }

    // Replaces the page with a fresh one on the test's clock. Call it after changing settings the
    // page should start with, and take no reference to the old page or its children across the
    // call.
    TunerPage& makePage (int w = 400, int h = 800)
    {
        // Without this reset make_unique would build the new page while the old one still existed,
        // and two pages would share the same state for a moment.
        page = nullptr;
        page = std::make_unique<TunerPage> (true);
        page->setSize (w, h);
        page->hostClock = [this] { return now(); };
        return *page;
    }

    // Gives the three tracks and the onset the same reading. A test that wants one track to differ
    // sets it after this call, since publishing overwrites it.
    void publish (const Heard& h)
    {
        // The tracks take weight, mean, variance in that order, while Heard starts with the pitch.
        for (auto* track : { &detector.normalTrack, &detector.fastTrack, &detector.slowTrack })
            track->set (h.weight, h.pitch, h.variance);
        detector.onsetPitch = h.pitch;
        detector.partialCount = h.partials;
        detector.peakLevel = h.peak;
        detector.timbre = h.partials != 0 ? 2.0f : -1.0f;
    }
    // Silence leaves the passage and in-tune sample counts and the sample rate as they were, so a
    // test can check that figures outlast the note.
    void publishSilence() { publish ({ .pitch = 0.0, .weight = 0.0, .variance = 0.0, .partials = 0, .peak = 0.0f }); }

    /** The page's clock in host seconds; the test moves it in whole milliseconds. */
    double now() const { return (double)nowMs * 0.001; }

    /** One tick, 50 ms after the last. */
    void tick()
    {
        // The clock moves before the callback, so the page reads a time 50 ms later than now()
        // gave just before the tick. Tests that place a start time in the past add 0.05 for this.
        nowMs += 50;
        page->timerCallback();
    }
    // Twenty ticks make a second, so 80 ticks cover the four seconds before a tip.
    void ticks (int n)
    {
        for (int i = 0; i < n; ++i)
            tick();
    }

    // Reads the page's verdict from the target view, so it tells something only while the target
    // style is in use.
    bool notePresent() const { return !page->optionView.targetView.plainStyle; }
    // The target's ratio is negative while it has no stable pitch to show.
    bool noteStable() const { return page->optionView.targetView.ratio >= 0.0f; }

    // isShowing() needs both visibility and a native window. When setVisible() runs the page has
    // no window yet, so tests that need the effects of being shown call visibilityChanged()
    // themselves after this.
    void putOnDesktop()
    {
        page->setVisible (true);
        page->addToDesktop (0);
    }

    // Not owned here; kept so that tests can switch the temperament.
    KavoAudio::TuningManager* tuning = nullptr;
    std::unique_ptr<TunerPage> page;
    // Whole milliseconds keep deadlines exact, with no rounding built up over many ticks. The
    // start is not zero because the page's deadlines and update times use zero for "not set".
    juce::int64 nowMs = 1000000;
};

/** A page that counts the broadcaster messages that reach it. */
struct CountingPage : TunerPage
{
    CountingPage()
        : TunerPage (true)
    {
    }
    // Overrides the page's own handler, so a message is counted and has no other effect on the
    // page.
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++heard; }
    int heard = 0;
};
} // namespace

//==============================================================================
TEST_F (TunerReadoutTest, NotePresentAndStableThresholds)
{
    // 0.44f widened to double lies slightly below 0.44. A variance of 0.439999999 is therefore
    // already past the bound, and a comparison with the double 0.44 would wrongly call that note
    // stable.
    constexpr double bound = (double)0.44f; // 0.4399999976158142
    struct Case
    {
        const char* what;
        double fastWeight, fastVariance;
        std::int64_t partials;
        // By the rows below, 0 lets the slow track decide stability, while 1 and 2 use the normal
        // track.
        int responseMode;
        double normalWeight, normalVariance, slowWeight, slowVariance;
        // The two verdicts are listed apart, though the view shows stability only for a present
        // note. "Fast weight at 1" is stable but not present, so the target must show no ratio.
        bool present, stable;
    };
    // The rows vary the settled note around its limits, which are strict. Presence needs fast
    // weight above 1, fast variance below 20 and at least one partial. Stability needs weight
    // above 2 and variance below the bound on the deciding track.
    const Case cases[] = {
        { "a settled note", 5, 0.01, 6, 1, 5, 0.01, 5, 0.01, true, true },
        { "fast weight at 1", 1.0, 0.01, 6, 1, 5, 0.01, 5, 0.01, false, true },
        { "fast weight just above 1", 1.0001, 0.01, 6, 1, 5, 0.01, 5, 0.01, true, true },
        { "fast spread at 20", 5, 20.0, 6, 1, 5, 0.01, 5, 0.01, false, true },
        { "fast spread just below 20", 5, 19.99, 6, 1, 5, 0.01, 5, 0.01, true, true },
        { "no partials", 5, 0.01, 0, 1, 5, 0.01, 5, 0.01, false, false },
        { "normal weight at 2", 5, 0.01, 6, 1, 2.0, 0.01, 5, 0.01, true, false },
        { "normal spread below the widened bound", 5, 0.01, 6, 1, 5, bound - 1e-9, 5, 0.01, true, true },
        { "normal spread at the widened bound", 5, 0.01, 6, 1, 5, bound, 5, 0.01, true, false },
        { "between the widened bound and 0.44", 5, 0.01, 6, 1, 5, 0.439999999, 5, 0.01, true, false },
        { "slow response: the slow track decides", 5, 0.01, 6, 0, 5, 3.0, 5, 0.01, true, true },
        { "slow response, slow track spread", 5, 0.01, 6, 0, 5, 0.01, 5, 0.44, true, false },
        { "strings response uses the normal track", 5, 0.01, 6, 2, 5, 3.0, 5, 0.01, true, false },
    };
    for (const auto& c : cases)
    {
        // A new page for each row, so no smoothing or colour from the row before can affect the
        // verdict.
        makePage();
        publish ({ .pitch = 69.1 });
        // These follow publish(), which sets the tracks alike. The mean stays at 69.1 so that
        // weight and variance alone make the difference.
        detector.fastTrack.set (c.fastWeight, 69.1, c.fastVariance);
        detector.normalTrack.set (c.normalWeight, 69.1, c.normalVariance);
        detector.slowTrack.set (c.slowWeight, 69.1, c.slowVariance);
        detector.partialCount = c.partials;
        detector.responseMode = c.responseMode;
        tick();
        EXPECT_EQ (notePresent(), c.present) << c.what;
        // A stable note reaches the target display (shown only while present).
        EXPECT_EQ (noteStable(), c.present && c.stable) << c.what;
        // The note is 10 cents sharp, so a present one is expected in white and not in the in-tune
        // colour.
        EXPECT_EQ (colourOf (page->noteNameLabel), c.present ? white : idle) << c.what;
    }
}

TEST_F (TunerReadoutTest, CentsFrequencyAndNoteTexts)
{
    struct Case
    {
        const char* what;
        double pitch;
        bool tenths;
        int notation;
        float key;
        int transpose;
        const char* cents;
        const char* hertz;
        // The nearest note, less the transposition or the movable-Do offset. 62 transposed by 2
        // gives 60. Key 9 wraps to -3, so 72 becomes 75; key 66 gives 6, so 72 becomes 66; key 7
        // wraps to -5, so 72 becomes 77.
        int shownNote; // named and numbered
    };
    // The texts are padded on the left to keep their width, hence the leading spaces. Cents are
    // measured from the nearest note: 59.88 is 12 below 60, but 59.4 is 40 above 59. The frequency
    // stays that of the sounding pitch: with a transposition of 2, pitch 62 is named 60 yet reads
    // 293.7 Hz.
    const Case cases[] = {
        { "A4", 69.0, true, kNotationEnglish, 60, 0, " +0.0", "440.0 Hz", 69 },
        { "19.6 cents sharp", 69.196, true, kNotationEnglish, 60, 0, "+19.6", "445.0 Hz", 69 },
        { "19.6 cents sharp, whole cents", 69.196, false, kNotationEnglish, 60, 0, " +20", "445.0 Hz", 69 },
        { "12 cents flat", 59.88, true, kNotationEnglish, 60, 0, "-12.0", "259.8 Hz", 60 },
        { "12 cents flat, whole cents", 59.88, false, kNotationEnglish, 60, 0, " -12", "259.8 Hz", 60 },
        { "a low string", 28.0, true, kNotationEnglish, 60, 0, " +0.0", " 41.2 Hz", 28 },
        { "transposed by a tone: the written note", 62.0, true, kNotationEnglish, 60, 2, " +0.0", "293.7 Hz", 60 },
        // The movable-Do names take the key as their offset (9: A gives -3) and
        // ignore the transposition.
        { "movable Do (Asc) in A", 72.0, true, kNotationMoveableDoAsc, 9, 5, " +0.0", "523.3 Hz", 75 },
        { "movable Do in F#: offset 6", 72.0, true, kNotationMoveableDo, 66, 0, " +0.0", "523.3 Hz", 66 },
        { "movable Do in G: offset -5", 72.0, true, kNotationMoveableDoDesc, 7, 0, " +0.0", "523.3 Hz", 77 },
        { "octave below C4", 59.4, true, kNotationEnglish, 60, 0, "+40.0", "252.7 Hz", 59 },
    };
    for (const auto& c : cases)
    {
        // The settings go in before the page is built, so the page starts with them.
        config().show_tenth_cent = c.tenths;
        useNotation ((NotationType)c.notation);
        config().key_note = c.key;
        config().transpose_note = c.transpose;
        makePage();
        publish ({ .pitch = c.pitch });
        tick();
        // The same cents text appears twice, on the page itself and in the option view, and both
        // must agree.
        EXPECT_EQ (page->centsOffsetLabel.getText(), c.cents) << c.what;
        EXPECT_EQ (page->optionView.centsOffsetLabel.getText(), c.cents) << c.what;
        EXPECT_EQ (page->hertzLabel.getText(), c.hertz) << c.what;
        const auto notation = (NotationType)c.notation;
        // The expected name comes from the tuning manager too, so this checks which note and
        // notation the page asks for. The spelling itself is checked after the loop.
        EXPECT_EQ (page->noteNameLabel.getText(),
                   KavoAudio::TuningManager::getNoteNameOnly (c.shownNote, false, notation, kAccidentalsOwn, false))
            << c.what;
        EXPECT_EQ (page->sharpFlatLabel.getText(), KavoAudio::TuningManager::getAccidental (c.shownNote)) << c.what;
        // MIDI octaves run from C: 60 / 12 - 1 gives 4, while 59 gives 3.
        EXPECT_EQ (page->octaveNumLabel.getText(), juce::String (c.shownNote / 12 - 1)) << c.what;
    }
    // The name itself: English spells the black keys its own way.
    useNotation (kNotationEnglish);
    config().key_note = 60;
    config().transpose_note = 0;
    makePage();
    publish ({ .pitch = 70.0 });
    tick();
    // The literal is split after the flat sign because 4 is a hexadecimal digit: joined up, the
    // compiler would read it as part of the last escape.
    EXPECT_EQ (page->noteNameLabel.getText() + page->sharpFlatLabel.getText() + page->octaveNumLabel.getText(),
               juce::String::fromUTF8 ("B\xe2\x99\xad"
                                       "4"));
}

TEST_F (TunerReadoutTest, TemperedCentsInTargetEqualTemperedInBarAndNone)
{
    // Just intonation in C: its E lies 13.7 cents below the equal-tempered one. A
    // just major third above C4 is in tune with the temperament.
    config().use_custom_temperament = true;
    config().key_note = 0;
    tuning->setTemperament ("Just / Pure");
    // A just major third, 5:4, is 386.31 cents against 400 in equal temperament, so it lies
    // 0.13686 of a semitone lower.
    const double justE = 64.0 - 0.13686;

    struct Case
    {
        const char* what;
        int style;
        bool slowResponse;
        // The main label: tempered cents in the target, equal-tempered cents in the other two
        // styles.
        const char* cents;
        // The second label stays equal-tempered in every row. With slow response it reads the slow
        // track while the main label keeps to the normal one.
        const char* cet;
    };
    const Case cases[] = {
        { "target: tempered cents", tunerStyleTarget, false, " +0.0", "-13.7 cET" },
        { "bar: equal-tempered", tunerStyleBar, false, "-13.7", "-13.7 cET" },
        { "none: equal-tempered", tunerStyleNone, false, "-13.7", "-13.7 cET" },
        { "bar, slow response: the slow track's", tunerStyleBar, true, "-13.7", "-10.0 cET" },
        { "none, slow response", tunerStyleNone, true, "-13.7", "-10.0 cET" },
    };
    for (const auto& c : cases)
    {
        config().tuner_page_tuner_style = c.style;
        config().use_slow_response = c.slowResponse;
        makePage();
        publish ({ .pitch = justE });
        // The slow track alone is set to 63.9, which is 10.0 cents below E. A text of -10.0
        // therefore shows that this track was read, and -13.7 that it was not.
        detector.slowTrack.set (5.0, 63.9, 0.01);
        tick();
        EXPECT_EQ (page->centsOffsetLabel.getText(), c.cents) << c.what;
        EXPECT_EQ (page->equalCentsOffsetLabel.getText(), c.cet) << c.what;
    }
}

TEST_F (TunerReadoutTest, InTuneColouringByStyleFamilyAndLevel)
{
    struct Case
    {
        const char* what;
        // Levels 0, 1 and 2 stand for Medium, Fine and Ultra-Fine.
        int style, family, level;
        double centsOff;
        bool inTune;
    };
    const Case cases[] = {
        // Voice at Medium allows 33 cents in the target, but the bar always judges
        // by the wind table at the wind level (5.5 cents at Medium).
        { "voice, target, 30 flat", tunerStyleTarget, MVConfig::voice, 0, -30.0, true },
        { "voice, bar, 30 flat", tunerStyleBar, MVConfig::voice, 0, -30.0, false },
        { "voice, bar, 5 flat", tunerStyleBar, MVConfig::voice, 0, -5.0, true },
        { "wind Fine, 0.3 sharp", tunerStyleTarget, MVConfig::wind, 1, 0.3, true },
        { "wind Fine, 3.6 sharp", tunerStyleTarget, MVConfig::wind, 1, 3.6, false },
        { "strings Ultra-Fine, 0.9 flat", tunerStyleTarget, MVConfig::strings, 2, -0.9, true },
    };
    for (const auto& c : cases)
    {
        config().tuner_page_tuner_style = c.style;
        config().damp_mode = c.family;
        // The families keep separate level settings. Setting the three alike makes the row's level
        // apply whichever one the page reads.
        config().skill_mode = config().skill_mode_string = config().skill_mode_voice = c.level;
        makePage();
        // Cents become semitones: 30 flat is 68.7, which still rounds to note 69.
        publish ({ .pitch = 69.0 + c.centsOff / 100.0 });
        tick();
        // The four labels of the readout change colour together.
        for (auto* label :
             { &page->noteNameLabel, &page->centsOffsetLabel, &page->sharpFlatLabel, &page->octaveNumLabel })
            EXPECT_EQ (colourOf (*label), c.inTune ? inTune : white) << c.what << ", " << label->getName();
        EXPECT_EQ (page->inTuneColoured, c.inTune) << c.what;
    }

    // In tune within the smile limit (2.05 at wind Fine), the target's small cents go.
    config().tuner_page_tuner_style = tunerStyleTarget;
    config().damp_mode = MVConfig::wind;
    config().skill_mode = 1;
    makePage();
    // This is 10 cents sharp, between the smile limit of 2.05 and the thinking limit of 20, so the
    // small cents show. The next reading, 0.3 cents, falls inside the smile limit and hides them.
    // The page is kept throughout, so both directions of the change are covered.
    publish ({ .pitch = 69.1 });
    tick();
    EXPECT_TRUE (page->optionView.centsOffsetLabel.isVisible());
    publish ({ .pitch = 69.003 });
    tick();
    EXPECT_FALSE (page->optionView.centsOffsetLabel.isVisible());
    // Out of tune again they return, unless the note is beyond the thinking limit (20).
    publish ({ .pitch = 69.1 });
    tick();
    EXPECT_TRUE (page->optionView.centsOffsetLabel.isVisible());
    // 30 cents is past the thinking limit of 20, so the small cents go again.
    publish ({ .pitch = 69.3 });
    tick();
    EXPECT_FALSE (page->optionView.centsOffsetLabel.isVisible());
}

TEST_F (TunerReadoutTest, LevelTextOffsetsAndFloor)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float peak;
        bool autoGain;
        const char* text;
    };
    // The level is 114 + 20 log10 (peak), less 7 with auto gain: a peak of 0.1 gives 114 - 20 =
    // 94. The logarithm stops at -100 dB, so 1e-7, which would be -140, reads 14. Negative,
    // infinite and NaN peaks get the same floor.
    const Case cases[] = {
        { 1.0f, false, "114 dB" }, { 0.1f, false, "94 dB" }, { 1.0f, true, "107 dB" },
        { 0.0f, false, "14 dB" },  { 0.0f, true, "7 dB" },   { 1e-7f, false, "14 dB" },
        { -0.5f, false, "14 dB" }, { nan, false, "14 dB" },  { inf, false, "14 dB" },
    };
    for (const auto& c : cases)
    {
        config().allow_autogain_newer = c.autoGain;
        publishSilence();
        // Set after publishSilence(), which writes a peak of zero. The level is shown even though
        // there is no note.
        detector.peakLevel = c.peak;
        tick();
        EXPECT_EQ (page->optionView.levelLabel.getText(), c.text) << c.peak << (c.autoGain ? " auto gain" : "");
    }
}

TEST_F (TunerReadoutTest, StatisticsBarCrossesAtEightTenthsOfASecond)
{
    // These references hold because this test keeps one page from start to end; its steps build on
    // each other.
    auto& bar = page->statsBar;
    auto& total = page->totalDurationLabel;
    auto& tap = page->tapStatsLabel;
    auto expectAlphas = [&] (float barAlpha, float totalAlpha, float tapAlpha, const char* when)
    {
        // JUCE keeps a component's alpha in a byte, so the value read back differs slightly from
        // the one set.
        EXPECT_NEAR (bar.getAlpha(), barAlpha, 0.01f) << when;
        EXPECT_NEAR (total.getAlpha(), totalAlpha, 0.01f) << when;
        EXPECT_NEAR (tap.getAlpha(), tapAlpha, 0.01f) << when;
    };
    detector.passageInTuneRatio = 0.5f;
    detector.passageNearRatio = 0.3f;
    detector.passageFarRatio = 0.2f;

    publish ({});
    // 38400 samples are exactly 0.8 s, which is not enough: the passage has to be longer.
    detector.passageSamples = (std::int64_t) (0.8 * 48000); // not yet beyond 0.8 s
    tick();
    expectAlphas (0.4f, 0.0f, 0.8f, "0.8 s: as built");

    // 40800 samples cross the limit. The duration text rounds 0.85 to one second and pads it to
    // two places.
    detector.passageSamples = (std::int64_t) (0.85 * 48000);
    tick();
    expectAlphas (0.9f, 1.0f, 0.0f, "0.85 s");
    EXPECT_TRUE (bar.showPercent);
    EXPECT_EQ (total.getText(), " 1 sec");
    EXPECT_FLOAT_EQ (bar.inTuneRatio, 0.5f);
    EXPECT_FLOAT_EQ (bar.farRatio, 0.2f);

    // The note ends: the figures stay, dimmed.
    publishSilence();
    // The passage length is still 0.85 s here, so it is the missing note alone that dims the
    // figures.
    tick();
    expectAlphas (0.5f, 0.5f, 0.0f, "no note");

    // A new passage: the invitation returns until it is long enough.
    publish ({});
    // Falling back below 0.8 s hides the total and brings the invitation back. The bar goes to 0.6
    // and not to the 0.4 it was built with.
    detector.passageSamples = (std::int64_t) (0.3 * 48000);
    tick();
    expectAlphas (0.6f, 0.0f, 0.8f, "new passage");
    EXPECT_FALSE (bar.showPercent);
    detector.passageSamples = (std::int64_t) (12.4 * 48000);
    tick();
    expectAlphas (0.9f, 1.0f, 0.0f, "12.4 s");
    EXPECT_EQ (total.getText(), "12 sec");

    // Without a sample rate there is no duration to show, and the figures stay.
    detector.sampleRate = 0.0;
    // With a valid rate this short passage would bring the invitation back, so unchanged figures
    // show that the tick passed over them.
    detector.passageSamples = (std::int64_t) (0.3 * 48000);
    tick();
    expectAlphas (0.9f, 1.0f, 0.0f, "no sample rate");
    EXPECT_EQ (total.getText(), "12 sec");
    // The rate is valid again and the passage still 0.3 s, so the next tick would change the
    // alphas if the statistics were not switched off.
    detector.sampleRate = 48000.0;

    // Switched off, the bar is left alone.
    config().show_percent_intune = false;
    tick();
    expectAlphas (0.9f, 1.0f, 0.0f, "statistics off");
}

TEST_F (TunerReadoutTest, BurstOnEveryTickOnceHeldInTuneLongEnough)
{
    // Medium holds for 7 s: the burst starts at 7.7 s in tune and repeats on every
    // tick while the note stays.
    struct Case
    {
        const char* what;
        double inTuneSeconds;
        double sampleRate;
        bool surprise;
        bool bursts;
    };
    // The 44.1 kHz row holds 343980 samples, fewer than the 369600 of the 7.7 s row at 48 kHz. It
    // bursts all the same, so seconds decide and not the raw count.
    const Case cases[] = {
        { "7.6 s", 7.6, 48000.0, true, false },
        { "7.7 s", 7.7, 48000.0, true, true },
        { "7.7 s, surprise off", 7.7, 48000.0, false, false },
        { "no sample rate", 7.7, 0.0, true, false },
        { "at 44.1 kHz", 7.8, 44100.0, true, true },
    };
    for (const auto& c : cases)
    {
        config().show_smile_surprise = c.surprise;
        makePage();
        publish ({});
        detector.sampleRate = c.sampleRate;
        // Rounding up keeps a product that falls just short of a whole number from losing a
        // sample. The row without a rate gets the count for 48 kHz, enough to burst, so the
        // missing rate alone prevents it.
        detector.inTuneNoteSamples =
            (std::int64_t)std::ceil (c.inTuneSeconds * (c.sampleRate > 0 ? c.sampleRate : 48000));
        tick();
        // The page is new, so its burst starts empty. Growth between the first and second tick
        // then shows that particles are added again on the second tick.
        const auto afterOne = page->burst.particles.size();
        tick();
        EXPECT_EQ (afterOne > 0, c.bursts) << c.what;
        if (c.bursts)
        {
            EXPECT_GT (page->burst.particles.size(), afterOne) << c.what;
            // By now the hold is complete, and both the target and the face must show it full.
            EXPECT_FLOAT_EQ (page->optionView.targetView.holdAmount, 1.0f) << c.what;
            EXPECT_FLOAT_EQ (page->face.holdAmount, 1.0f) << c.what;
        }
    }
    detector.sampleRate = 48000.0;
}

TEST_F (TunerReadoutTest, ValuesThatAreNotNumbersGiveNoNote)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* what;
        int style, family;
        // Spoils one published value between two ticks, after the page has already shown a good
        // note.
        std::function<void (KavoAudio::AudioTuner&)> spoil;
    };
    const Case cases[] = {
        { "normal mean NaN", tunerStyleTarget, MVConfig::wind, [=] (auto& d) { d.normalTrack.mean = nan; } },
        { "fast mean infinite, strings", tunerStyleTarget, MVConfig::strings,
          [=] (auto& d) { d.fastTrack.mean = inf; } },
        { "slow mean NaN, voice", tunerStyleTarget, MVConfig::voice, [=] (auto& d) { d.slowTrack.mean = nan; } },
        { "onset NaN", tunerStyleTarget, MVConfig::wind, [=] (auto& d) { d.onsetPitch = nan; } },
        { "fast weight NaN", tunerStyleTarget, MVConfig::wind, [=] (auto& d) { d.fastTrack.weight = nan; } },
        { "bar, normal mean -infinite", tunerStyleBar, MVConfig::wind, [=] (auto& d) { d.normalTrack.mean = -inf; } },
        { "none, normal mean NaN", tunerStyleNone, MVConfig::wind, [=] (auto& d) { d.normalTrack.mean = nan; } },
        { "bar, slow mean NaN with slow response", tunerStyleBar, MVConfig::wind,
          [=] (auto& d)
          {
              // Slow response goes on together with the bad value, so the first tick still ran
              // without it. The loop switches it off again for the next row.
              AppState::getInstance()->config.use_slow_response = true;
              d.slowTrack.mean = nan;
          } },
    };
    for (const auto& c : cases)
    {
        config().tuner_page_tuner_style = c.style;
        config().damp_mode = c.family;
        config().use_slow_response = false;
        config().use_custom_temperament = true;
        makePage();
        publish ({ .pitch = 69.2 });
        tick();
        // Kept for comparison: the bad value must grey the readout but leave the last good texts,
        // with no "nan" or "inf" written.
        const auto name = page->noteNameLabel.getText(), cents = page->centsOffsetLabel.getText();
        EXPECT_EQ (colourOf (page->noteNameLabel), white) << c.what;

        c.spoil (detector);
        tick();
        EXPECT_EQ (colourOf (page->noteNameLabel), idle) << c.what;
        EXPECT_EQ (page->noteNameLabel.getText(), name) << c.what;
        EXPECT_EQ (page->centsOffsetLabel.getText(), cents) << c.what;
        // Each of these two checks applies to its own style and passes for the others. For the
        // style without a view the label colour above is the evidence.
        EXPECT_TRUE (page->optionView.targetView.plainStyle || c.style != tunerStyleTarget) << c.what;
        EXPECT_TRUE (page->optionView.tunerBar.idle || c.style != tunerStyleBar) << c.what;
    }
}

TEST_F (TunerReadoutTest, SteadyTicksChangeNoColourAlphaOrVisibility)
{
    // Guards against needless work in the 50 ms timer: unchanged input must cause no new look and
    // no repaint.
    for (int style : { tunerStyleTarget, tunerStyleBar, tunerStyleNone })
    {
        config().tuner_page_tuner_style = style;
        makePage();
        const auto what = "style " + std::to_string (style);
        // One reading is 30 cents sharp and the other 1 cent, which covers a note far from its
        // target and one close to it.
        for (const Heard& heard : { Heard{ .pitch = 69.3 }, Heard{ .pitch = 69.01 } })
        {
            publish (heard);
            // The first ticks may change the look, so the counters are read after them. The 40
            // ticks that follow, two seconds, must add nothing.
            ticks (2);
            const int changes = page->lookChanges;
            const int targetRepaints = page->optionView.targetView.getRepaintCount();
            const int barRepaints = page->optionView.tunerBar.getRepaintCount();
            const auto wheelTransform = page->optionView.spotlightMask.getTransform();
            ticks (40);
            EXPECT_EQ (page->lookChanges, changes) << what << ", pitch " << heard.pitch;
            EXPECT_EQ (page->optionView.targetView.getRepaintCount(), targetRepaints) << what;
            EXPECT_EQ (page->optionView.tunerBar.getRepaintCount(), barRepaints) << what;
            EXPECT_EQ (page->optionView.spotlightMask.getTransform(), wheelTransform) << what;
        }
        // Silence is as quiet, after its first tick.
        publishSilence();
        // Going from note to silence changes the look once, so the baseline is taken after that
        // tick.
        tick();
        const int changes = page->lookChanges;
        ticks (40);
        EXPECT_EQ (page->lookChanges, changes) << what << ", silence";
    }
}

TEST_F (TunerReadoutTest, PitchWheelTurnsWithTheNote)
{
    // 30 degrees a semitone, C at the top; a temperament turns it by its offsets
    // against the wheel's key.
    struct Case
    {
        double pitch;
        bool temperament;
        double degrees;
    };
    // 62 is two semitones above C, giving 60 degrees, and 69.5 gives 9.5 * 30 = 285. The just E
    // would stand at about 115.9 degrees, but the temperament's offset brings it to 120.
    for (const auto& c : { Case{ 62.0, false, 60.0 }, Case{ 69.5, false, 285.0 }, Case{ 64.0 - 0.13686, true, 120.0 } })
    {
        config().use_custom_temperament = c.temperament;
        config().key_note = 0;
        // The temperament is chosen in every row; whether it applies depends on the flag above.
        tuning->setTemperament ("Just / Pure");
        makePage();
        publish ({ .pitch = c.pitch });
        tick();
        const auto t = page->optionView.spotlightMask.getTransform();
        // mat10 and mat00 hold the sine and cosine of the turn. atan2 gives -180 to 180, so 285
        // degrees arrives as -75 and is brought back into 0 to 360.
        const double degrees =
            std::fmod (juce::radiansToDegrees (std::atan2 ((double)t.mat10, (double)t.mat00)) + 360.0, 360.0);
        EXPECT_NEAR (degrees, c.degrees, 0.05) << c.pitch;
        // About the mask's centre.
        const auto centre = page->optionView.spotlightMask.getBounds().toFloat().getCentre();
        // A rotation leaves its pivot where it was, so the centre must map onto itself.
        EXPECT_NEAR (centre.transformedBy (t).getDistanceFrom (centre), 0.0f, 0.01f);
        // The stored pitch carries no temperament offset: in the tempered row it is still
        // 63.86314.
        EXPECT_NEAR (page->lastRelativePitch, (float)c.pitch, 1e-4f);
    }
}

TEST_F (TunerReadoutTest, TheStyleChosenTakesEffectOnTheNextTick)
{
    config().tuner_page_tuner_style = tunerStyleTarget;
    makePage();
    publish ({ .pitch = 64.0 });
    config().tuner_page_tuner_style = tunerStyleBar;

    // This tick still runs the target's work, then takes the new style.
    tick();
    // The bar has not been given a note yet, although it is already the visible view when this
    // tick ends.
    EXPECT_FALSE (page->optionView.tunerBar.shownNote.has_value());
    EXPECT_EQ (page->currentTunerStyle, tunerStyleBar);
    EXPECT_TRUE (page->optionView.tunerBar.isVisible());
    EXPECT_FALSE (page->optionView.targetView.isVisible());
    tick();
    EXPECT_EQ (page->optionView.tunerBar.shownNote, 64);
    EXPECT_FALSE (page->optionView.tunerBar.idle);

    // An unknown style runs nothing.
    config().tuner_page_tuner_style = 7;
    // This tick still runs the bar's work and then takes style 7. The new pitch is published after
    // it, so a changed name could come only from work done under the unknown style.
    tick();
    publish ({ .pitch = 66.0 });
    const auto name = page->noteNameLabel.getText();
    tick();
    EXPECT_EQ (page->noteNameLabel.getText(), name);
}

TEST_F (TunerReadoutTest, TipsDueFourSecondsAfterShowingModeTipFirst)
{
    putOnDesktop();
    // Showing arms the first tip at the present time plus 4000 ms.
    page->visibilityChanged();
    EXPECT_TRUE (page->isTimerRunning());

    // The clock is moved by hand and the callback called directly, because tick() would add 50 ms
    // and miss the edge: 3999 ms is too early and 4000 is due.
    nowMs += 3999;
    page->timerCallback();
    EXPECT_TRUE (services->popTips.empty());
    nowMs += 1;
    page->timerCallback();
    ASSERT_EQ (services->popTips.size(), 1u);
    EXPECT_TRUE (services->popTips[0].text.startsWith ("This button allows for selection of the instrument mode"));
    EXPECT_EQ (services->popTips[0].durationMs, 20000);
    EXPECT_EQ (services->popTips[0].width, 100);
    EXPECT_EQ (services->popTips[0].anchor, &page->modeButton);
    EXPECT_TRUE (config().shown_mode_tip);
    // Zero marks a deadline as not armed.
    EXPECT_EQ (page->modeTipDue, 0u);

    // The next showing arms the other tip.
    page->visibilityChanged();
    EXPECT_EQ (page->modeTipDue, 0u);
    // 79 ticks are 3950 ms; the next one reaches 4000 and shows the tip.
    ticks (79);
    EXPECT_EQ (services->popTips.size(), 1u);
    tick();
    ASSERT_EQ (services->popTips.size(), 2u);
    EXPECT_EQ (services->popTips[1].text, "Switch between the string tuner and target tuner with this button.");
    EXPECT_EQ (services->popTips[1].durationMs, 10000);
    EXPECT_EQ (services->popTips[1].anchor, &page->tunermode);
    EXPECT_TRUE (config().shown_tunertype_tooltip);

    // Both shown: nothing more is armed.
    page->visibilityChanged();
    EXPECT_EQ (page->modeTipDue, 0u);
    EXPECT_EQ (page->tunerTypeTipDue, 0u);
}

TEST_F (TunerReadoutTest, TipDeadlinePassingWhileAwayIsDropped)
{
    putOnDesktop();
    page->visibilityChanged();
    page->removeFromDesktop();
    EXPECT_FALSE (page->isShowing());
    // The deadline passes while the page has no window. The tick clears it without showing the tip
    // or marking it as shown.
    nowMs += 5000;
    page->timerCallback();
    EXPECT_TRUE (services->popTips.empty());
    EXPECT_EQ (page->modeTipDue, 0u);
    EXPECT_FALSE (config().shown_mode_tip); // still to be shown some day
}

TEST_F (TunerReadoutTest, WithoutADetectorOnlyTheStyleAndTipsAreKept)
{
    state().audioTuner = nullptr;
    putOnDesktop();
    page->visibilityChanged();
    config().tuner_page_tuner_style = tunerStyleBar;
    for (int style : { tunerStyleBar, tunerStyleNone, tunerStyleTarget })
    {
        config().tuner_page_tuner_style = style;
        // A tick takes the new style at its end, after the work of the old one. The second tick
        // therefore runs in the new style, here without a detector.
        ticks (2);
        EXPECT_EQ (page->currentTunerStyle, style);
    }
    // The labels keep what they were built with.
    EXPECT_EQ (page->noteNameLabel.getText(), "C");
    EXPECT_EQ (page->centsOffsetLabel.getText(), "-47.1");
    EXPECT_EQ (page->hertzLabel.getText(), "254.6 Hz");
    EXPECT_EQ (page->optionView.levelLabel.getText(), "-60.0 dB");
    EXPECT_FALSE (page->listenersRegistered);
    // With the six ticks of the loop this makes 4300 ms, enough for the first tip. The second
    // waits for another showing.
    ticks (80);
    EXPECT_EQ (services->popTips.size(), 1u);
}

TEST_F (TunerReadoutTest, TheReadoutBeforeTheFirstNoteNamesAFrequencyThatFitsItsNote)
{
    // The page shows its built texts until a note is heard: silence leaves them.
    putOnDesktop();
    page->visibilityChanged();
    publishSilence();
    ticks (3);
    // The position in this list is the pitch class, counted from C. A name that is not in it gives
    // -1, and the assertion stops the test before a wrong note number is worked out.
    const juce::StringArray names{ "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    const int pitchClass = names.indexOf (page->noteNameLabel.getText() + page->sharpFlatLabel.getText());
    ASSERT_GE (pitchClass, 0) << page->noteNameLabel.getText();
    // Octave 4 starts at note 60: 12 * (4 + 1) + 0 for C.
    const int midiNote = 12 * (page->octaveNumLabel.getText().getIntValue() + 1) + pitchClass;
    const double cents = page->centsOffsetLabel.getText().getDoubleValue();
    // Equal temperament from A4 = 440 Hz. C4 less 47.1 cents gives 254.6 Hz, which is what the
    // built texts say.
    const double hz = 440.0 * std::pow (2.0, (midiNote - 69 + cents / 100.0) / 12.0);
    EXPECT_NEAR (page->hertzLabel.getText().getDoubleValue(), hz, 0.05) << page->hertzLabel.getText();
}

TEST_F (TunerReadoutTest, JoinsTheBroadcastersOnTheFirstTickAfterTheTransportExists)
{
    auto& s = state();
    // The fixture's own page goes first, so the counting page is the one left to tick and to
    // listen.
    page = nullptr;
    auto counting = std::make_unique<CountingPage>();
    counting->hostClock = [this] { return now(); };
    publish ({});
    // Posts one message from every broadcaster that exists: four before the engine starts, six
    // after.
    auto postAll = [&]
    {
        s.tuningBroadcaster.sendChangeMessage();
        s.metronomeBroadcaster.sendChangeMessage();
        s.suspendedBroadcaster.sendChangeMessage();
        bridge->tunerPageStyleBroadcaster.sendChangeMessage();
        if (s.transportSource != nullptr)
            s.transportSource->sendChangeMessage();
        if (s.audioRecorder != nullptr)
            s.audioRecorder->sendChangeMessage();
        // Change messages are delivered asynchronously, so the message loop has to run before the
        // count is read.
        kittest::runMessageLoop (30);
    };

    // Without a transport the page joins none of the broadcasters, not even the four that already
    // exist.
    counting->timerCallback();
    postAll();
    EXPECT_EQ (counting->heard, 0);
    EXPECT_FALSE (counting->listenersRegistered);

    // The engine starts: from the next tick on the page hears them all.
    s.transportSource = new MvxTransportSource();
    s.audioRecorder = new AudioRecorder();
    postAll();
    // Creating the objects is not enough: registration happens in the tick.
    EXPECT_EQ (counting->heard, 0);
    counting->timerCallback();
    EXPECT_TRUE (counting->listenersRegistered);
    postAll();
    EXPECT_EQ (counting->heard, 6);
    // Once only.
    counting->timerCallback();
    postAll();
    // Another six on top of the first six: the second tick did not make any message arrive twice.
    EXPECT_EQ (counting->heard, 12);
    // The page goes while the broadcasters it listens to still exist.
    counting = nullptr;
}

TEST_F (TunerReadoutTest, ShowingStartsTheReadoutWithTheFamilysSettings)
{
    config().damp_mode = MVConfig::voice;
    config().skill_mode_voice = 2;
    // Starts at another value, so the 0 expected below can come only from showing the page.
    detector.responseMode = 1;
    putOnDesktop();
    page->visibilityChanged();
    EXPECT_TRUE (page->isTimerRunning());
    EXPECT_EQ (page->getTimerInterval(), 50);
    EXPECT_EQ (detector.responseMode.get(), 0); // the voice family drives the slow track
    EXPECT_EQ (page->face.skillMode, 2);
    EXPECT_FLOAT_EQ (page->face.smileRangeCents[2], 9.0f);

    // Suspension stops it, resumption starts it again.
    page->pitchref.setToggleState (true, juce::dontSendNotification);
    // The flag is set before the callback, which reads it. Calling the callback directly, with the
    // broadcaster it is to recognise, avoids waiting for the message loop.
    state().suspended = true;
    page->changeListenerCallback (&state().suspendedBroadcaster);
    EXPECT_FALSE (page->isTimerRunning());
    EXPECT_FALSE (page->pitchref.getToggleState()); // mic tracking ends with the readout
    state().suspended = false;
    page->changeListenerCallback (&state().suspendedBroadcaster);
    EXPECT_TRUE (page->isTimerRunning());

    // Hidden, it stops.
    page->setVisible (false);
    EXPECT_FALSE (page->isTimerRunning());
}

TEST_F (TunerReadoutTest, PracticeTimerTexts)
{
    config().show_time_streaks = true;
    bridge->currentStreakDays = 3;
    struct Case
    {
        const char* what;
        // Seconds gone by at the moment of the tick. A timed event takes the place of the session
        // in the text, and with a target the remainder follows: 12 - 60 = -48.
        double sessionAgo, eventAgo, eventTarget;
        const char* text;
    };
    const Case cases[] = {
        { "session", 65.0, 0.0, 0.0, "1m5s" },
        { "open-ended timed event", 65.0, 12.0, 0.0, "12s" },
        { "timed event with a target", 65.0, 12.0, 60.0, "12s (-48s)" },
    };
    for (const auto& c : cases)
    {
        makePage();
        // A start time other than zero marks the session as running; the elapsed time shown comes
        // from the host clock fields.
        bridge->sessionStartTime = 1.7e9;
        // The added 0.05 cancels the tick's own step, so exactly 65 s have passed when the page
        // reads its clock.
        bridge->sessionResumeHostTime = now() + 0.05 - c.sessionAgo;
        bridge->timedEventStartTime = c.eventAgo > 0.0 ? 1.7e9 : 0.0;
        bridge->timedEventStartHostTime = c.eventAgo > 0.0 ? now() + 0.05 - c.eventAgo : 0.0;
        bridge->timedEventTargetSeconds = c.eventTarget;
        publishSilence();
        tick();
        EXPECT_EQ (page->timeCounterLabel.getText(), c.text) << c.what;
        EXPECT_EQ (page->streakdayslabel.getText(), "3 d") << c.what;
    }

    // At most every half second: the 11th tick after an update is the next one.
    bridge->timedEventStartTime = 0.0;
    // Ten ticks bring the clock to 0.5 s after this update, which is not yet enough; the eleventh,
    // at 0.55 s, writes again.
    const double updated = page->lastTimeCounterUpdate;
    ticks (10);
    EXPECT_EQ (page->lastTimeCounterUpdate, updated);
    tick();
    EXPECT_NEAR (page->lastTimeCounterUpdate, updated + 0.55, 1e-6);

    // Without a practice session nothing is written.
    makePage();
    // The resume time of the last row is still set, so it is the zero start time that stops the
    // page from writing.
    bridge->sessionStartTime = 0.0;
    tick();
    EXPECT_EQ (page->timeCounterLabel.getText(), "");
    EXPECT_EQ (page->lastTimeCounterUpdate, 0.0);
}

TEST_F (TunerReadoutTest, RecordingLabelFollowsTheRecorder)
{
    auto& s = state();
    s.audioRecorder = new AudioRecorder();
    publishSilence();
    tick();
    EXPECT_FALSE (page->recordingInfoLabel.isVisible());

    mvtest::TempFolder folder;
    // A result that is not empty means the recording has started; otherwise the label checks below
    // would mean nothing.
    ASSERT_FALSE (s.audioRecorder->startRecording (juce::URL (folder.get()), "take").isEmpty());
    tick();
    EXPECT_TRUE (page->recordingInfoLabel.isVisible());
    EXPECT_EQ (page->recordingInfoLabel.getText(), "Recording from Mic [0.0s]");

    // The tick writes it only while recording; the recorder's notice clears it.
    s.audioRecorder->stop();
    // With the recorder stopped this tick leaves the label alone, so it stays visible until
    // updateButtons() runs.
    tick();
    EXPECT_TRUE (page->recordingInfoLabel.isVisible());
    page->updateButtons();
    EXPECT_FALSE (page->recordingInfoLabel.isVisible());
}
