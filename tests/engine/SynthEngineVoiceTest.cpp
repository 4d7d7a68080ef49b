/*
 * Checks how voices play their notes: pitch, loops, envelopes, pedals, pan, glide, the voice limit
 * and vibrato. Each test queues MIDI messages, renders them offline, and then measures peaks,
 * frequencies or the largest step between neighbouring samples in chosen stretches. The step
 * checks take the slope of the undisturbed tone as their limit, so a click shows as a step steeper
 * than the tone itself. Sounding notes and controller values carry over from one render to the
 * next, so the loops over cases release their notes before the next pass.
 */
#include "SynthFixtures.h"

#include <gtest/gtest.h>
#include <set>

using namespace synthfixtures;
using juce::MidiMessage;

namespace
{
class SynthVoices : public ::testing::Test
{
protected:
    void SetUp() override
    {
        offline.addSet ("Sine", { ToneZone{} });
        // Sine loops, whereas Decay does not and so ends by itself. LoopFromStart puts its loop
        // start at frame 0, where no earlier frame exists for the interpolation to use.
        offline.addSet ("Decay", { ToneZone{ 69, 0, 127, 0.5f, false } });
        offline.addSet ("LoopFromStart", { ToneZone{ 69, 0, 127, 0.5f, true, 0 } });
        ASSERT_TRUE (offline.load ("Sine"));
        // With so short a release, a voice is silent 0.05 s after its note-off, and the silence
        // checks below count on that.
        synth().setReleaseTime (0.05f);
    }

    KavoAudio::SynthEngine& synth() { return offline.synth; }

    OfflineSynth offline;
};

double cents (double frequency, double reference)
{
    return PitchAnalysis::centsAbove (frequency, reference);
}
} // namespace

TEST_F (SynthVoices, AHeldNoteSoundsAtItsPitchForAnyReferenceAndBend)
{
    struct Case
    {
        int note;
        double reference;
        int bend; // 14-bit
        float bendRange;
        double expected; // Hz
    };
    // The bend wheel rests at 8192. Half way up (4096 of 8192) with a range of 2 semitones gives 1
    // semitone. A quarter down (2048) with a range of 12 gives 3 semitones down, so note 70 ends 2
    // semitones below A4.
    const Case cases[] = {
        { 69, 440.0, 8192, 2.0f, 440.0 },
        { 69, 442.0, 8192, 2.0f, 442.0 },
        { 72, 415.3, 8192, 2.0f, 415.3 * std::exp2 (3.0 / 12.0) },
        { 57, 440.0, 8192, 2.0f, 220.0 },
        { 69, 440.0, 8192 + 4096, 2.0f, 440.0 * std::exp2 (1.0 / 12.0) },
        { 70, 440.0, 8192 - 2048, 12.0f, 440.0 * std::exp2 (-2.0 / 12.0) },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "note " << c.note << ", A4 " << c.reference << " Hz, bend " << c.bend);
        synth().setReferenceFrequency (c.reference);
        synth().setMidiBendRange (c.bendRange);
        offline.at (0, MidiMessage::pitchWheel (1, c.bend));
        offline.at (0, MidiMessage::noteOn (1, c.note, (juce::uint8)127));
        // Pitch is measured from 0.4 s on, well inside the held note. The 0.2 s rendered after the
        // note-off outlast the release, so the next case starts from silence.
        offline.at (samples (1.5), MidiMessage::noteOff (1, c.note));
        offline.at (samples (1.5), MidiMessage::pitchWheel (1, 8192));
        auto out = offline.renderLeft (samples (1.7));
        EXPECT_NEAR (cents (measureFrequency (out, samples (0.4), samples (0.3), c.expected), c.expected), 0.0, 0.1);
    }
}

TEST_F (SynthVoices, ALoopComesRoundWithoutASeam)
{
    // Played through its loop again and again, a sine is nowhere steeper than a
    // clean sine of its frequency: the interpolation reads across the loop's seam
    // as the voice plays it, also when the loop starts at the first frame.
    for (auto* set : { "Sine", "LoopFromStart" })
        for (int note : { 69, 64 })
        {
            SCOPED_TRACE (testing::Message() << set << ", note " << note);
            ASSERT_TRUE (offline.load (set));
            offline.at (0, MidiMessage::noteOn (1, note, (juce::uint8)127));
            offline.at (samples (1.5), MidiMessage::noteOff (1, note));
            auto out = offline.renderLeft (samples (1.6));
            const double frequency = 440.0 * std::exp2 ((note - 69) / 12.0);
            // Two samples of a sine that are d apart in phase differ by at most 2 * peak * sin (d
            // / 2). Here the peak is 0.5 and d is 2 * pi * frequency / deviceRate, which leaves
            // the sine of pi * frequency / deviceRate.
            const double cleanStep = 2 * 0.5 * std::sin (std::numbers::pi * frequency / deviceRate);
            EXPECT_LE (largestStep (out, samples (0.1), samples (1.5)), cleanStep * 1.002);
        }
}

