/*
 * Checks the metronome's count-in by rendering it offline and comparing where each sound falls and
 * what value it has. Each case builds a fresh MetroRig, sets pattern, options and tempo, then
 * starts it; render() continues from where the previous call stopped. Expected positions are
 * counted from sample 0, where the count-in begins, so the play that follows has to stay on the
 * same grid. A click and a spoken sound on one beat add up in a single sample.
 */
#include "MetronomeFixtures.h"

#include <gtest/gtest.h>

using namespace mvtest;
using KavoAudio::MeterMapItem;
using KavoAudio::MetroState;

namespace
{
constexpr float A = Impulse::accent, B = Impulse::beat;
constexpr float breathe = 1000.0f; // the first count-in word

// The one length goes into the bar, beat and eighth settings alike, so the kind alone decides the
// unit: 0 counts bars, 1 beats, 2 eighths. In the descriptors a positive number is spoken without
// a click and a negative one with a click; -201 is "1" with the accent, 500 the first word and
// -1000 a bare click.
void countIn (MetroRig& rig, int kind, int length, const std::vector<int>& descriptors)
{
    auto& m = rig.metronome;
    m.countInEnabled = true;
    m.countInKind = kind;
    m.countInBars = m.countInBeats = m.countInEighths = length;
    m.setCountInDescriptorList (descriptors);
}

// Drops the positions so a whole run compares as one list. Sums such as 20 + 0.5 are exact in
// float, so plain equality is enough.
std::vector<float> valuesOf (const std::vector<Onset>& onsets)
{
    std::vector<float> v;
    for (auto& o : onsets)
        v.push_back (o.value);
    return v;
}

MetroState barsItem (int beats, int bars)
{
    MetroState item;
    auto m = MetroRig::meter (beats);
    m.barCount = bars;
    item.meterItems = { m };
    return item;
}
} // namespace

TEST (MetronomeCountIn, CountsInBarsThenPlaysOnTheSameGrid)
{
    // Two bars of 4 give 8 counted beats, and beats 8 to 10 are the first three of play: 11 onsets
    // in all.
    for (bool barNumbers : { false, true })
    {
        MetroRig rig (48000.0, 300);
        rig.metronome.setLivePattern (MetroRig::meter (4), MetroRig::meter (3));
        countIn (rig, 0, 2, { -201, -2, -3, -4 });
        rig.metronome.barCountVoices = barNumbers;
        rig.setTempo (120.0);
        rig.start();

        auto got = rig.render (100);
        EXPECT_TRUE (rig.metronome.countingIn.load());
        EXPECT_EQ (rig.metronome.countInBeatsPerBar.load(), 4);
        EXPECT_EQ (rig.metronome.countInPosition.load(), 1);

        // Beat 10 falls on sample 10 x 60 x 48000 / 120 = 240000. The + 1 takes that sample in,
        // and the 100 samples already rendered come off because render() takes a length, not an
        // end position.
        for (auto& o : rig.render (rig.expectedSample (10, 1, 120.0) + 1 - rig.position))
            got.push_back (o);
        ASSERT_EQ (got.size(), 11u);
        for (int b = 0; b < 11; ++b)
            EXPECT_EQ (got[(size_t)b].sample, rig.expectedSample (b, 1, 120.0)) << "beat " << b;
        // With bar numbers on, the first beat of the second bar says 2 in place of 1; the other
        // beats keep their own numbers.
        const float secondBar = barNumbers ? 20.0f + A : 10.0f + A;
        EXPECT_EQ (valuesOf (got),
                   (std::vector<float>{ 10 + A, 20 + B, 30 + B, 40 + B, secondBar, 20 + B, 30 + B, 40 + B, A, B, B }));
        EXPECT_FALSE (rig.metronome.countingIn.load());
        // Bar numbers start with play: the two counted bars are not included.
        EXPECT_EQ (rig.metronome.barNumber.load(), 1);
    }
}

