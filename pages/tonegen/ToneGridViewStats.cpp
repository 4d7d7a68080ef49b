/*
 * Fills the intonation rings from two sources. The timer asks for stored statistics, and their
 * arrival comes back through handleAsyncUpdate to be put on the rings; the note being played is
 * written straight from the tuner's sample counters. Both paths end in showOnRing. rangeStart ties
 * the first path together: moving it makes any result asked for earlier count as stale.
 */
#include "controller/ActionBridge.h"
#include "engine/AudioTuner.h"
#include "pages/tonegen/ToneGridView.h"
#include "state/AppState.h"

namespace
{
/** Shows the ring again (a reset may have hidden it) with these values. */
void showOnRing (PitchStatsCircle& ring, float inTune, float near, float far, float sharpOffset, float flatOffset,
                 int sharpCount, int flatCount)
{
    ring.suspendRefresh = false;
    ring.setInTuneRatio (inTune, near, far, sharpOffset, flatOffset, sharpCount, flatCount);
}
} // namespace

void ToneGridView::setStatsMode (bool on)
{
    // Moved even when the mode stays the same, so a query still under way for the old range is
    // rejected in updateStatsView.
    rangeStart = now();
    statsMode = on;
    grid->showDisplayComponents (on);
    // Repeating the current mode leaves a running timer alone and does not delay its next tick.
    if (liveStats != on)
    {
        liveStats = on;
        if (on)
            startTimer (statsTimerId, statsPeriodMs);
        else
            stopTimer (statsTimerId);
    }
    grid->refreshGrid (true);
    grid->setNotesAndLabels(); // puts the rings back on the new pads
}

void ToneGridView::resetAllStats()
{
    for (auto& ring : circles)
    {
        // Stays set until showOnRing clears it, so a ring whose note has no new statistics remains
        // hidden after the reset.
        ring->suspendRefresh = true;
        ring->smiley.setVisible (false);
        ring->rings.setVisible (false);
        ring->getPart (PitchStatsCircle::disk).setVisible (false);
        // Marks the ring for a full redraw once it is shown again, even with the
        // values it holds now.
        ring->refresh();
    }
    rangeStart = now();
    // This request may come to nothing while an older query is in flight; the stale branch of
    // updateStatsView then asks again for the new range.
    statsUpdateCallback();
}

void ToneGridView::timerCallback (int timerId)
{
    if (timerId == statsTimerId)
        statsUpdateCallback();
}

void ToneGridView::statsUpdateCallback()
{
    auto* bridge = appState->actionBridge;
    auto* pool = bridge != nullptr ? bridge->threadPool.get() : nullptr;
    auto* store = appState->statsManager;
    if (pool == nullptr || store == nullptr)
        return;
    statsQuery->request (*pool, NoteStatsRangeQuery::fromStore (*store), rangeStart, liveStats ? now() : rangeEnd);
}

void ToneGridView::handleAsyncUpdate()
{
    updateStatsView();
}

void ToneGridView::updateStatsView()
{
    bool stale = false;
    statsQuery->readShown (
        [this, &stale] (const NoteStatsAggrResults& results, double queriedStart)
        {
            // Asked for before a reset or a mode change restarted the range: those
            // notes must not come back on the rings.
            if (queriedStart != rangeStart)
            {
                stale = true;
                return;
            }
            for (const auto& [note, info] : results.byNote)
                if (juce::isPositiveAndBelow (note, numRings))
                    showOnRing (*circles[(size_t)note], info.inTuneRatio, info.outTuneRatio, info.farOutTuneRatio,
                                info.sharpOffset, info.flatOffset, info.sharpCount, info.flatCount);
        });

    // The callback above just records that the result is stale, so the new request is made after
    // readShown has returned, not from inside it.
    if (stale)
        statsUpdateCallback();
    else
        repaint();
}

void ToneGridView::updateLiveNote (int note, float seconds)
{
    const auto* tuner = appState->audioTuner;
    // Written as a negated comparison so that a NaN duration is turned away too; the sample rate
    // below is tested the same way.
    if (!juce::isPositiveAndBelow (note, numRings) || !(seconds > 0.0f) || tuner == nullptr)
        return;
    const double rate = tuner->sampleRate.get();
    if (!(rate > 0.0))
        return;

    // The counters hold samples. At 48000 Hz, 96000 samples in tune are 2 s, which for a note 4 s
    // long gives a ratio of 0.5.
    auto secondsOf = [rate] (const auto& counter) { return (double)counter.get() / rate; };
    const double inTune = secondsOf (tuner->inTuneSamples);
    const double sharp = secondsOf (tuner->sharpSamples), flat = secondsOf (tuner->flatSamples);
    const double farSharp = secondsOf (tuner->farSharpSamples), farFlat = secondsOf (tuner->farFlatSamples);

    // The counters tell how long the note was off, not how far, so both offsets are passed as 0.
    // The counts are whole seconds: 1.2 s sharp and 0.5 s far sharp give 1.
    showOnRing (*circles[(size_t)note], (float)(inTune / seconds), (float)((sharp + flat) / seconds),
                (float)((farSharp + farFlat) / seconds), 0.0f, 0.0f, (int)(sharp + farSharp), (int)(flat + farFlat));
}
