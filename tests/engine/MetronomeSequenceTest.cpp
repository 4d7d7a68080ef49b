/*
 * Plays sequences of metronome items through a test rig and checks which bars sound, what state is
 * published and how tempo carries from one item to the next. Items are recognised by bar length:
 * namedItem gives item i a bar of i + 2 beats, and itemsPlayed turns recorded onsets back into
 * indices by counting the beats between accents. Items and flags go in before the rig starts, and
 * a change requested between two renders is looked for in the later one. The last test swaps items
 * from a second thread while the first one renders.
 */
#include "MetronomeFixtures.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace mvtest;
using KavoAudio::MetroState;

namespace
{
/** An item of one bar whose beat count names it: item i has i + 2 beats. */
MetroState namedItem (int index, int bars = 1)
{
    MetroState item;
    auto m = MetroRig::meter (index + 2);
    m.barCount = bars;
    item.meterItems = { m };
    // Ten bars apart, so a published start bar also tells which item is playing: 10.0 belongs to
    // item 1.
    item.startBar = 10.0 * index;
    return item;
}

std::vector<MetroState> namedItems (int count)
{
    std::vector<MetroState> items;
    for (int i = 0; i < count; ++i)
        items.push_back (namedItem (i));
    return items;
}

/** The items played, read back from the lengths of the bars (downbeats are accents). */
std::vector<int> itemsPlayed (const std::vector<Onset>& onsets)
{
    std::vector<int> played;
    int beats = 0;
    for (size_t i = 0; i < onsets.size(); ++i)
    {
        // A bar is closed by the accent that follows it, and the first onset has no bar before it.
        // Accents at onsets 0, 2 and 5 close bars of 2 and 3 beats, which gives 0 and 1. The bar
        // still sounding when the recording stops is not listed.
        if (onsets[i].value == Impulse::accent && i > 0)
        {
            played.push_back (beats - 2);
            beats = 0;
        }
        ++beats;
    }
    return played;
}
} // namespace

TEST (MetronomeSequence, ItemsFollowTheRangeAndTheLoopFlag)
{
    struct Case
    {
        const char* name;
        int start, rangeStart, rangeEnd;
        bool loop;
        std::vector<int> want; // completed bars, in order
        bool ends;
    };
    // The four items last 2, 3, 4 and 5 beats. In the closed range the run starts at item 0,
    // outside the range, plays it once and then alternates between 1 and 2. In "no loop" item 3 is
    // played too, but no accent follows it, so the list ends at 2.
    const Case cases[] = {
        { "whole sequence, looping", 0, -1, -1, true, { 0, 1, 2, 3, 0, 1, 2, 3, 0 }, false },
        { "closed range, looping", 0, 1, 2, true, { 0, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1 }, false },
        { "open range from 2", 2, 2, -1, true, { 2, 3, 2, 3, 2, 3, 2, 3 }, false },
        { "range start out of range", 3, 9, -1, true, { 3, 0, 1, 2, 3, 0, 1, 2 }, false },
        { "no loop", 1, -1, -1, false, { 1, 2 }, true },
        { "no loop, range end", 0, 0, 1, false, { 0 }, true },
    };
    for (auto& c : cases)
    {
        MetroRig rig (48000.0, 777);
        auto& m = rig.metronome;
        m.setSequenceItems (0, namedItems (4));
        m.sequenceMode = true;
        m.startSequenceIndex = c.start;
        m.rangeStart = c.rangeStart;
        m.rangeEnd = c.rangeEnd;
        m.loopSequence = c.loop;
        rig.setTempo (600.0);
        rig.start();
        // At 600 BPM a beat lasts 0.1 s, so there is room for 45 beats. The longest list, the
        // closed range, needs 2 + 5 x 7 + 3 = 40, and the accent at beat 40 closes its last bar.
        const auto got = rig.renderSeconds (4.5);
        const auto played = itemsPlayed (got);
        // Looping cases go on past the list, so the surplus bars are cut off. A run that stops too
        // early still fails, because its shorter prefix differs from the wanted list.
        EXPECT_EQ (
            std::vector<int> (played.begin(), played.begin() + (std::ptrdiff_t)std::min (played.size(), c.want.size())),
            c.want)
            << c.name;
        EXPECT_EQ (m.endOfSequence.load(), c.ends) << c.name;
        EXPECT_EQ (m.runFinished.load(), c.ends) << c.name;
    }
}

