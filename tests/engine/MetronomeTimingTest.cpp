#include "MetronomeFixtures.h"

#include <gtest/gtest.h>

using namespace mvtest;
using KavoAudio::MeterMapItem;
using KavoAudio::MetroState;
using KavoAudio::TempoMapItem;

namespace
{
struct GridCase
{
    double rate, tempo;
    int beats, subdivisions, block;
};

void PrintTo (const GridCase& c, std::ostream* os)
{
    *os << c.rate << " Hz, " << c.tempo << " BPM, " << c.beats << " beats of " << c.subdivisions << ", blocks of "
        << c.block;
}

class FixedTempoGrid : public ::testing::TestWithParam<GridCase>
{
};

/** Expected onsets of a live pattern at a fixed tempo: grid point g (in sub-beats)
    at round(g / s x 60 R / T), accent on the downbeat. */
std::vector<Onset> expectedGrid (const MetroRig& rig, const GridCase& c, std::int64_t samples)
{
    std::vector<Onset> out;
    for (std::int64_t g = 0;; ++g)
    {
        const auto at = rig.expectedSample (g, c.subdivisions, c.tempo);
        if (at >= samples)
            break;
        const bool onBeat = g % c.subdivisions == 0;
        const bool downbeat = onBeat && (g / c.subdivisions) % c.beats == 0;
        out.push_back ({ at, downbeat ? Impulse::accent : (onBeat ? Impulse::beat : Impulse::sub) });
    }
    return out;
}
} // namespace

