// The pitch grid's intonation rings: stored statistics fetched on the
// controller's thread pool from a statistics store on a temporary database, and
// the live ring fed from the main pitch detector.
#include "ToneGridTestSupport.h"
#include "engine/AudioTuner.h"
#include "state/StatsManager.h"
#include "state/StatsTestSupport.h"
#include "support/TestEnvironment.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"

using namespace tonegentest;

namespace
{
// Brings statistics to the grid's rings along two paths and checks which rings show, on which pads
// and with which values. Stored notes pass through a database query on the thread pool and an
// update on the message loop, while updateLiveNote() takes the tuner's sample counters straight to
// one ring. The view reads its time from wallClock, so a test decides where a range starts, by a
// mode call or a reset, and where a fetch ends. Fetched results arrive later, so settle() has to
// run before the rings are read.
struct StoredNote
{
    int note;
    float inTune, near, far;
    int sharp, flat;
};

class ToneGridStats : public ToneGridViewTest
{
protected:
    ToneGridStats()
    {
        view->clock = [this] { return wallClock; };
        view->setNoteRange (55, 91);
        view->setBounds (0, 0, 610, 400);
    }

    ~ToneGridStats() override
    {
        // The view goes first, then the pool gets up to 5000 ms to finish or drop its jobs,
        // because a running query may still read the store that is deleted next.
        view.reset();
        if (bridge->threadPool != nullptr)
            bridge->threadPool->removeAllJobs (true, 5000);
        // The store goes before its temporary folder does.
        delete state().statsManager;
        // The pointer is cleared because the controller is torn down later, in the base fixture,
        // and must not find a deleted store.
        state().statsManager = nullptr;
    }

    /** A statistics store and a thread pool, as a started controller has them,
        holding one tuner passage at wall-clock second 1000 with these notes. */
    void storeNotes (const std::vector<StoredNote>& notes)
    {
        auto* store = new StatsManager();
        store->initDatabase (folder.get().getChildFile (".stats.db").getFullPathName());
        state().statsManager = store;
        bridge->threadPool = std::make_unique<juce::ThreadPool> (2);

        std::vector<KavoAudio::NoteStatsInfo> infos;
        for (const auto& n : notes)
        {
            auto info = statstest::note (n.note, 1000.0, 1.0f);
            info.inTuneRatio = n.inTune;
            info.outTuneRatio = n.near;
            info.farOutTuneRatio = n.far;
            info.sharpCount = n.sharp;
            info.flatCount = n.flat;
            infos.push_back (info);
        }
        // A fatal assertion in a helper leaves only the helper; the test that called it runs on.
        ASSERT_TRUE (store->insertPitchStats (statstest::passage (1000.0, 30.0f, infos)));
    }

    /** Runs the message loop until the query and its update have been served. */
    bool settle()
    {
        // Both conditions are needed: a query that has finished may still have its update waiting
        // in the message loop.
        return kittest::runMessageLoopUntil (
            [this] { return !view->getStatsQuery().isInFlight() && !view->isUpdatePending(); });
    }

    /** Statistics mode from second 900, fetched up to second 2000. */
    void showStatsFromBeforeThePassage()
    {
        // The clock is set before the mode call, which takes it as the start of the range. The
        // passage at 1000 then lies between 900 and 2000.
        wallClock = 900.0;
        view->setStatsMode (true);
        wallClock = 2000.0;
        view->statsUpdateCallback();
        ASSERT_TRUE (settle());
    }

    static bool shown (const PitchStatsCircle& ring)
    {
        return !ring.suspendRefresh && (ring.rings.isVisible() || ring.smiley.isVisible()) &&
               ring.getPart (PitchStatsCircle::disk).isVisible();
    }

    // Stricter than the negation of shown(): a ring with only some of its parts visible passes
    // neither check.
    static bool hidden (const PitchStatsCircle& ring)
    {
        return ring.suspendRefresh && !ring.rings.isVisible() && !ring.smiley.isVisible() &&
               !ring.getPart (PitchStatsCircle::disk).isVisible();
    }