TEST (MetronomeSequence, PublishesTheItemItsBarsAndTheNextIndex)
{
    MetroRig rig (48000.0, 100);
    auto& m = rig.metronome;
    auto items = namedItems (3);
    items[1] = namedItem (1, 2); // three beats, two bars
    items[1].totalBeats = 6;
    m.setSequenceItems (0, items);
    m.sequenceMode = true;
    m.startSequenceIndex = 1;
    rig.setTempo (120.0);
    rig.start();

    rig.render (rig.expectedSample (4, 1, 120.0) + 10); // bar 2 of item 1, its second beat
    EXPECT_EQ (m.currentSequenceIndex.load(), 1);
    EXPECT_EQ (m.nextSequenceIndex.load(), 2);
    EXPECT_EQ (m.barNumber.load(), 2);
    // Beats 0 to 4 of the item have begun. This count runs on across the bar line, unlike the
    // position in the bar.
    EXPECT_EQ (m.beatsPlayedInItem.load(), 5);
    EXPECT_DOUBLE_EQ (m.itemStartBar.load(), 10.0);
    EXPECT_EQ (m.beatsPerBar.load(), 3);
    // The phase is the part of the bar still to come: 10 samples past beat 1 of 3 leaves 1 -
    // 1.000417 / 3, about 0.6665.
    EXPECT_NEAR (m.barPhase.load(), 1.0 - (1.0 + 10.0 / 24000.0) / 3.0, 1e-9);
    EXPECT_DOUBLE_EQ (m.itemElapsedSeconds.load(), (double)rig.position / 48000.0);

    MetroState copy;
    ASSERT_TRUE (m.getSequenceItem (1, copy));
    EXPECT_EQ (copy.totalBeats, 6);
    EXPECT_FALSE (m.getSequenceItem (3, copy));
    EXPECT_EQ (m.getSequenceItemBeatCount (1), 6);
    // An index past the end or below zero gives a count of 0.
    EXPECT_EQ (m.getSequenceItemBeatCount (3), 0);
    EXPECT_EQ (m.getSequenceItemBeatCount (-1), 0);
}

TEST (MetronomeSequence, RequestedItemsStartAtTheNextBarOrAtTheNextBeat)
{
    for (bool atOnce : { false, true })
    {
        MetroRig rig (48000.0, 64);
        auto& m = rig.metronome;
        m.applyChangesAtOnce = atOnce;
        m.setSequenceItems (0, namedItems (4));
        m.sequenceMode = true;
        rig.setTempo (120.0);
        rig.start();
        // Beat 1 falls on sample 24000, so the request comes 100 samples after it and beat 2 is
        // the first place where the change can land.
        rig.render (24000 + 100); // item 0 (two beats), into its second beat
        // Index and flag are both set between two renders, so the next block finds them together.
        m.requestedSequenceIndex = 3;
        m.sequenceChangePending = true;

        const auto got = rig.render (rig.expectedSample (4, 1, 120.0) - rig.position);
        // Item 3 (five beats) begins on beat 2 either way: at once its downbeat
        // replaces the end of item 0's bar; otherwise item 0's bar has just ended.
        ASSERT_FALSE (got.empty());
        EXPECT_EQ (got[0].sample, rig.expectedSample (2, 1, 120.0));
        EXPECT_FLOAT_EQ (got[0].value, Impulse::accent);
        EXPECT_EQ (m.currentSequenceIndex.load(), 3);
        EXPECT_FALSE (m.sequenceChangePending.load());
    }

    // A four-beat item changed at once in its second beat: the change lands on beat 2,
    // before the bar would have ended.
    MetroRig rig (48000.0, 64);
    auto& m = rig.metronome;
    m.setSequenceItems (0, { namedItem (2), namedItem (0) });
    m.sequenceMode = true;
    rig.setTempo (120.0);
    rig.start();
    rig.render (24000 + 100);
    m.requestedSequenceIndex = 1;
    m.sequenceChangePending = true;
    // Samples 24100 to 72100 hold two beats, at 48000 and 72000, whether or not the item changes.
    // The accent on the first of them is what shows that the change came early.
    const auto got = rig.render (48000);
    ASSERT_EQ (got.size(), 2u);
    EXPECT_EQ (got[0].sample, 48000);
    EXPECT_FLOAT_EQ (got[0].value, Impulse::accent);
}

