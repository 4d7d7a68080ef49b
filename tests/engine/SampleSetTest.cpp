/*
 * Loads sample sets from files written on the spot and follows their data through its life:
 * decoding, zone lookup, refusal of bad sets, and replacement while readers still hold the old
 * data. A SampleSet::Reader pins the data that was current when it was made, so replaced data
 * stays alive as long as such a reader exists and is gone after releaseRetired. The last test runs
 * reads and swaps on two threads at once.
 */
#include "engine/SampleSet.h"

#include "SampleSetFixtures.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace KavoAudio;

namespace
{
// Holds a format manager ready for loading. SampleSet is given only a pointer to it, so the tests
// declare this before the set and it is destroyed after it.
struct Formats
{
    Formats() { SampleSet::registerFormats (manager, ESFAudioFormat::defaultKey); }
    juce::AudioFormatManager manager;
};
} // namespace

TEST (SampleSet, LoadsEveryFormatAndFindsZonesByKeyAndVelocity)
{
    mvtest::TempFolder temp;
    // The last two numbers of a zone are its lowest and highest key, so the zones cover keys 0 to
    // 127 without a gap. Keys from 56 up are shared by two zones, split between velocities 99 and
    // 100.
    auto low = fixtures::zone ("low.wav", 48, 0, 50);
    auto mid = fixtures::zone ("mid.aiff", 52, 51, 55);
    auto soft = fixtures::zone ("soft.flac", 58, 56, 127);
    soft.highVelocity = 99;
    auto loud = fixtures::zone ("loud.esf", 58, 56, 127);
    loud.lowVelocity = 100;
    loud.looping = true;
    loud.loopStart = 100;
    loud.loopEnd = 2000;
    auto info = fixtures::writeSet (temp.get(), "Mixed", "Instrument", { low, mid, soft, loud });

    Formats formats;
    SampleSet set (&formats.manager);
    std::string error;
    ASSERT_TRUE (set.load (info, false, &error)) << error;

    SampleSet::Reader reader (set);
    ASSERT_TRUE (reader);
    EXPECT_EQ (reader->name, "Mixed");
    ASSERT_EQ (reader->samples.size(), 4u);
    for (auto& s : reader->samples)
    {
        EXPECT_EQ (s.numFrames, 2000);
        EXPECT_EQ (s.sampleRate, 44100.0);
        // One expected value serves all four formats, so a decoder that scales differently or
        // shifts the frames fails here.
        EXPECT_NEAR (s.getChannel (0)[150], 50.0f / 128.0f, 1.0e-4f) << s.zone.file;
        // The frames from numFrames on are still readable and must be zero, so code that looks
        // slightly past the last frame meets silence.
        for (int i = 0; i < LoadedSample::guardFrames; ++i)
            EXPECT_EQ (s.getChannel (0)[s.numFrames + i], 0.0f);
    }
    struct Probe
    {
        int note, velocity;
        const char* file;
    };
    // The probes sit at the edges: key 51 is the first of mid.aiff, and on key 60 velocity 99
    // still gives soft.flac while 100 gives loud.esf.
    for (auto p : { Probe{ 0, 64, "low.wav" }, Probe{ 51, 64, "mid.aiff" }, Probe{ 60, 99, "soft.flac" },
                    Probe{ 60, 100, "loud.esf" }, Probe{ 127, 127, "loud.esf" } })
    {
        auto* s = reader->findSample (p.note, p.velocity);
        ASSERT_NE (s, nullptr) << p.note;
        EXPECT_EQ (s->zone.file, p.file);
    }
    // Only loud.esf loops, and it is the last zone, so the answer is no.
    EXPECT_FALSE (reader->firstSampleLoops());
}

TEST (SampleSet, BadSetsAreRefusedAndTheLoadedSetStays)
{
    mvtest::TempFolder temp;
    Formats formats;
    SampleSet set (&formats.manager);
    auto good = fixtures::writeSet (temp / "good", "Good", "Metronome", { fixtures::zone ("a.wav", 0, 0, 0) });
    ASSERT_TRUE (set.load (good));

    auto folder = temp / "bad";
    auto base = fixtures::writeSet (folder, "Bad", "Metronome", { fixtures::zone ("a.wav", 0, 0, 0) });
    // Each case spoils one thing: the copy of the descriptor it is handed or, where the parameter
    // has no name, the audio file on disk.
    struct Case
    {
        const char* what;
        std::function<void (SampleSetInfo&)> change;
    };
    // The path ../good/a.wav names a file that exists and has just been loaded, so that case is
    // refused for leaving the set's folder, not for a missing file.
    const std::vector<Case> cases{
        { "missing file", [&] (SampleSetInfo& i) { i.zones[0].file = "gone.wav"; } },
        { "file outside the folder", [&] (SampleSetInfo& i) { i.zones[0].file = "../good/a.wav"; } },
        { "loop past the end",
          [&] (SampleSetInfo& i)
          {
              i.zones[0].looping = true;
              // The file has 2000 frames. A loop end of 2000 is accepted in the test above, so
              // 2001 is the first value too far.
              i.zones[0].loopEnd = 2001;
          } },
        { "truncated WAV",
          [&] (SampleSetInfo&)
          {
              // Takes 1000 bytes off the end, which leaves a header announcing more audio than the
              // file holds.
              juce::MemoryBlock data;
              (folder / "a.wav").loadFileAsData (data);
              (folder / "a.wav").replaceWithData (data.getData(), data.getSize() - 1000);
          } },
        { "not audio at all", [&] (SampleSetInfo&) { (folder / "a.wav").replaceWithText ("RIFF, but not really"); } },
        { "no zones", [&] (SampleSetInfo& i) { i.zones.clear(); } },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Some cases damage a.wav itself, so it is written afresh for each one, just as info
        // starts from the untouched base.
        fixtures::writeRamp (folder / "a.wav", 2000);
        auto info = base;
        c.change (info);
        std::string error;
        EXPECT_FALSE (set.load (info, false, &error));
        EXPECT_FALSE (error.empty());
        EXPECT_EQ (set.getName(), "Good");
    }

    SampleSet noFormats;
    EXPECT_FALSE (noFormats.load (good));
}