TEST (MetronomeCountIn, DescriptorsSpeakWordsNumbersAndBareClicks)
{
    // Beat 0 accented click and "1", beat 1 the word "breathe" with a click, beat 2 a
    // click alone, beat 3 "4" without a click.
    MetroRig rig;
    rig.metronome.setLivePattern (MetroRig::meter (4), MetroRig::meter (3));
    countIn (rig, 0, 1, { -201, -500, -1000, 4 });
    EXPECT_EQ (rig.metronome.getCountInDescriptorList(), (std::vector<int>{ -201, -500, -1000, 4 }));
    rig.setTempo (120.0);
    rig.start();
    auto got = rig.render (rig.expectedSample (4, 1, 120.0));
    EXPECT_EQ (valuesOf (got), (std::vector<float>{ 10 + A, breathe + B, B, 40 }));
}

TEST (MetronomeCountIn, EighthAndBeatUnitsCountAtTheirOwnRate)
{
    struct Case
    {
        int kind, length;
        MeterMapItem meter;
        std::int64_t unitNum, unitDen; // one count-in unit in beats of the meter
    };
    auto sixEight = MetroRig::meter (6, 1, 3.0); // eighths, the tempo counting dotted quarters
    auto fourFour = MetroRig::meter (4);
    // A unit lasts beatScale / unitScale beats: 3 / 3 = 1 for the plain 6/8 and 3 / 1.5 = 2 here,
    // so 3 units fill the bar of 6.
    auto forcedQuarters = sixEight;
    forcedQuarters.unitScale = 1.5; // a 6/8 counted in quarters
    for (const auto& c :
         { Case{ 2, 8, fourFour, 1, 2 }, Case{ 1, 6, sixEight, 1, 1 }, Case{ 1, 3, forcedQuarters, 2, 1 } })
    {
        MetroRig rig (44100.0, 128);
        rig.metronome.setLivePattern (c.meter, MetroRig::meter (3));
        // Bare clicks only: the rig makes its click sounds at its own rate, here 44100, but the
        // numbers and words at 48000.
        std::vector<int> plain ((size_t)c.length, -1000);
        countIn (rig, c.kind, c.length, plain);
        rig.setTempo (90.0);
        rig.start();

        // The tempo counts units of beatScale beats, while expectedSample() wants beats of the
        // meter: 90 x 3 = 270 for the 6/8, which puts its beats 9800 samples apart.
        const double beatsPerMinute = 90.0 * c.meter.beatScale;
        const auto got =
            rig.render (rig.expectedSample ((std::int64_t)c.length * c.unitNum, c.unitDen, beatsPerMinute) + 1);
        // One onset per unit plus the downbeat after them, which the + 1 in the render length just
        // includes.
        ASSERT_EQ (got.size(), (size_t)c.length + 1) << "kind " << c.kind;
        for (int u = 0; u <= c.length; ++u)
            EXPECT_EQ (got[(size_t)u].sample, rig.expectedSample (u * c.unitNum, c.unitDen, beatsPerMinute))
                << "unit " << u;
        EXPECT_FLOAT_EQ (got.back().value, A); // the first downbeat of play
    }
}

TEST (MetronomeCountIn, SubdivisionsClickBetweenTheCountedBeatsWhenAsked)
{
    MetroRig rig;
    rig.metronome.setLivePattern (MetroRig::meter (4, 2), MetroRig::meter (3));
    countIn (rig, 1, 2, { 10, 20 }); // voice only, no clicks
    rig.metronome.subEighthClicks = true;
    rig.setTempo (120.0);
    rig.start();
    // Stops just before beat 2, the first beat of play, so the four onsets are the two numbers and
    // the sub-beat click halfway after each.
    const auto got = rig.render (rig.expectedSample (2, 1, 120.0));
    ASSERT_EQ (got.size(), 4u);
    EXPECT_EQ (got[1].sample, rig.expectedSample (1, 2, 120.0));
    EXPECT_EQ (valuesOf (got), (std::vector<float>{ 100, Impulse::sub, 200, Impulse::sub }));
}