    double wallClock = 0.0;
    mvtest::TempFolder folder;
};
} // namespace

TEST_F (ToneGridStats, RingsShowOnThePadsOfTheStoredNotes)
{
    // 55 and 91 are the two ends of the range and 93 lies beyond it, so its statistics are stored
    // but have no enabled pad to go to.
    storeNotes ({ { 55, 0.5f, 0.3f, 0.2f, 4, 2 },
                  { 57, 0.9f, 0.1f, 0.0f, 1, 0 },
                  { 60, 0.4f, 0.4f, 0.2f, 1, 5 },
                  { 91, 0.6f, 0.2f, 0.2f, 2, 2 },
                  { 93, 0.5f, 0.5f, 0.0f, 1, 1 } });
    showStatsFromBeforeThePassage();

    for (int note : { 55, 57, 60, 91 })
    {
        SCOPED_TRACE (note);
        auto& ring = view->getRing (note);
        EXPECT_TRUE (shown (ring));
        EXPECT_EQ (ring.getParentComponent(), &pad (note)) << "ring n on the pad of note n";
        EXPECT_TRUE (ring.isVisible());
    }
    EXPECT_FLOAT_EQ (view->getRing (60).inTune, 0.4f);
    EXPECT_EQ (view->getRing (60).flatAmount, 5);
    EXPECT_TRUE (hidden (view->getRing (61))) << "no statistics, no ring";

    // These notes have pads although they lie outside 55 to 91; such pads carry no ring.
    for (int note : { 48, 54, 92, 93, 95 })
        EXPECT_EQ (pad (note).displayComponent, nullptr) << "disabled pad " << note;
    EXPECT_EQ (view->getRing (93).getParentComponent(), nullptr);

    // Out of statistics mode the rings stay where they are, unseen.
    view->setStatsMode (false);
    // Leaving the mode changes visibility only; the parent stays, so the ring needs no new pad
    // when the mode returns.
    EXPECT_FALSE (view->getRing (60).isVisible());
    EXPECT_EQ (view->getRing (60).getParentComponent(), &pad (60));
}

TEST_F (ToneGridStats, AResetClearsTheRingsAndNoEarlierQueryBringsThemBack)
{
    storeNotes ({ { 60, 0.5f, 0.3f, 0.2f, 4, 2 }, { 64, 0.7f, 0.3f, 0.0f, 1, 1 } });
    showStatsFromBeforeThePassage();
    ASSERT_TRUE (shown (view->getRing (60)));

    // A query of the old range is on its way when the reset comes.
    view->statsUpdateCallback();
    // The clock moves past the passage before the reset, so the new range starts at 5000 and
    // cannot contain second 1000.
    wallClock = 5000.0;
    view->resetAllStats();
    EXPECT_DOUBLE_EQ (view->rangeStart, 5000.0);
    EXPECT_TRUE (hidden (view->getRing (60)));
    ASSERT_TRUE (settle());
    // Checked a second time after the loop has run, since a late result of the old query would
    // light the ring only now.
    EXPECT_TRUE (hidden (view->getRing (60)));
    EXPECT_TRUE (hidden (view->getRing (64)));

    // The same statistics over a range that holds them again: the ring is drawn anew.
    wallClock = 900.0;
    // The reset takes the range start back to 900, which brings the passage at 1000 within reach
    // of the fetch at 2000.
    view->resetAllStats();
    // What the reset may have set going is served while the clock still reads 900.
    ASSERT_TRUE (settle());
    wallClock = 2000.0;
    view->statsUpdateCallback();
    ASSERT_TRUE (settle());
    EXPECT_TRUE (shown (view->getRing (60)));
}

TEST_F (ToneGridStats, EveryModeCallRestartsTheRangeAndOnlyStatsModeRunsTheTimer)
{
    const struct
    {
        double at;
        bool on, timer;
    } calls[] = { { 100.0, true, true }, { 200.0, true, true }, { 300.0, false, false }, { 400.0, false, false } };
    for (const auto& c : calls)
    {
        wallClock = c.at;
        view->setStatsMode (c.on);
        EXPECT_DOUBLE_EQ (view->rangeStart, c.at);
        EXPECT_EQ (view->isTimerRunning (ToneGridView::statsTimerId), c.timer) << c.at;
        EXPECT_EQ (view->getRing (60).getParentComponent(), &pad (60));
    }
}