TEST_P (FixedTempoGrid, EveryClickStartsOnTheSampleItsBeatFallsOn)
{
    const auto c = GetParam();
    MetroRig rig (c.rate, c.block);
    rig.metronome.setLivePattern (MetroRig::meter (c.beats, c.subdivisions), MetroRig::meter (3));
    rig.setTempo (c.tempo);
    rig.start();

    const std::int64_t samples = (std::int64_t) (c.rate * 7.3);
    const auto got = rig.render (samples);
    const auto want = expectedGrid (rig, c, samples);
    ASSERT_EQ (got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
    {
        ASSERT_EQ (got[i].sample, want[i].sample) << "click " << i;
        ASSERT_FLOAT_EQ (got[i].value, want[i].value) << "click " << i;
    }
}

INSTANTIATE_TEST_SUITE_P (Metronome, FixedTempoGrid,
                          ::testing::Values (GridCase{ 48000.0, 120.0, 4, 1, 512 }, GridCase{ 44100.0, 133.7, 3, 4, 1 },
                                             GridCase{ 44100.0, 97.0, 7, 3, 37 },
                                             GridCase{ 48000.0, 211.3, 5, 2, 4096 },
                                             GridCase{ 96000.0, 61.0, 16, 6, 333 }),
                          [] (const ::testing::TestParamInfo<GridCase>& info)
                          {
                              const auto& c = info.param;
                              const auto tenths = std::lround (c.tempo * 10);
                              return "rate" + std::to_string ((int)c.rate) + "_tempo" + std::to_string (tenths / 10) +
                                     "_" + std::to_string (tenths % 10) + "_" + std::to_string (c.beats) + "x" +
                                     std::to_string (c.subdivisions) + "_block" + std::to_string (c.block);
                          });

TEST (MetronomeTiming, NoDriftAfterAnHourOfRendering)
{
    // 133.7 BPM at 48 kHz: 21540.76... samples a beat, so any summed position would
    // wander; the hour's last clicks must still sit on round(n x 60 R / T).
    const double tempo = 133.7;
    MetroRig rig (48000.0, 8192);
    rig.metronome.setLivePattern (MetroRig::meter (4, 2), MetroRig::meter (3));
    rig.setTempo (tempo);
    rig.start();

    std::int64_t next = 0, mismatches = 0, checked = 0;
    const std::int64_t hour = 48000LL * 3600;
    while (rig.position < hour)
    {
        for (auto& o : rig.render (48000 * 60))
        {
            mismatches += o.sample != rig.expectedSample (next, 2, tempo);
            ++next;
            ++checked;
        }
    }
    EXPECT_EQ (mismatches, 0);
    EXPECT_EQ (next, (std::int64_t) (hour * tempo * 2 / (60.0 * 48000.0)) + 1);
    EXPECT_GT (checked, 16000);
}

TEST (MetronomeTiming, PolyrhythmBeatsAndSubdivisionsSpreadOverTheMainGrid)
{
    // 4 beats against 3, and triplets against eighths within the beat, both layers
    // at full level (mix 0.5).
    MetroRig rig (48000.0, 100);
    auto poly = MetroRig::meter (3, 3);
    rig.metronome.setLivePattern (MetroRig::meter (4, 2), poly);
    rig.metronome.usePolyBeat = true;
    rig.metronome.usePolySubdiv = true;
    rig.setTempo (100.0);
    rig.start();

    const double tempo = 100.0;
    std::map<std::int64_t, float> want;
    for (int bar = 0; bar < 2; ++bar)
    {
        for (int g = 0; g < 8; ++g) // layer A: eighths
            want[rig.expectedSample (bar * 8 + g, 2, tempo)] +=
                g == 0 ? Impulse::accent : (g % 2 ? Impulse::sub : Impulse::beat);
        for (int k = 0; k < 3; ++k) // layer B beats at k x 4 / 3
            want[rig.expectedSample (bar * 12 + k * 4, 3, tempo)] +=
                Impulse::polyFactor * (k == 0 ? Impulse::accent : Impulse::beat);
        for (int g = 0; g < 12; ++g) // layer B sub-beats: thirds of A's beats
            if (g % 3 != 0)
                want[rig.expectedSample (bar * 12 + g, 3, tempo)] += Impulse::polyFactor * Impulse::sub;
    }

    const auto got = rig.render (rig.expectedSample (8, 1, tempo));
    ASSERT_EQ (got.size(), want.size());
    size_t i = 0;
    for (auto& [sample, value] : want)
    {
        EXPECT_EQ (got[i].sample, sample);
        EXPECT_NEAR (got[i].value, value, 1e-6);
        ++i;
    }
}

namespace
{
MetroState rampItem (int kind, double from, double to, double step, int start, int length, int bars)
{
    MetroState item;
    auto m = MetroRig::meter (4);
    m.barCount = bars;
    item.meterItems = { m };
    TempoMapItem t;
    t.kind = kind;
    t.startTempo = from;
    t.tempo = to;
    t.tempoStep = step;
    t.startBeat = start;
    t.length = length;
    item.tempoItems = { t };
    return item;
}

/** Seconds from beat 0 to beat b under tempo(b) = from + (to - from) (b - start) / len
    inside the ramp, from before and to after, by summing many small steps. */
double rampSeconds (double b, double from, double to, double start, double len)
{
    const int steps = 20000;
    double t = 0.0;
    for (int i = 0; i < steps; ++i)
    {
        const double x = (i + 0.5) * b / steps;
        const double bpm = x < start ? from : (x >= start + len ? to : from + (to - from) * (x - start) / len);
        t += (b / steps) * 60.0 / bpm;
    }
    return t;
}
} // namespace

TEST (MetronomeTiming, GradualTempoChangeFollowsTheIntegralOfItsCurve)
{
    for (int block : { 1, 64, 500, 4096 })
    {
        MetroRig rig (48000.0, block);
        rig.metronome.setSequenceItems (0, { rampItem (TempoMapItem::gradual, 60.0, 120.0, 0.0, 2, 8, 4) });
        rig.metronome.sequenceMode = true;
        rig.setTempo (60.0);
        rig.start();

        auto got = rig.renderSeconds (1.5);
        // Before the ramp begins nothing is published as changing.
        EXPECT_EQ (rig.metronome.tempoEntryIndex.load(), -1);
        EXPECT_EQ (rig.metronome.rampEndTempo.load(), 0.0);
        for (auto& o : rig.renderSeconds (3.0))
            got.push_back (o);
        EXPECT_EQ (rig.metronome.tempoEntryIndex.load(), 0);
        EXPECT_EQ (rig.metronome.rampStartTempo.load(), 60.0);
        EXPECT_EQ (rig.metronome.rampEndTempo.load(), 120.0);
        EXPECT_GT (rig.metronome.rampProgress.load(), 0.1);
        EXPECT_LT (rig.metronome.rampProgress.load(), 0.5);
        for (auto& o : rig.renderSeconds (6.0)) // beat 15 falls at 10.045 s
            got.push_back (o);
        EXPECT_EQ (rig.metronome.rampProgress.load(), 1.0);
        ASSERT_EQ (got.size(), 16u) << "block " << block;
        for (int b = 0; b < 16; ++b)
            EXPECT_NEAR ((double)got[(size_t)b].sample, rampSeconds (b, 60.0, 120.0, 2.0, 8.0) * 48000.0, 1.0)
                << "beat " << b << ", block " << block;
    }
}

TEST (MetronomeTiming, SteppedChangeStepsEveryPeriodAndStopsAtItsLimit)
{
    MetroRig rig (48000.0, 256);
    auto item = rampItem (TempoMapItem::stepped, 100.0, 0.0, 10.0, 0, 4, 100);
    item.maxTempoLimit = 130.0;
    item.stopOnTempoLimit = true;
    rig.metronome.setSequenceItems (0, { item });
    rig.metronome.sequenceMode = true;
    rig.start();

    // 110, 120 and 130 BPM for four beats each; the step to 140 would pass the limit.
    const auto got = rig.renderSeconds (20.0);
    ASSERT_EQ (got.size(), 12u);
    long double t = 0;
    for (int b = 0; b < 12; ++b)
    {
        EXPECT_EQ (got[(size_t)b].sample, (std::int64_t)std::llroundl (t)) << "beat " << b;
        t += 60.0L * 48000.0L / (110.0L + 10.0L * (b / 4));
    }
    EXPECT_TRUE (rig.metronome.runFinished.load());
    EXPECT_FALSE (rig.metronome.endOfSequence.load());

    // Stepping by time: +30 BPM every 3 s, taken at the first bar that begins after.
    MetroRig timed (48000.0, 256);
    auto byTime = rampItem (TempoMapItem::stepped, 120.0, 0.0, 30.0, 0, 4, 100);
    byTime.useTimeLimit = true;
    byTime.timeLimit = 3.0;
    timed.metronome.setSequenceItems (0, { byTime });
    timed.metronome.sequenceMode = true;
    timed.start();
    std::vector<std::int64_t> barStarts;
    const auto clicks = timed.renderSeconds (7.5);
    for (size_t i = 0; i < clicks.size(); i += 4)
        barStarts.push_back (clicks[i].sample);
    // Two bars at 150 (1.6 s each), three at 180 (4/3 s each), then 210.
    EXPECT_EQ (barStarts, (std::vector<std::int64_t>{ 0, 76800, 153600, 217600, 281600, 345600 }));
}

TEST (MetronomeTiming, TempoChangesTakeEffectAtTheNextBeatOrAtTheNextBar)
{
    for (bool atOnce : { true, false })
    {
        MetroRig rig (48000.0, 128);
        rig.metronome.applyChangesAtOnce = atOnce;
        rig.metronome.setLivePattern (MetroRig::meter (4), MetroRig::meter (3));
        rig.setTempo (120.0);
        rig.start();
        rig.render (24000 + 5000); // into beat 1
        rig.setTempo (60.0);
        EXPECT_TRUE (rig.metronome.tempoChanged.load());

        const auto got = samplesOf (rig.render (48000 * 4));
        // At once: beat 2 keeps its place (it was already a beat away at the old
        // tempo), and beats a second apart follow. Otherwise the bar ends at 120.
        const std::vector<std::int64_t> want = atOnce
                                                   ? std::vector<std::int64_t>{ 48000, 96000, 144000, 192000 }
                                                   : std::vector<std::int64_t>{ 48000, 72000, 96000, 144000, 192000 };
        EXPECT_EQ (got, want) << "at once " << atOnce;
        EXPECT_FALSE (rig.metronome.tempoChanged.load());
        EXPECT_DOUBLE_EQ (rig.metronome.currentTempo.load(), 60.0);
    }
}

TEST (MetronomeTiming, AStartOrAResetTakesUpTheOutsideBarPhase)
{
    // The outside timeline stands at beat 5.5 of 4-beat bars: the run begins half
    // a beat before its beat 2.
    MetroRig rig (48000.0, 256);
    rig.metronome.setLivePattern (MetroRig::meter (4), MetroRig::meter (3));
    rig.metronome.externalBeatPhase = 5.5;
    rig.metronome.resetPhaseRequest = true;
    rig.setTempo (120.0);
    rig.start();
    auto got = rig.render (48000);
    ASSERT_EQ (got.size(), 2u);
    EXPECT_EQ (got[0].sample, 12000);
    EXPECT_FLOAT_EQ (got[0].value, Impulse::beat);
    EXPECT_EQ (got[1].sample, 36000);
    EXPECT_FLOAT_EQ (got[1].value, Impulse::beat);

    // A Link session whose bar began 0.25 s before this block reaches the output:
    // half a beat into the bar at 120 BPM, so beat 1 comes a quarter second on.
    rig.metronome.linkBarStartTime = 100.0;
    rig.metronome.linkOutputTime = 100.25;
    rig.metronome.resetPhaseRequest = true;
    got = rig.render (24000);
    ASSERT_EQ (got.size(), 1u);
    EXPECT_EQ (got[0].sample, 48000 + 12000);
    EXPECT_FLOAT_EQ (got[0].value, Impulse::beat);
    EXPECT_NEAR (rig.metronome.barPhase.load(), 1.0 - 1.5 / 4.0, 1e-9);
}
