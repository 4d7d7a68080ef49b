/*
 * Checks which beats of a live pattern sound and how loud: accents, silent beats and sub-beats,
 * silenced bars, random silence and pattern changes during play. The tests set options on a fresh
 * MetroRig, start a pattern, render it and compare the onsets with a grid worked out from the
 * tempo. Most read one value per beat through beatValues(), where 0 stands for a rest; the others
 * compare the onsets themselves. The random cases rely on the fixed seed the rig sets, which keeps
 * their draws repeatable.
 */
#include "MetronomeFixtures.h"

#include <gtest/gtest.h>

using namespace mvtest;
using KavoAudio::MeterMapItem;
using KavoAudio::Metronome;

namespace
{
/** The values of the clicks on each beat of the first `bars` bars, 0 where a beat
    is silent; sub-beats are left out. */
std::vector<float> beatValues (MetroRig& rig, int beatsPerBar, int bars, double tempo, int subdivisions = 1)
{
    // Needs a rig that has not rendered yet, as the onsets carry absolute positions and beat 0 is
    // looked for at sample 0. The render ends just before the first beat of the following bar.
    const auto got = rig.render (rig.expectedSample ((std::int64_t)bars * beatsPerBar, 1, tempo));
    std::vector<float> values ((size_t)(bars * beatsPerBar), 0.0f);
    for (auto& o : got)
        for (int b = 0; b < bars * beatsPerBar; ++b)
            if (o.sample == rig.expectedSample ((std::int64_t)b * subdivisions, subdivisions, tempo))
                values[(size_t)b] = o.value;
    return values;
}

// Options that must hold from the first beat are set on the rig before this call.
void startLive (MetroRig& rig, const MeterMapItem& m, double tempo = 120.0)
{
    rig.metronome.setLivePattern (m, MetroRig::meter (3));
    rig.setTempo (tempo);
    rig.start();
}
} // namespace

TEST (MetronomePattern, AccentsSetThePrimaryAndTheSecondaryAccents)
{
    // The secondary accent is taken from the metronome's own level, so the expected value follows
    // that constant.
    constexpr float A = Impulse::accent, B = Impulse::beat, S = Impulse::accent * Metronome::secondaryAccentLevel;
    struct Case
    {
        bool allowed, single;
        std::vector<float> want;
    };
    const Case cases[] = {
        { true, false, { A, B, B, S, B, B } },
        { true, true, { A, B, B, A, B, B } },
        { false, false, { B, B, B, B, B, B } },
    };
    for (auto& c : cases)
    {
        MetroRig rig;
        rig.metronome.accentsAllowed = c.allowed;
        rig.metronome.singleAccentSound = c.single;
        auto m = MetroRig::meter (6);
        m.accentBeats = { 0, 3 };
        startLive (rig, m);
        EXPECT_EQ (beatValues (rig, 6, 1, 120.0), c.want) << "allowed " << c.allowed << " single " << c.single;
        // The groups are still reported at 0 and 3 when accents are not allowed; only their sound
        // changes.
        EXPECT_EQ (rig.metronome.getCurrentGroupStarts(), (std::vector<int>{ 0, 3 }));
    }
}

TEST (MetronomePattern, SilentBeatsAndSilentSubBeatsRestWhileTheRestPlays)
{
    for (bool beatSound : { false, true })
    {
        // Sub-beats lie 8000 samples apart, which is not a multiple of 71, so the onsets fall at
        // varying places inside the blocks.
        MetroRig rig (48000.0, 71);
        rig.metronome.subdivUsesBeatSound = beatSound;
        auto m = MetroRig::meter (4, 3);
        m.silentBeats = { 1 };
        m.silentSubBeats = { 2 };
        startLive (rig, m);

        const float sub = beatSound ? Impulse::beat : Impulse::sub;
        std::vector<Onset> want;
        // Of the 12 grid points, 4 are third sub-beats and 1 is the silent beat, leaving 7 onsets.
        // Point 3 rests, for example, while point 4 sounds at sample 32000.
        for (int g = 0; g < 12; ++g)
        {
            const int beat = g / 3, part = g % 3;
            if ((part == 0 && beat == 1) || part == 2)
                continue; // beat 1 silent (its first sub-beat still plays), every third sub-beat silent
            want.push_back (
                { rig.expectedSample (g, 3, 120.0), part != 0 ? sub : (beat == 0 ? Impulse::accent : Impulse::beat) });
        }
        const auto got = rig.render (rig.expectedSample (4, 1, 120.0));
        ASSERT_EQ (got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i)
        {
            EXPECT_EQ (got[i].sample, want[i].sample);
            EXPECT_FLOAT_EQ (got[i].value, want[i].value);
        }
        EXPECT_EQ (rig.metronome.getCurrentSilentBeats (0), (std::vector<int>{ 1 }));
    }

    // A rest on sub-beat 0 rests the beat itself: only the offbeat eighths sound.
    MetroRig rig;
    auto offbeats = MetroRig::meter (4, 2);
    offbeats.silentSubBeats = { 0 };
    startLive (rig, offbeats);
    const auto got = rig.render (rig.expectedSample (4, 1, 120.0));
    ASSERT_EQ (got.size(), 4u);
    for (int i = 0; i < 4; ++i)
    {
        // Offbeat i lies at (2i + 1) / 2 beats: samples 12000, 36000, 60000 and 84000.
        EXPECT_EQ (got[(size_t)i].sample, rig.expectedSample (2 * i + 1, 2, 120.0));
        EXPECT_FLOAT_EQ (got[(size_t)i].value, Impulse::sub);
    }
}