TEST_F (SynthVoices, NotesStartAndStopAtTheirSamplePositions)
{
    synth().setAttackTime (0.1f);
    synth().setReleaseTime (0.2f);
    const int on = 1000, off = samples (0.5);
    offline.at (on, MidiMessage::noteOn (1, 69, (juce::uint8)127));
    offline.at (off, MidiMessage::noteOff (1, 69));
    auto out = offline.renderLeft (samples (1.0));

    EXPECT_EQ (peak (out, 0, on), 0.0f) << "nothing before the note-on's sample";
    EXPECT_GT (peak (out, on, on + 100), 0.0f);
    // Half way up after half the attack time.
    EXPECT_NEAR (peak (out, on + samples (0.049), on + samples (0.051)), 0.25f, 0.02f);
    // The attack of 0.1 s is over by then, so the note stands at its full level until the
    // note-off.
    EXPECT_NEAR (peak (out, on + samples (0.15), off), 0.5f, 0.01f);
    // The release falls from the note-off's sample on and ends exactly at its time.
    EXPECT_NEAR (peak (out, off - samples (0.01), off), 0.5f, 0.01f);
    // A straight fall would still stand at 0.375 a quarter of the way through the 0.2 s release.
    // The upper limit of 0.25 therefore asks for a curve that drops faster at first, and the lower
    // one makes sure that it has not simply been cut.
    const float midRelease = peak (out, off + samples (0.05), off + samples (0.06));
    EXPECT_GT (midRelease, 0.02f);
    EXPECT_LT (midRelease, 0.25f);
    EXPECT_EQ (peak (out, off + samples (0.201), (int)out.size()), 0.0f);
    // Silence alone would not show that the voice has been given back, so the count is checked
    // too.
    EXPECT_EQ (synth().getVoiceEngine().getActiveVoiceCount(), 0);

    // Neither end steps: no sample-to-sample jump beyond the tone's own slope.
    const float slope = largestStep (out, off - samples (0.1), off);
    EXPECT_LE (largestStep (out, on - 10, on + samples (0.1)), slope * 1.01f);
    EXPECT_LE (largestStep (out, off, (int)out.size()), slope * 1.01f);
}

TEST_F (SynthVoices, PedalsHoldWhatTheyShouldAfterTheNoteOff)
{
    struct Case
    {
        const char* name;
        const char* set;
        int pedal; // controller number, 0 for none
        bool ringsOn;
    };
    // Controller 64 holds either kind of tone, but 69 only one that does not loop, as a looping
    // tone has no end of its own to ring out to.
    const Case cases[] = {
        { "sustain pedal holds a steady tone", "Sine", 64, true },
        { "sustain pedal holds a decaying tone", "Decay", 64, true },
        { "hold pedal lets a decaying tone ring out", "Decay", 69, true },
        { "hold pedal never holds a looping tone", "Sine", 69, false },
        { "without a pedal the note is released", "Decay", 0, false },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (offline.load (c.set));
        // What the note sounds when it is never let go, for comparison.
        offline.at (0, MidiMessage::noteOn (1, 69, (juce::uint8)127));
        // This note-off comes after the compared stretch of 0.3 to 0.35 s, yet early enough for
        // the voice to be silent before the next render.
        offline.at (samples (0.6), MidiMessage::noteOff (1, 69));
        auto held = offline.renderLeft (samples (0.8));

        if (c.pedal != 0)
            offline.at (0, controller (1, c.pedal, 127));
        offline.at (0, MidiMessage::noteOn (1, 69, (juce::uint8)127));
        offline.at (samples (0.1), MidiMessage::noteOff (1, 69));
        if (c.pedal != 0)
            offline.at (samples (0.4), controller (1, c.pedal, 0));
        auto out = offline.renderLeft (samples (0.8));

        // The note-off is at 0.1 s, so by 0.3 s a note that nothing holds has long been released.
        // A held one must match the comparison at the same moment, including how far it has
        // decayed.
        const float after = peak (out, samples (0.3), samples (0.35));
        if (c.ringsOn)
            EXPECT_NEAR (after, peak (held, samples (0.3), samples (0.35)), 0.01f);
        else
            EXPECT_EQ (after, 0.0f);
        // Letting the pedal up releases what it held.
        EXPECT_EQ (peak (out, samples (0.46), samples (0.8)), 0.0f);
    }
}

