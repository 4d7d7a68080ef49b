// Microphone tracking (interval voices following the held note, with their gates,
// hold and drift rules) and the manual exercise (sustained notes moved by a fixed
// interval or through the current scale).
#include "controller/VoiceTestSupport.h"
#include "engine/AudioTuner.h"
#include "engine/PatchConfig.h"
#include "engine/TunerTestSignals.h"
#include "model/ScaleManager.h"

#include <cmath>

using namespace mvtest;

namespace
{
constexpr int firstListenSlot = ActionBridge::firstListenSlot;

/** The notes slots 13, 14 and 15 sound; -1 for a silent slot. */
std::vector<int> listenNotes (const ActionBridge& bridge)
{
    std::vector<int> notes;
    for (int s = firstListenSlot; s < firstListenSlot + 3; ++s)
    {
        const auto& v = bridge.voiceSlots[(size_t)s];
        notes.push_back (v.active ? v.sentNote : -1);
    }
    return notes;
}

/** A third and a fifth above the held note, the third voice off. */
class MicTrackingTest : public VoiceTest
{
protected:
    void SetUp() override
    {
        VoiceTest::SetUp();
        tracker = new KavoAudio::AudioTuner (KavoAudio::AudioTuner::AnalysisThread::caller);
        tracker->prepareToAnalyse (sampleRate);
        state().trackingAudioTuner = tracker; // deleted by the controller
        auto& config = state().config;
        // With no transposition the written pitch equals the heard one, so most expectations are
        // simply heard note plus interval: 57 gives 61 and 64.
        config.notation_type = kNotationEnglish;
        config.transpose_note = 0;
        config.listen_key_follow = false;
        config.listenIntervalEnabled = { true, true, false };
        config.listenInterval = { 4.0f, 7.0f, 12.0f };
        state().currentPatch->min_pitch = 20.0f;
        state().currentPatch->max_pitch = 110.0f;
        bridge->setMicTrackingEnabled (true);
        clearSent();
    }

    /** The tracking detector reports a pitch at a level some dB above its threshold. */
    void hear (double pitch, float dBAboveThreshold = 6.0f)
    {
        // The results are written straight into the detector, past its analysis. The level is a
        // linear amplitude, hence 10^(dB / 20); the default of 6 dB clears both the gate for a new
        // note and the lower one for a held note.
        tracker->valid = true;
        tracker->detectedPitch = pitch;
        tracker->inputLevel = std::pow (10.0f, (tracker->levelThresholdDb + dBAboveThreshold) * 0.05f);
    }

    void hearNothing() { tracker->valid = false; }

    /** One timer step, 100 ms after the previous one. */
    void step()
    {
        now += 0.1;
        bridge->micTrackingStep (now);
    }

    KavoAudio::AudioTuner* tracker = nullptr;
    double now = 1000.0;
};
} // namespace

TEST_F (MicTrackingTest, PlayedToneSoundsItsIntervalsUntilItStops)
{
    auto& config = state().config;
    config.listen_key_follow = true;
    config.transpose_note = 2;

    // A3 with a few partials through the tracking detector's own input.
    tunertest::Signal tone (sampleRate);
    tone.addTone ({ 220.0, { 0.3, 0.15, 0.08 } }, 0.6);
    tunertest::feed (*tracker, tone.get(), 480);
    // The 220 Hz tone is note 57 with A at 440 Hz. Less 2 that is 55; the intervals make it 59 and
    // 62, and adding 2 again gives the 61 and 64 that sound.
    step();
    // Written pitch: the 57 heard is 55 in a key transposed by 2; the voices sound it back transposed.
    EXPECT_EQ (listenNotes (*bridge), (std::vector<int>{ 61, 64, -1 }));
    EXPECT_FLOAT_EQ (bridge->trackedNote, 55.0f);
    // The key comes from the heard 57, not from the written 55: 57 mod 12 = 9, and 57 / 12 - 1,
    // cut to a whole number, is octave 3.
    EXPECT_FLOAT_EQ (config.key_note, 9.0f) << "the played note becomes the key";
    EXPECT_EQ (config.tone_octave, 3);

    clearSent();
    tunertest::Signal more (sampleRate);
    more.addTone ({ 220.0, { 0.3, 0.15, 0.08 } }, 0.2);
    tunertest::feed (*tracker, more.get(), 480);
    step();
    EXPECT_TRUE (sentOfKind ("on").empty()) << "a held note keeps its voices without restarting them";

    tunertest::Signal silence (sampleRate);
    silence.addSilence (0.6);
    tunertest::feed (*tracker, silence.get(), 480);
    step();
    EXPECT_EQ (listenNotes (*bridge), (std::vector<int>{ -1, -1, -1 }));
    EXPECT_FALSE (bridge->trackingVoicesSounding);
}