TEST (MetronomePattern, BarSilenceAlternatesAudibleAndSilentBars)
{
    MetroRig rig;
    rig.metronome.barSilenceMode = 1;
    rig.metronome.barSilenceAudibleBars = 2;
    rig.metronome.barSilenceSilentBars = 1;
    startLive (rig, MetroRig::meter (2));

    // Seven bars cover two full cycles of 2 audible and 1 silent bar, plus the first bar of a
    // third; the cycle begins with the audible bars.
    const auto values = beatValues (rig, 2, 7, 120.0);
    const float A = Impulse::accent, B = Impulse::beat;
    EXPECT_EQ (values, (std::vector<float>{ A, B, A, B, 0, 0, A, B, A, B, 0, 0, A, B }));
}

TEST (MetronomePattern, RandomBarSilenceDrawsItsCountsWithinTheBounds)
{
    MetroRig rig;
    // In this mode the two plain counts, fixed lengths in mode 1, are the upper bounds of the
    // draw, and the Min fields the lower ones.
    rig.metronome.barSilenceMode = 2;
    rig.metronome.barSilenceAudibleBarsMin = 2;
    rig.metronome.barSilenceAudibleBars = 4;
    rig.metronome.barSilenceSilentBarsMin = 1;
    rig.metronome.barSilenceSilentBars = 3;
    // With one beat to the bar, each value read back stands for a whole bar.
    startLive (rig, MetroRig::meter (1), 240.0);

    const auto values = beatValues (rig, 1, 400, 240.0);
    // Runs of audible bars last 2-4 bars, runs of silent ones 1-3 (the last run may be cut).
    std::vector<std::pair<bool, int>> runs;
    for (float v : values)
    {
        const bool audible = v != 0.0f;
        // A change of state opens a new run at 0, and the increment below counts the bar itself.
        // Equal neighbours merge, so two audible draws in a row would show up as a run that is too
        // long.
        if (runs.empty() || runs.back().first != audible)
            runs.push_back ({ audible, 0 });
        ++runs.back().second;
    }
    runs.pop_back();
    // Even the longest cycle, 4 + 3 bars, gives over 100 runs in 400 bars, enough for each length
    // to turn up.
    ASSERT_GT (runs.size(), 40u);
    std::set<int> audibleLengths, silentLengths;
    for (auto [audible, n] : runs)
        (audible ? audibleLengths : silentLengths).insert (n);
    EXPECT_EQ (audibleLengths, (std::set<int>{ 2, 3, 4 }));
    EXPECT_EQ (silentLengths, (std::set<int>{ 1, 2, 3 }));
}

TEST (MetronomePattern, RandomBeatSilenceFollowsItsChance)
{
    struct Case
    {
        float ratio;
        bool keepDownbeat;
        int wantMin, wantMax; // beats sounding out of 400
    };
    // With everything silenced but the downbeat, 100 of the 400 beats remain. At a chance of one
    // half about 200 should sound, with a standard deviation of 10, so 150 to 250 leaves five
    // deviations either side.
    for (auto c : { Case{ 1.0f, true, 100, 100 }, Case{ 0.0f, false, 400, 400 }, Case{ 0.5f, false, 150, 250 } })
    {
        MetroRig rig;
        rig.metronome.randomBeatSilence = true;
        rig.metronome.randomBeatSilenceRatio = c.ratio;
        rig.metronome.neverSilenceDownbeat = c.keepDownbeat;
        startLive (rig, MetroRig::meter (4), 240.0);
        const auto values = beatValues (rig, 4, 100, 240.0);
        int sounding = 0;
        for (size_t b = 0; b < values.size(); ++b)
        {
            sounding += values[b] != 0.0f;
            if (c.ratio == 1.0f)
            {
                EXPECT_EQ (values[b] != 0.0f, b % 4 == 0) << "beat " << b;
            }
        }
        EXPECT_GE (sounding, c.wantMin);
        EXPECT_LE (sounding, c.wantMax);
    }
}

TEST (MetronomePattern, PatternChangesWaitForTheBarOrApplyAtTheNextBeat)
{
    const float A = Impulse::accent, B = Impulse::beat;
    for (bool atOnce : { false, true })
    {
        MetroRig rig (48000.0, 480);
        rig.metronome.applyChangesAtOnce = atOnce;
        startLive (rig, MetroRig::meter (4));
        // Beats 0 and 1 have sounded by now, so the change arrives 100 samples after beat 1, in
        // the middle of the bar.
        rig.render (rig.expectedSample (1, 1, 120.0) + 100); // into beat 1

        auto three = MetroRig::meter (3);
        three.accentBeats = { 0, 2 };
        // Gives beat 2 of the new pattern the full accent value, so the lists below need only A
        // and B.
        rig.metronome.singleAccentSound = true;
        rig.metronome.setLivePattern (three, MetroRig::meter (3));
        // Checked before any further rendering: the change is announced as soon as it is set and
        // cleared once a later block has applied it.
        EXPECT_TRUE (rig.metronome.patternChangePending.load());
        EXPECT_EQ (rig.metronome.pendingBeatsPerBar.load(), 3);

        std::vector<float> values;
        for (auto& o : rig.render (rig.expectedSample (8, 1, 120.0) - rig.position))
            values.push_back (o.value);
        // Quantised: the 4/4 bar ends, then bars of 3 with accents on 0 and 2. At
        // once: from beat 2 on the bar follows the new pattern (beat 2 is accented),
        // and new bars are 3 beats long.
        const auto want = atOnce ? std::vector<float>{ A, A, B, A, A, B } : std::vector<float>{ B, B, A, B, A, A };
        EXPECT_EQ (values, want) << "at once " << atOnce;
        EXPECT_FALSE (rig.metronome.patternChangePending.load());
        EXPECT_EQ (rig.metronome.beatsPerBar.load(), 3);
    }
}