TEST_F (SynthVoices, ExpressionAndPanSetTheChannelsLevelsWithoutSteps)
{
    offline.at (0, MidiMessage::noteOn (1, 69, (juce::uint8)127));
    offline.at (samples (0.2), controller (1, 11, 64));
    auto out = offline.renderLeft (samples (0.4));
    // Expression scales the level in proportion: 64 of 127 leaves about 0.252 of the 0.5.
    EXPECT_NEAR (peak (out, samples (0.3), samples (0.35)), 0.5f * 64 / 127, 0.005f);
    EXPECT_LE (largestStep (out, samples (0.2), samples (0.25)), largestStep (out, 0, samples (0.2)) * 1.01f);
    offline.at (0, MidiMessage::noteOff (1, 69));
    // Ends the first note before the pan cases, which play on channel 2, so that only their notes
    // reach the measured peaks.
    offline.at (0, controller (1, 11, 127));
    offline.render (samples (0.2));

    struct Case
    {
        int pan;
        float left, right;
    };
    // Panning lowers only the side it turns away from, while the other keeps its full 0.5. Right
    // of the centre the left level follows a quarter cosine over 63 steps: 96 is 32 steps out,
    // giving 0.5 * 0.698, or about 0.349.
    const Case cases[] = { { 0, 0.5f, 0.0f },
                           { 64, 0.5f, 0.5f },
                           { 127, 0.0f, 0.5f },
                           { 96, 0.5f * std::cos (32.0f / 63.0f * 1.5707963f), 0.5f } };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.pan);
        offline.at (0, controller (2, 10, c.pan));
        offline.at (0, MidiMessage::noteOn (2, 69, (juce::uint8)127));
        offline.at (samples (0.2), MidiMessage::noteOff (2, 69));
        auto [left, right] = offline.render (samples (0.4));
        EXPECT_NEAR (peak (left, samples (0.1), samples (0.2)), c.left, 0.005f);
        EXPECT_NEAR (peak (right, samples (0.1), samples (0.2)), c.right, 0.005f);
    }
}

TEST_F (SynthVoices, GlideSlidesFromTheLastNoteWhileRetriggerStartsAfresh)
{
    // Controller 5 at 90 asks for (90/127)^2 of the longest glide, about half a second.
    const double glide = std::pow (90.0 / 127.0, 2.0) * KavoAudio::SynthChannelState::longestGlideSeconds;
    const double c5 = 440.0 * std::exp2 (3.0 / 12.0);
    for (int time : { 90, 0 })
    {
        SCOPED_TRACE (time == 0 ? "retrigger" : "glide");
        const int change = samples (0.3);
        offline.at (0, controller (1, 5, time));
        offline.at (0, MidiMessage::noteOn (1, 69, (juce::uint8)127));
        offline.at (change, MidiMessage::noteOff (1, 69));
        // Both messages fall on the same sample with the note-off first, so the glide has to start
        // from a note that has just been released.
        offline.at (change, MidiMessage::noteOn (1, 72, (juce::uint8)127));
        // Stops 10 ms after the change, within the 50 ms release, so that the old voice of a
        // retrigger is still active when the voices are counted.
        auto out = offline.renderLeft (change + samples (0.01));
        // A glide keeps one voice; a retrigger lets the old note ring out beside the new one.
        EXPECT_EQ (synth().getVoiceEngine().getActiveVoiceCount(), time == 0 ? 2 : 1);
        auto rest = offline.renderLeft (samples (1.0));
        // Joins the two renders, so that positions count from the first note again.
        out.insert (out.end(), rest.begin(), rest.end());

        // By 0.1 s after the change, the released note of a retrigger is silent and only the new
        // one is measured. A glide is then still under way, so its pitch is looked for near 460
        // Hz, between 440 and about 523 Hz.
        const double early = measureFrequency (out, change + samples (0.1), samples (0.05), time == 0 ? c5 : 460.0);
        if (time == 0)
            EXPECT_NEAR (cents (early, c5), 0.0, 0.1);
        else
        {
            // More than 1 % away from both ends shows a pitch that is sliding, neither stuck on
            // the old note nor already on the new one.
            EXPECT_GT (early, 440.0 * 1.01);
            EXPECT_LT (early, c5 * 0.99);
        }
        EXPECT_NEAR (cents (measureFrequency (out, change + samples (glide + 0.1), samples (0.2), c5), c5), 0.0, 0.1);
        if (time != 0)
        {
            // One voice slides on: nowhere steeper than the tone at either end.
            const float steady =
                std::max (largestStep (out, 0, change), largestStep (out, (int)out.size() - 2000, (int)out.size()));
            EXPECT_LE (largestStep (out, change - 100, change + samples (glide)), steady * 1.01f);
        }

        offline.at (0, MidiMessage::noteOff (1, 72));
        offline.render (samples (0.2));
    }
}