TEST (SampleSet, AReaderKeepsItsDataAliveAcrossASwap)
{
    mvtest::TempFolder temp;
    Formats formats;
    SampleSet set (&formats.manager);
    auto first = fixtures::writeSet (temp / "one", "One", "Metronome", { fixtures::zone ("a.wav", 0, 0, 0) });
    auto second = fixtures::writeSet (temp / "two", "Two", "Metronome", { fixtures::zone ("b.wav", 0, 0, 0) });
    ASSERT_TRUE (set.load (first));
    // A weak pointer watches the first data without owning it, so it expires exactly when the last
    // owner lets go.
    std::weak_ptr<const SampleSetData> firstData = set.getData();

    {
        SampleSet::Reader audioBlock (set);
        ASSERT_TRUE (set.load (second));
        // The block that began before the swap still reads the first set's samples.
        ASSERT_FALSE (firstData.expired());
        EXPECT_EQ (audioBlock->name, "One");
        EXPECT_EQ (audioBlock->samples[0].getChannel (0)[150], firstData.lock()->samples[0].getChannel (0)[150]);
        SampleSet::Reader nextBlock (set);
        EXPECT_EQ (nextBlock->name, "Two");
    }
    // The inner scope has ended both readers, so nothing but the set itself can still hold the
    // first data.
    set.releaseRetired();
    EXPECT_TRUE (firstData.expired());

    // Asked only to load what is not loaded yet, the same descriptor keeps its data.
    auto loaded = set.getData();
    // With true the load is skipped and the pointer stays the same; with false the files are read
    // again into new data. Holding the old pointer keeps its address from being reused, so the
    // inequality below is reliable.
    ASSERT_TRUE (set.load (second, true));
    EXPECT_EQ (set.getData(), loaded);
    ASSERT_TRUE (set.load (second, false));
    EXPECT_NE (set.getData(), loaded);

    set.setData (nullptr);
    SampleSet::Reader empty (set);
    EXPECT_FALSE (empty);
    EXPECT_TRUE (set.isEmpty());
}

TEST (SampleSet, ReadersAndSwapsRaceSafely)
{
    // An audio-like thread reads continuously while sets are swapped in; with the
    // sanitizers this shows any use of freed data.
    mvtest::TempFolder temp;
    Formats formats;
    // Both sets are decoded once beforehand, so the swap loop never waits for the disk.
    auto a = SampleSet::loadData (
        fixtures::writeSet (temp / "a", "A", "Metronome", { fixtures::zone ("a.wav", 0, 0, 0) }), formats.manager);
    auto b = SampleSet::loadData (
        fixtures::writeSet (temp / "b", "B", "Metronome", { fixtures::zone ("b.wav", 0, 0, 0) }), formats.manager);
    ASSERT_NE (a, nullptr);
    ASSERT_NE (b, nullptr);

    SampleSet set;
    std::atomic<bool> stop{ false };
    std::atomic<long> reads{ 0 };
    std::thread audio (
        [&]
        {
            // The sum is checked after the loop, which keeps the compiler from dropping the reads.
            float sum = 0;
            while (!stop)
            {
                SampleSet::Reader block (set);
                if (block)
                    for (int i = 0; i < 200; ++i)
                        sum += block->samples[0].getChannel (0)[i];
                ++reads;
            }
            EXPECT_TRUE (std::isfinite (sum));
        });
    // Swap until the reader has been through many blocks (bounded in time).
    const auto deadline = juce::Time::getMillisecondCounter() + 5000;
    // Makes at least 2000 swaps and goes on until 20000 blocks have been read, but stops after
    // five seconds in any case.
    for (int i = 0; (i < 2000 || reads < 20000) && juce::Time::getMillisecondCounter() < deadline; ++i)
    {
        // Each swap hands over a fresh copy, so the replaced data can really be freed. Passing a
        // or b themselves would keep them alive through these pointers and hide a read of freed
        // data.
        auto copy = std::make_shared<SampleSetData> (*(i % 2 == 0 ? a : b));
        set.setData (std::move (copy));
    }
    stop = true;
    // The thread uses locals by reference, so it must have ended before they go out of scope.
    audio.join();
    EXPECT_GT (reads.load(), 0);
}