TEST_F (MicTrackingTest, NoteRangeAndLevelGates)
{
    struct Case
    {
        double pitch;
        float dBAboveThreshold;
        bool tracked;
    };
    // Notes 10 to 108 are accepted, with a rejected pitch just outside at each end. The patch's
    // own range is set to 20 to 110, so this is a limit of the tracking and not of the instrument.
    const Case cases[] = {
        { 9.4, 6.0f, false },   { 10.0, 6.0f, true },  { 108.0, 6.0f, true },
        { 108.6, 6.0f, false }, { 60.0, 0.8f, false }, // a new note must clear the threshold by 1 dB
        { 60.0, 1.2f, true },
    };
    for (const auto& c : cases)
    {
        // A silent step drops the note of the case before; otherwise the next pitch could count as
        // held and pass the lower gate of 0.5 dB.
        hearNothing();
        step();
        hear (c.pitch, c.dBAboveThreshold);
        step();
        EXPECT_EQ (bridge->voiceSlots[(size_t)firstListenSlot].active, c.tracked)
            << c.pitch << " at " << c.dBAboveThreshold << " dB above the threshold";
    }

    // A note already followed only needs half a decibel to stay.
    hear (60.0, 0.7f);
    // The last case left 60 being followed, which the lower gate depends on: 0.7 dB keeps the note
    // and 0.4 dB ends it.
    step();
    EXPECT_TRUE (bridge->voiceSlots[(size_t)firstListenSlot].active);
    hear (60.0, 0.4f);
    step();
    EXPECT_EQ (listenNotes (*bridge), (std::vector<int>{ -1, -1, -1 }));
}

TEST_F (MicTrackingTest, DriftingPitchKeepsTheVoicesAndHighIntervalsFoldDown)
{
    state().currentPatch->max_pitch = 63.0f;
    hear (57.0);
    // 57 + 4 = 61 fits below 63, but 57 + 7 = 64 does not and sounds an octave lower, at 52.
    step();
    EXPECT_EQ (listenNotes (*bridge), (std::vector<int>{ 61, 52, -1 })) << "64 lies above the instrument";

    state().currentPatch->max_pitch = 110.0f;
    hear (58.45); // nearer 58, but too far from it to be a new note
    // The pitch lies 0.45 from note 58, so 57 is still held. The fifth stays at 52 although the
    // raised limit would now admit 64: the fold is not worked out again while the note is held.
    step();
    EXPECT_EQ (listenNotes (*bridge), (std::vector<int>{ 61, 52, -1 }));

    hear (58.1);
    step();
    EXPECT_EQ (listenNotes (*bridge), (std::vector<int>{ 62, 65, -1 }));
}