TEST (MetronomeSequence, HoldKeepsTheLastBarGoingAndLimitsEndTheRun)
{
    MetroRig rig;
    auto& m = rig.metronome;
    m.setSequenceItems (0, namedItems (2));
    m.sequenceMode = true;
    m.holdItem = true;
    rig.setTempo (600.0);
    rig.start();
    const auto held = itemsPlayed (rig.renderSeconds (3.0));
    // Under hold the two-beat bar of item 0 must repeat to the end. An empty list would match as
    // well, hence the size check below.
    EXPECT_EQ (held, std::vector<int> (held.size(), 0));
    EXPECT_GT (held.size(), 10u);

    MetroRig bars;
    bars.metronome.setLivePattern (MetroRig::meter (3), MetroRig::meter (3));
    bars.metronome.overallBarLimit = 2;
    bars.setTempo (120.0);
    bars.start();
    // Two bars of three beats: the limit leaves six clicks in ten seconds of rendering.
    EXPECT_EQ (bars.renderSeconds (10.0).size(), 6u);
    EXPECT_TRUE (bars.metronome.runFinished.load());

    MetroRig timed;
    timed.metronome.setLivePattern (MetroRig::meter (4), MetroRig::meter (3));
    // The limit lies between the click at 1.0 s and the one that would come at 1.5 s, so three
    // clicks are heard.
    timed.metronome.overallTimeLimit = 1.2;
    timed.setTempo (120.0);
    timed.start();
    EXPECT_EQ (timed.renderSeconds (10.0).size(), 3u); // 0, 0.5 and 1.0 s
    EXPECT_TRUE (timed.metronome.runFinished.load());
    EXPECT_TRUE (timed.metronome.droneMuted.load());
}

TEST (MetronomeSequence, EighthEqualsEighthCarriesTheTempoAcrossBeatUnits)
{
    // 4/4 at 120, then an item in 6/8 without a tempo of its own: its eighths keep
    // the speed of the 4/4 eighths, so its dotted-quarter tempo becomes 80.
    MetroRig rig;
    auto& m = rig.metronome;
    MetroState sixEight;
    // The 3.0 makes one beat of the tempo span three beats of the meter, here three eighths.
    auto e = MetroRig::meter (6, 1, 3.0);
    e.noteBase = 8;
    sixEight.meterItems = { e };
    m.setSequenceItems (0, { namedItem (2), sixEight });
    m.sequenceMode = true;
    rig.setTempo (120.0);
    rig.start();
    // Four beats of 24000 samples end the first item at 96000, and ten more samples let the second
    // publish its tempo. An eighth lasts 12000 samples, so three of them last 36000, and 60 x
    // 48000 / 36000 = 80.
    rig.render (96000 + 10);
    EXPECT_EQ (m.currentSequenceIndex.load(), 1);
    EXPECT_NEAR (m.currentTempo.load(), 80.0, 1e-9);
    EXPECT_NEAR (m.samplesPerBeat.load(), 12000.0, 1e-6); // an eighth at 240 a minute
}