TEST (MetronomeCountIn, ModesDecideWhenTheCountInComesBack)
{
    // One spoken word marks each count-in, so its place in the list shows when the count-in
    // returned. The sequence is a bar of 2 and then a bar of 3, and 11 beats are heard. "Each
    // Preset" and "Each Bar" agree because each item is one bar long.
    struct Case
    {
        const char* name;
        bool eachPreset, eachBar, rangeStart, only;
        std::vector<float> want;
    };
    const Case cases[] = {
        { "Start", false, false, false, false, { breathe, A, B, A, B, B, A, B, A, B, B } },
        { "Each Preset", true, false, false, false, { breathe, A, B, breathe, A, B, B, breathe, A, B, breathe } },
        { "Each Bar", false, true, false, false, { breathe, A, B, breathe, A, B, B, breathe, A, B, breathe } },
        { "Range Start", false, false, true, false, { breathe, A, B, A, B, B, breathe, A, B, B, breathe } },
        { "Count-In Only", false, false, false, true, { breathe } },
    };
    for (auto& c : cases)
    {
        MetroRig rig (48000.0, 1000);
        auto& m = rig.metronome;
        m.setSequenceItems (0, { barsItem (2, 1), barsItem (3, 1) });
        m.sequenceMode = true;
        // The range holds only the second item, yet play still begins with the first. The word is
        // therefore missing where the bar of 3 is first reached and comes back each time the range
        // repeats.
        if (c.rangeStart)
        {
            m.rangeStart = 1;
            m.rangeEnd = 1;
        }
        countIn (rig, 1, 1, { 500 });
        m.countInEachPreset = c.eachPreset;
        m.countInEachBar = c.eachBar;
        m.countInRangeStart = c.rangeStart;
        m.countInOnly = c.only;
        rig.setTempo (240.0);
        rig.start();
        const auto got = rig.render (rig.expectedSample (11, 1, 240.0) - 1);
        EXPECT_EQ (valuesOf (got), c.want) << c.name;
        // The metronome goes on running with its bars silenced after the word, rather than
        // stopping.
        if (c.only)
        {
            EXPECT_TRUE (m.running.load());
            EXPECT_TRUE (m.barSilenced.load());
        }
    }
}

TEST (MetronomeCountIn, SwitchingTheCountInOffEndsItAtTheNextBeat)
{
    MetroRig rig (48000.0, 100);
    rig.metronome.setLivePattern (MetroRig::meter (4), MetroRig::meter (3));
    countIn (rig, 0, 2, { 500, 500, 500, 500 });
    rig.setTempo (120.0);
    rig.start();
    rig.render (rig.expectedSample (1, 1, 120.0) + 10); // two count-in beats heard
    // Six of the eight counted beats are still to come. The next one, beat 2, becomes the downbeat
    // of play at its unchanged grid position.
    rig.metronome.countInEnabled = false;
    const auto got = rig.render (rig.expectedSample (4, 1, 120.0) - rig.position);
    ASSERT_EQ (got.size(), 2u);
    EXPECT_EQ (got[0].sample, rig.expectedSample (2, 1, 120.0));
    EXPECT_EQ (valuesOf (got), (std::vector<float>{ A, B }));
    EXPECT_FALSE (rig.metronome.countingIn.load());
}

TEST (MetronomeCountIn, TheVoiceCountsWhilePlaying)
{
    struct Case
    {
        const char* name;
        MeterMapItem meter;
        bool clicks;
        std::vector<float> want;
    };
    // The voice counts units of 3 / 1 = 3 beats, so it speaks on beats 0, 3, 6 and 9, while clicks
    // fall on the even beats. Beats 3 and 9 are silent ones, which mutes their click but not the
    // number: they read 20 and 40 without a click.
    auto triplets = MetroRig::meter (12, 1, 3.0); // quarter triplets laid over 4/4
    triplets.unitScale = 1.0;
    triplets.silentBeats = { 1, 3, 5, 7, 9, 11 };
    const Case cases[] = {
        { "with clicks", MetroRig::meter (4), true, { 10 + A, 20 + B, 30 + B, 40 + B } },
        { "voice only", MetroRig::meter (4), false, { 10, 20, 30, 40 } },
        { "triplet grid", triplets, true, { 10 + A, B, 20, B, 30 + B, B, 40, B } },
    };
    for (auto& c : cases)
    {
        MetroRig rig;
        auto& m = rig.metronome;
        m.setLivePattern (c.meter, MetroRig::meter (3));
        m.setCountList ({ -201, -2, -3, -4 });
        m.voiceCount = true;
        // When off, this drops the clicks even though the negative entries of the count list ask
        // for them.
        m.clicksWithCount = c.clicks;
        rig.setTempo (120.0);
        rig.start();
        const auto got = rig.render (rig.expectedSample (c.meter.beatsPerBar, 1, 120.0 * c.meter.beatScale));
        EXPECT_EQ (valuesOf (got), c.want) << c.name;
    }
}