TEST_F (MicTrackingTest, HoldKeepsVoicesThroughDriftAndEndsThemAfterTheRelease)
{
    hear (57.0);
    step();
    hearNothing();
    step();
    EXPECT_EQ (listenNotes (*bridge), (std::vector<int>{ -1, -1, -1 })) << "without hold they stop at once";

    bridge->listenHold = true;
    hear (57.0);
    step();
    hear (60.0);
    step();
    EXPECT_EQ (listenNotes (*bridge), (std::vector<int>{ 61, 64, -1 })) << "held voices ignore a new note";

    hearNothing();
    // The first silent step marks the loss and seven more make 0.7 s. The two after the check
    // reach 0.8 and 0.9 s, so the release may fall on either and the test does not hang on the
    // rounding of the summed 0.1 steps.
    for (int i = 0; i < 8; ++i) // 0.7 s after the input went
        step();
    EXPECT_EQ (listenNotes (*bridge), (std::vector<int>{ 61, 64, -1 }));
    step();
    step();
    EXPECT_EQ (listenNotes (*bridge), (std::vector<int>{ -1, -1, -1 }));
}

TEST_F (MicTrackingTest, IntervalSwitchesAndSwitchingOff)
{
    hear (57.0);
    step();
    bridge->setListenIntervalEnabled (1, false);
    EXPECT_EQ (listenNotes (*bridge), (std::vector<int>{ 61, -1, -1 }));
    // Index 7 is past the end and is taken as the last of the three, so the octave sounds: 57 + 12
    // = 69. A voice switched on waits for a timer step, whereas the one switched off above stopped
    // without one.
    bridge->setListenIntervalEnabled (7, true); // the last one
    step();
    EXPECT_EQ (listenNotes (*bridge), (std::vector<int>{ 61, -1, 69 }));

    bridge->setMicTrackingEnabled (false);
    EXPECT_EQ (listenNotes (*bridge), (std::vector<int>{ -1, -1, -1 }));
    // The detector still reports 57 here, so the silence comes from the switch and not from a
    // missing pitch.
    step();
    EXPECT_EQ (sounding(), 0) << "the timer step does nothing once tracking is off";
}

//==============================================================================
namespace
{
/** The manual exercise in the key of D (root 62) over a scale of its own. */
class ManualExerciseTest : public VoiceTest
{
protected:
    void SetUp() override
    {
        VoiceTest::SetUp();
        auto& config = state().config;
        config.notation_type = kNotationEnglish;
        config.transpose_note = 0;
        // The root is 12 * (octave + 1) + key, so key 2 in octave 4 gives 12 * 5 + 2 = 62.
        config.key_note = 2.0f;
        config.tone_octave = 4;
        config.auto_chord_mode = false;
        config.tone_transpose_with_scale = false;
        config.tone_transpose_key = false;
        config.manual_transpose_drones = false;
        state().currentPatch->min_pitch = 20.0f;
        state().currentPatch->max_pitch = 110.0f;
    }

    void useScale (std::vector<float> cents)
    {
        KavoAudio::ScaleInfo scale;
        // The name takes the list's size before the list is moved away, and the descending form is
        // worked out after the intervals are in place, because it derives from them.
        scale.name = "Test " + juce::String ((int)cents.size());
        scale.intervals = std::move (cents);
        scale.computeSymmetricDescending();
        state().currentScaleIndex = state().scaleManager->addScale (scale);
    }

    std::vector<int> playedSentNotes() const
    {
        std::vector<int> notes;
        for (const auto& p : bridge->playedNotes)
            notes.push_back (bridge->voiceSlots[(size_t)p.slot].sentNote);
        return notes;
    }

    const std::vector<float> majorScale{ 0, 200, 400, 500, 700, 900, 1100, 1200 };
};
} // namespace