TEST_F (SynthVoices, BeyondTheVoiceLimitTheOldestNotesGiveWay)
{
    constexpr int played = KavoAudio::SynthVoiceEngine::numVoices + 6;
    // The notes start 10 samples apart, so their ages differ clearly, and each has its own number,
    // by which its voice is recognised. The highest, 30 + played - 1, must stay within 127, so
    // numVoices may be at most 92.
    for (int i = 0; i < played; ++i)
        offline.at (i * 10, MidiMessage::noteOn (1 + i % 16, 30 + i, (juce::uint8)100));
    auto out = offline.renderLeft (samples (0.1));

    const auto& engine = synth().getVoiceEngine();
    EXPECT_EQ (engine.getActiveVoiceCount(), KavoAudio::SynthVoiceEngine::numVoices);
    std::set<int> sounding;
    for (int v = 0; v < KavoAudio::SynthVoiceEngine::totalVoices; ++v)
        if (engine.getVoice (v).isActive())
            sounding.insert (engine.getVoice (v).getNote());
    // Six notes more than the limit were played, so 30 to 35 have given way and the lowest still
    // sounding is 36.
    EXPECT_EQ (*sounding.begin(), 30 + played - KavoAudio::SynthVoiceEngine::numVoices);
    EXPECT_EQ (*sounding.rbegin(), 30 + played - 1);
    EXPECT_TRUE (std::all_of (out.begin(), out.end(), [] (float x) { return std::isfinite (x); }));

    // A stolen note's note-off finds nothing; the others still end.
    for (int i = 0; i < played; ++i)
        offline.at (0, MidiMessage::noteOff (1 + i % 16, 30 + i));
    offline.render (samples (0.2));
    EXPECT_EQ (engine.getActiveVoiceCount(), 0);
}

TEST_F (SynthVoices, AutoVibratoStartsAfterItsDelayAndStopsWhenSwitchedOff)
{
    synth().setAutoVibratoDepth (0.5f);
    synth().setAutoVibratoRate (25.0f); // 5 Hz
    synth().setAutoVibratoRateAuto (false);
    synth().setAutoVibratoOnsetDelay (0.3f);
    synth().setAutoVibratoEnabled (true);
    offline.at (0, MidiMessage::noteOn (1, 69, (juce::uint8)127));
    auto out = offline.renderLeft (samples (1.6));

    // Steps through a stretch in 10 ms windows and returns the lowest and highest pitch found, in
    // cents from A4. At 5 Hz such a window is a twentieth of a cycle, short enough to follow the
    // swing.
    auto spread = [&out] (double from, double to)
    {
        double low = 1e9, high = -1e9;
        for (double t = from; t < to; t += 0.01)
        {
            const double c = cents (measureFrequency (out, samples (t), samples (0.01), 440.0), 440.0);
            low = std::min (low, c);
            high = std::max (high, c);
        }
        return std::pair (low, high);
    };
    // The last window starts before 0.24 s and reaches to about 0.28 s, so it ends before the
    // delay of 0.3 s is over.
    auto [steadyLow, steadyHigh] = spread (0.05, 0.24); // each measure reaches ~40 ms on
    EXPECT_GT (steadyLow, -1.0);
    EXPECT_LT (steadyHigh, 1.0);
    // Full depth half a second after the delay: about 50 cents either way (less the
    // averaging over each 10 ms window).
    auto [low, high] = spread (0.9, 1.5);
    // The 0.6 s searched hold three cycles at 5 Hz, so both extremes occur in it.
    EXPECT_LT (low, -40.0);
    EXPECT_GT (high, 40.0);

    synth().setAutoVibratoEnabled (false);
    auto after = offline.renderLeft (samples (0.5));
    // The note is still held from the first render, so the same voice must be back at its plain
    // pitch 50 ms after the vibrato was switched off.
    EXPECT_NEAR (cents (measureFrequency (after, samples (0.05), samples (0.3), 440.0), 440.0), 0.0, 0.1);
}