TEST (MetronomeSequence, PublishedTempoFieldsGiveTheBeatLength)
{
    // What the drone stepping computes from the published fields must be the beat
    // the clicks are played at: 60 R / (effective x tempo scale x sequence scale).
    auto beatFromFields = [] (const KavoAudio::Metronome& m)
    { return 48000.0 * 60.0 / (m.effectiveTempo.load() * m.tempoScale.load() * m.sequenceTempoScale.load()); };

    MetroRig live;
    live.metronome.setLivePattern (MetroRig::meter (6, 1, 3.0), MetroRig::meter (3));
    live.metronome.tempoRatio = 1.25;
    live.metronome.tempoMultiplier = 0.8;
    live.metronome.sequenceTempoScale = 1.5;
    live.setTempo (100.0);
    live.start();
    live.render (1000);
    // 1.25 and 0.8 cancel out, which leaves 100 x 3 x 1.5 = 450 clicks a minute, or 6400 samples
    // each.
    EXPECT_NEAR (live.metronome.samplesPerBeat.load(), 48000.0 * 60.0 / (100.0 * 3.0 * 1.25 * 0.8 * 1.5), 1e-6);
    EXPECT_NEAR (beatFromFields (live.metronome), live.metronome.samplesPerBeat.load(), 1e-6);

    MetroRig sequence;
    auto item = namedItem (2);
    item.tempoRatio = 0.5;
    sequence.metronome.setSequenceItems (0, { item });
    sequence.metronome.sequenceMode = true;
    sequence.setTempo (120.0);
    sequence.metronome.countInEnabled = true;
    sequence.metronome.countInKind = 2;
    // The item's ratio halves 120 to 60 BPM, so four eighths of 24000 samples make a count-in of
    // 96000 samples.
    sequence.metronome.countInEighths = 4;
    sequence.start();
    sequence.render (1000);
    EXPECT_DOUBLE_EQ (sequence.metronome.sequenceTempoScale.load(), 0.5);
    EXPECT_NEAR (sequence.metronome.samplesPerBeat.load(), 24000.0, 1e-6); // eighths at 60 a minute
    EXPECT_NEAR (beatFromFields (sequence.metronome), 24000.0, 1e-6);
    // This ends at sample 97000, past the count-in, so the same fields must now give the quarter
    // of 48000 samples.
    sequence.render (4 * 24000);
    EXPECT_NEAR (beatFromFields (sequence.metronome), 48000.0, 1e-6);
    EXPECT_DOUBLE_EQ (sequence.metronome.appliedSequenceTempoScale.load(), 0.5);
}

TEST (MetronomeSequence, ItemsCanBeReplacedWhileTheAudioThreadPlaysThem)
{
    MetroRig rig (48000.0, 64);
    auto& m = rig.metronome;
    m.setSequenceItems (0, namedItems (4));
    m.sequenceMode = true;
    rig.setTempo (1200.0);
    rig.start();

    std::atomic<bool> stop{ false };
    std::thread writer (
        [&]
        {
            for (int round = 0; !stop.load(); ++round)
            {
                // The remainders by 3, 5, 7 and 4 repeat together only after 420 rounds, so the
                // writer keeps meeting the player with new mixtures of position, bar lengths and
                // sequence length.
                m.setSequenceItems (round % 3, { namedItem (round % 5), namedItem (round % 7) });
                m.setSequenceLength (2 + round % 4);
                m.setCountInDescriptorList ({ -201, -2 });
                MetroState copy;
                // The result is ignored: the index may lie past the current length, and the point
                // is to read while the other thread plays.
                m.getSequenceItem (round % 4, copy);
            }
        });
    std::int64_t clicks = 0;
    // 128000 samples hold about 53 beats of 2400. The check asks for more than 10, as the timing
    // of the swaps differs from run to run.
    for (int i = 0; i < 2000; ++i)
        clicks += (std::int64_t)rig.render (64).size();
    // The writer uses m and stop by reference, so it must finish before they go out of scope.
    // Destroying a std::thread that is still joinable would also end the program.
    stop = true;
    writer.join();
    EXPECT_GT (clicks, 10); // it kept playing (2.7 s at 1200 BPM)
}