TEST_F (ManualExerciseTest, StartPlaysTheRootOrTheChordOfAShortScaleAndEndSilencesIt)
{
    struct Case
    {
        std::vector<float> scale;
        bool chordMode;
        std::vector<int> expected;
    };
    // Chord mode plays the entries of a short scale without its octave: 62, 62 + 4 and 62 + 7. The
    // eight-entry major scale gives only its root, even with chord mode on.
    const Case cases[] = {
        { { 0, 400, 700, 1200 }, true, { 62, 66, 69 } },
        { { 0, 400, 700, 1200 }, false, { 62 } },
        { majorScale, true, { 62 } },
    };
    for (const auto& c : cases)
    {
        useScale (c.scale);
        state().config.auto_chord_mode = c.chordMode;
        bridge->manualAECSetActive (true);
        EXPECT_EQ (playedSentNotes(), c.expected) << c.scale.size() << " entries";
        EXPECT_TRUE (bridge->isSustained());

        bridge->manualAECSetActive (true);
        EXPECT_EQ (sounding(), (int)c.expected.size()) << "starting twice starts nothing more";

        bridge->manualAECSetActive (false);
        EXPECT_EQ (sounding(), 0);
        EXPECT_FALSE (bridge->isSustained());
        EXPECT_TRUE (bridge->playedNotes.empty());
    }
}

TEST_F (ManualExerciseTest, FixedStepsMoveTheNotesAndTheKey)
{
    auto& config = state().config;
    config.tone_transpose_key = true;
    config.tone_transpose_interval = 2;
    // Key 1 lets the step down cross the octave: 1 - 2 = -1 wraps to 11, while the sounding note
    // goes straight from 61 to 59.
    config.key_note = 1.0f;
    bridge->manualAECSetActive (true);
    ASSERT_EQ (playedSentNotes(), std::vector<int>{ 61 });

    bridge->doManualAecTransposeWithDirection (-1);
    EXPECT_FLOAT_EQ (config.key_note, 11.0f);
    EXPECT_EQ (playedSentNotes(), std::vector<int>{ 59 });

    bridge->doManualAecTransposeWithDirection (1);
    EXPECT_FLOAT_EQ (config.key_note, 1.0f);
    EXPECT_EQ (playedSentNotes(), std::vector<int>{ 61 });

    // With the drones switched on every sounding voice moves, not just the exercise's.
    config.manual_transpose_drones = true;
    // The drone is started outside the exercise, so it moves from 40 to 42 without appearing in
    // the list of played notes.
    const int drone = play (40.0f);
    bridge->doManualAecTransposeWithDirection (1);
    EXPECT_EQ (bridge->voiceSlots[(size_t)drone].sentNote, 42);
    EXPECT_EQ (playedSentNotes(), std::vector<int>{ 63 });
}

TEST_F (ManualExerciseTest, ScaleStepsWalkTheScaleAndCarryTheKey)
{
    auto& config = state().config;
    config.key_note = 0.0f;
    config.tone_transpose_with_scale = true;
    config.tone_transpose_key = true;
    useScale (majorScale);
    bridge->manualAECSetActive (true);
    EXPECT_EQ (config.tone_transpose_interval, 2) << "the first step is announced";

    // The interval reported after a call is the step just taken, not the next one: the third call
    // moves 64 to 65 and reports 1. The last lands on the octave, 72, where the key returns to 0.
    const int intervals[] = { 2, 2, 1, 2, 2, 2, 1 };
    const int notes[] = { 62, 64, 65, 67, 69, 71, 72 };
    for (size_t i = 0; i < std::size (intervals); ++i)
    {
        bridge->doManualAecTransposeWithDirection (1);
        EXPECT_EQ (config.tone_transpose_interval, intervals[i]) << "step " << i + 1;
        EXPECT_EQ (playedSentNotes(), std::vector<int>{ notes[i] }) << "step " << i + 1;
        EXPECT_FLOAT_EQ (config.key_note, (float)(notes[i] % 12)) << "step " << i + 1;
    }
    EXPECT_EQ (sounding(), 1) << "the exercise moves its one note";

    bridge->doManualAecTransposeWithDirection (-1);
    EXPECT_EQ (playedSentNotes(), std::vector<int>{ 71 }) << "turning back steps down from the octave";
    EXPECT_EQ (config.tone_transpose_interval, -1);
}