TEST_F (ToneGridStats, WithoutStoreOrPoolNothingIsQueued)
{
    // With a pool in place, only the lack of a store can hold the query back.
    bridge->threadPool = std::make_unique<juce::ThreadPool> (1);
    view->setStatsMode (true);
    view->statsUpdateCallback();
    EXPECT_FALSE (view->getStatsQuery().isInFlight()) << "no store";
    EXPECT_EQ (bridge->threadPool->getNumJobs(), 0);
    EXPECT_TRUE (hidden (view->getRing (60)));
}

TEST_F (ToneGridStats, LiveNoteFeedsTheRingOfItsOwnNote)
{
    auto* tuner = new KavoAudio::AudioTuner (KavoAudio::AudioTuner::AnalysisThread::caller);
    state().audioTuner = tuner; // deleted by the controller
    // The five counters add up to 192000 samples, which is 4 s at 48 kHz and matches the duration
    // passed in below.
    tuner->sampleRate = 48000.0;
    tuner->inTuneSamples = 96000; // 2 s of 4
    tuner->sharpSamples = 48000;
    tuner->flatSamples = 24000;
    tuner->farSharpSamples = 12000;
    tuner->farFlatSamples = 12000;

    view->setNoteRange (21, 108);
    view->setStatsMode (true);
    // One value on either side of the MIDI notes 0 to 127: neither may reach a ring.
    for (int note : { -1, 128 })
    {
        view->updateLiveNote (note, 4.0f);
        for (int n = 0; n < ToneGridView::numRings; ++n)
            ASSERT_TRUE (hidden (view->getRing (n))) << note;
    }
    view->updateLiveNote (23, 0.0f);
    EXPECT_TRUE (hidden (view->getRing (23))) << "no duration, no shares";

    view->updateLiveNote (23, 4.0f); // B0, the lowest row's last pad
    const auto& ring = view->getRing (23);
    EXPECT_TRUE (shown (ring));
    EXPECT_EQ (ring.getParentComponent(), &pad (23));
    EXPECT_FLOAT_EQ (ring.inTune, 0.5f);
    // Near joins the sharp and flat samples, (48000 + 24000) / 192000 = 0.375; far joins the two
    // far counters, 24000 / 192000 = 0.125.
    EXPECT_FLOAT_EQ (ring.near, 0.375f);
    EXPECT_FLOAT_EQ (ring.far, 0.125f);
    // The far samples count towards their side: (48000 + 12000) / 48000 = 1.25 s sharp and (24000
    // + 12000) / 48000 = 0.75 s flat. Fractions are cut off, not rounded, or the flat amount would
    // be 1.
    EXPECT_EQ (ring.sharpAmount, 1); // 1.25 s sharp
    EXPECT_EQ (ring.flatAmount, 0);  // 0.75 s flat
}

TEST_F (ToneGridStats, ScreenInStatisticsModeAtKeyD)
{
    config().key_note = 2.0f;
    std::vector<StoredNote> notes;
    // Every second semitone gets statistics, 19 notes in all, so pads with and without a ring
    // stand side by side in the picture.
    for (int n = 55; n <= 91; n += 2)
    {
        const float inTune = 0.3f + 0.035f * (float)(n - 55);
        notes.push_back (
            { n, juce::jmin (inTune, 0.95f), (1.0f - inTune) * 0.6f, (1.0f - inTune) * 0.4f, n % 5, (n * 7) % 4 });
    }
    storeNotes (notes);
    showStatsFromBeforeThePassage();
    // 62 is even and so has no statistics: the held pad shows its pressed look without a ring. It
    // is lifted only after the picture is written.
    press (0, 62);
    widgettest::writeScreen (*view, 610, 400, "ToneGridView-stats-keyD", juce::Colour (0xff141414));
    lift (0);
}
