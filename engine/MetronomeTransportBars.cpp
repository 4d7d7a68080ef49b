/*
 * Sets up each bar of the metronome's play and settles what follows when it ends. beginBar first
 * resolves the sequence item and checks the bar limit, then fills the shared bar state either as a
 * count-in bar or as a play bar. Both kinds place their beats through timing pieces, set the grid
 * cursors and publish the beat sets. finishBar must run before the next beginBar: it turns the end
 * of the old bar into nextBarTime, carry and carryShift, from which the next bar goes on without a
 * break. Settings and progress are exchanged through the fields of m, while the bar in progress is
 * kept in the transport itself.
 */
#include "engine/Metronome.h"
#include "engine/MetronomeTransport.h"

#include <algorithm>
#include <cmath>

namespace KavoAudio
{
namespace
{
// Used wherever an item gives no main or poly meter for a bar, so the patterns are filled afresh
// instead of keeping the previous bar's values.
const MeterMapItem defaultMeter;

/** The fraction with the smallest denominator (up to 96) within 1e-9 of x: counted
    units and sub-grids are always small ratios of the beat, and keeping them as
    fractions keeps their samples exact. */
void toFraction (double x, std::int64_t& num, std::int64_t& den) noexcept
{
    // NaN, infinity, zero and negative values become 1/1, which keeps both parts positive for the
    // divisions made later with them.
    if (!std::isfinite (x) || x <= 0.0)
    {
        num = den = 1;
        return;
    }
    // Denominators are tried upwards, so the first hit is already in lowest terms. For x = 0.6667
    // recurring, 1 and 2 miss and d = 3 gives n = 2, hence 2/3.
    for (std::int64_t d = 1; d <= 96; ++d)
    {
        const auto n = (std::int64_t)std::llround (x * (double)d);
        if (n > 0 && std::abs ((double)n / (double)d - x) < 1e-9)
        {
            num = n;
            den = d;
            return;
        }
    }
    // No small ratio fits: the nearest 96th is taken, but at least 1/96, as a zero numerator would
    // later be used as a divisor.
    num = std::max<std::int64_t> (1, (std::int64_t)std::llround (x * 96.0));
    den = 96;
}

// Crossfade level of one layer, where both are at full level in the middle. A mix of 0.25 leaves A
// at 1.0 (1.5 capped) and puts B at 0.5; a mix that is not finite counts as the middle.
float layerLevel (float mix, bool forB) noexcept
{
    const float m = std::isfinite (mix) ? std::clamp (mix, 0.0f, 1.0f) : 0.5f;
    return std::min (1.0f, 2.0f * (forB ? m : 1.0f - m));
}

// Packs the beats into 64-bit words, so beat 70 is bit 6 of word 1. The bitset must hold at least
// 256 bits, because test throws beyond its size. The words are stored one by one, so a reader on
// another thread can briefly see words of two different bars.
void storeBits (std::array<std::atomic<std::uint64_t>, 4>& words, const std::bitset<MetroBarPattern::maxBeats>& bits)
{
    for (size_t w = 0; w < 4; ++w)
    {
        std::uint64_t word = 0;
        for (size_t b = 0; b < 64; ++b)
            if (bits.test (w * 64 + b))
                word |= std::uint64_t (1) << b;
        words[w].store (word, std::memory_order_relaxed);
    }
}
} // namespace

//==============================================================================
bool MetronomeTransport::usingItems() const noexcept
{
    return m.sequenceMode.load() && !m.items.empty();
}

// Null when no item is active or when the list has become shorter than itemIndex; callers have to
// allow for both.
const MetroState* MetronomeTransport::currentItem() const noexcept
{
    if (!itemActive || itemIndex < 0 || itemIndex >= (int)m.items.size())
        return nullptr;
    return &m.items[(size_t)itemIndex];
}

// Index to play after the given one, or -1 when the sequence ends there. The range end is
// inclusive and a negative end means none. With five items, a range of 1 to 3 and looping on,
// index 3 leads back to 1 and sets wrapped; a start outside the list leads back to 0.
int MetronomeTransport::indexAfter (int index, bool& wrapped) const noexcept
{
    const int length = (int)m.items.size();
    const int start = m.rangeStart.load(), end = m.rangeEnd.load();
    wrapped = false;
    int next = index + 1;
    if (next >= length || (end >= 0 && index >= end))
    {
        if (!m.loopSequence.load())
            return -1;
        next = start >= 0 && start < length ? start : 0;
        wrapped = true;
    }
    return next;
}

// A requested change goes before the natural order. Without one, -1 is published when nothing
// follows the current item.
void MetronomeTransport::updateNextIndex() noexcept
{
    bool wrapped = false;
    m.nextSequenceIndex.store (m.sequenceChangePending.load() ? m.requestedSequenceIndex.load()
                                                              : indexAfter (itemIndex, wrapped));
}

// Tempo an item starts from if its own program does not say otherwise. After the first bar this is
// the tempo reached at the end of the last one, before that the user's tempo.
double MetronomeTransport::carriedTempoFor (const MetroState& item) const noexcept
{
    double carried = barsPlayed > 0 ? lastTempo : userTempo;
    if (barsPlayed > 0 && m.eighthEqualsEighth.load() && item.tempo <= 0.0 && !item.meterItems.empty())
    {
        // An item without a tempo of its own keeps the eighth note's speed across a
        // change of beat unit.
        MetroBarPattern next;
        next.setFrom (item.meterItems.front());
        // At 120 with note base 4, moving to note base 8 with both beat scales at 1 gives 120 x 8
        // / 4 = 240: twice as many beats a minute, each half as long, so an eighth lasts as long
        // as before.
        if (lastNoteBase > 0 && next.noteBase > 0)
            carried = carried * lastBeatScale * ((double)next.noteBase / (double)lastNoteBase) / next.beatScale;
    }
    // The item's single tempo replaces the carried one only when it has no tempo entries.
    if (item.tempo > 0.0 && item.tempoItems.empty())
        carried = item.tempo;
    return MetroTempoProgram::clampTempo (carried);
}

// Makes an item current and resets its progress. The index must lie within the list, as it is used
// unchecked. Taking an item also settles any pending request, so the same request is not taken
// again at the next bar.
void MetronomeTransport::enterItem (int index, bool wrapped) noexcept
{
    itemActive = true;
    itemStarted = false;
    itemIndex = index;
    itemBar = 0;
    itemBeat = 0;
    carryFromSameItem = false;
    m.currentSequenceIndex.store (index);
    m.requestedSequenceIndex.store (index);
    m.sequenceChangePending.store (false);

    const auto& item = m.items[(size_t)index];
    // Beats in all meter entries together: 4 bars of 3 and 2 bars of 4 make 20. The tempo program
    // is set up with this total, so it has to be known before setUp.
    itemBeatsTotal = 0;
    for (auto& e : item.meterItems)
        itemBeatsTotal += (std::int64_t)e.barsInItem() * std::clamp (e.beatsPerBar, 1, MetroBarPattern::maxBeats);
    if (std::isfinite (item.tempoRatio) && item.tempoRatio > 0.0)
    {
        // The sequence's master scale is the item's own.
        appliedScale = std::clamp (item.tempoRatio, 0.05, 8.0);
        m.sequenceTempoScale.store (appliedScale);
    }
    itemCarriedTempo = carriedTempoFor (item);
    program.setUp (item, itemBeatsTotal, itemCarriedTempo);
    timedEntry = -1;
    timedSteps = 0;
    m.itemStartBar.store (item.startBar);

    // Asks for a count-in before the item, either for each item or only when the sequence has
    // jumped back to its start. beginBar picks the request up before the item's first bar.
    if (m.countInEnabled.load() && (m.countInEachPreset.load() || (wrapped && m.countInRangeStart.load())))
        m.countInPending.store (true);
    // Comes last because it reads the new itemIndex and the request flag cleared above.
    updateNextIndex();
}

// Brings the item up to date at a bar line; false means the sequence has run out. beginBar skips
// it during a count-in and for a bar resumed after a pattern change, so an item is not left half
// way through either.
bool MetronomeTransport::resolveItem() noexcept
{
    if (!usingItems())
    {
        // Leaving sequence mode drops the item, so a later return begins at startSequenceIndex
        // again instead of where it left off.
        itemActive = false;
        return true;
    }

    const int length = (int)m.items.size();
    auto valid = [length] (int i) { return i >= 0 && i < length; };

    if (!itemActive || m.sequenceChangePending.load())
    {
        int first = m.sequenceChangePending.load() ? m.requestedSequenceIndex.load()
                                                   : (itemActive ? itemIndex : m.startSequenceIndex.load());
        // A requested or starting index outside the list falls back to the published current
        // index, and to the first item if that is out of range too.
        if (!valid (first))
            first = valid (m.currentSequenceIndex.load()) ? m.currentSequenceIndex.load() : 0;
        enterItem (first, false);
        return true;
    }

    // An item that is gone (the list was shortened under it) has ended.
    const auto* item = currentItem();
    // itemBar counts finished bars, so an item of 4 bars ends when it reaches 4. Holding lets it
    // go on past that count, but cannot keep an item that is no longer in the list.
    if (item == nullptr || (itemBar >= item->barsToPlay() && !m.holdItem.load()))
    {
        bool wrapped = false;
        const int next = indexAfter (itemIndex, wrapped);
        if (next < 0)
            return false;
        enterItem (next, wrapped);
    }
    return true;
}

//==============================================================================
void MetronomeTransport::patternForBar (const MetroState* item, MetroBarPattern& main, MetroBarPattern& poly,
                                        int& entry) noexcept
{
    entry = 0;
    if (item != nullptr)
    {
        const auto* e = item->meterForBar (itemBar, &entry);
        main.setFrom (e != nullptr ? *e : defaultMeter);
        const auto* p = item->polyMeterForEntry (entry);
        poly.setFrom (p != nullptr ? *p : defaultMeter);
        return;
    }

    // The slot is flipped before the flag is cleared, so whoever sees the flag down also finds the
    // new slot in use. A count-in asks for its pattern here too and thereby takes up the pending
    // change.
    if (m.patternChangePending.load())
    {
        m.liveSlot.store (1 - m.liveSlot.load());
        m.patternChangePending.store (false);
    }
    const auto slot = (size_t)m.liveSlot.load();
    main.setFrom (m.liveMeters[slot]);
    poly.setFrom (m.livePolyMeters[slot]);
}

// Follows the segment's line to the bar's first beat: 100 at beat 8 with a slope of 2 gives 108 at
// beat 12.
double MetronomeTransport::tempoAtBarStart() const noexcept
{
    const auto seg = program.segmentAt (bar.itemBeat, timedSteps);
    return seg.tempo0 + seg.slope * (double)(bar.itemBeat - seg.startBeat);
}

long double MetronomeTransport::countInFactor() const noexcept
{
    // A count-in in eighths counts two units to each of its beats.
    return lawFactor (countInPattern.unitScale * (countInKindUsed == 2 ? 2.0 : 1.0));
}

//==============================================================================
void MetronomeTransport::beginBar() noexcept
{
    // The restart values hold for one bar only, so they are read and cleared before any return.
    const double phase = restartPhase;
    const bool continues = restartContinues;
    restartPhase = 0.0;
    restartContinues = false;
    if (finished)
        return;

    if (!countInActive && !continues)
    {
        if (!resolveItem())
        {
            finishRun (true);
            return;
        }
        // Only bars played count towards the limit, not count-in bars. It is checked before a
        // count-in starts, so none is heard ahead of a bar that will not come.
        const int limit = m.overallBarLimit.load();
        if (limit > 0 && barsPlayed >= limit)
        {
            finishRun (false);
            return;
        }
    }

    // beginCountInBar returns false when there is nothing to count, and then the play bar begins
    // at once.
    if (!continues && (countInActive || (m.countInPending.load() && m.countInEnabled.load())) && beginCountInBar())
        return;
    beginPlayBar (phase, continues);
}

// Fills the bar state for a play bar. With continuation the bar goes on at beat `phase` after a
// pattern change and is not counted as a new one.
void MetronomeTransport::beginPlayBar (double phase, bool continuation) noexcept
{
    const MetroState* item = itemActive ? currentItem() : nullptr;
    int entry = 0;
    patternForBar (item, bar.main, bar.poly, entry);

    bar.countIn = false;
    bar.beats = bar.main.beatsPerBar;
    std::int64_t shift = carryShift;
    // Written as a negation so that NaN is caught too. A bar cut at beat 5 whose new pattern has 3
    // beats starts again at beat 0 with shift 5; with 7 beats it goes on at beat 5 and the shift
    // stays as it was.
    if (!(phase >= 0.0) || phase >= (double)bar.beats)
    {
        // The bar taken over is shorter than where it stood: a new bar begins there,
        // so its beat 0 lies where the old bar's beat `phase` did.
        if (continuation && phase >= 0.0)
            shift += (std::int64_t)std::floor (phase);
        phase = 0.0;
        continuation = false;
    }
    bar.firstBeat = (int)std::floor (phase);
    bar.endBeat = bar.beats;
    bar.finishAtEnd = false;
    bar.itemBeat = item != nullptr ? itemBeat : liveBeat;

    const bool polyBeats = item != nullptr ? item->usePolybeat : m.usePolyBeat.load();
    const bool polySubs = item != nullptr ? item->usePolysubdiv : m.usePolySubdiv.load();
    const float beatMix = item != nullptr ? item->polyBeatMix : m.polyBeatMix.load();
    const float subMix = item != nullptr ? item->polySubdivMix : m.polySubdivMix.load();
    bar.polyBeats = polyBeats;
    bar.polySubdivs = polySubs;
    // With its poly layer off, A plays at full level and B at zero, whatever the mix says.
    bar.beatGainA = polyBeats ? layerLevel (beatMix, false) : 1.0f;
    bar.beatGainB = polyBeats ? layerLevel (beatMix, true) : 0.0f;
    bar.subGainA = polySubs ? layerLevel (subMix, false) : 1.0f;
    bar.subGainB = polySubs ? layerLevel (subMix, true) : 0.0f;
    bar.clickVolume = item != nullptr ? std::max (0.0f, item->beatVolume) : 1.0f;
    bar.voiceVolume = item != nullptr ? std::max (0.0f, item->voiceVolume) : 1.0f;

    // Steps that belong to a new bar. A bar merely taken over mid-way keeps its silences, tempo
    // program and bar number, and does not draw or count again.
    if (!continuation)
    {
        if (!m.applyChangesAtOnce.load() && m.tempoChanged.load())
            adoptTempo();
        if (item != nullptr)
            program.setUp (*item, itemBeatsTotal, itemCarriedTempo); // follows edits of the item
        else
            program.setConstant (userTempo);

        // Tempo steps by the clock are settled at the start of a bar. timedSince is the time at
        // which the current tempo entry was first met.
        if (program.stepsByTime (bar.itemBeat))
        {
            const double seconds = (double)nextBarTime / rate;
            const int entryNow = program.segmentAt (bar.itemBeat).entryIndex;
            if (entryNow != timedEntry)
            {
                timedEntry = entryNow;
                timedSince = seconds;
            }
            // An entry begun at 10 s with steps of 30 s has made floor (65 / 30) = 2 steps at 75
            // s. The small addition keeps a bar lying exactly on a step from losing it to
            // rounding.
            timedSteps = (int)std::floor ((seconds - timedSince) / program.getTimeStepSeconds() + 1e-9);
        }
        else
        {
            timedEntry = -1;
            timedSteps = 0;
        }

        ++barsPlayed;
        // Needs bar.beats from above, and has to run before the count and the published sets,
        // which read its results.
        decideSilences (item);
        m.barNumber.store (item != nullptr ? itemBar + 1 : barsPlayed);
        // The item's start is taken at its first play bar, so a count-in before it does not add to
        // its time or beats.
        if (item != nullptr && !itemStarted)
        {
            itemStarted = true;
            itemStartSample = (std::int64_t)std::llroundl (nextBarTime);
            beatsInItem = 0;
            m.beatsPlayedInItem.store (0);
        }
        if (m.randomSoundEveryBar.load())
        {
            pickRandomSet (0);
            pickRandomSet (1);
        }
    }

    bar.numPieces = 0;
    const double whole = std::floor (phase);
    appendPieces (nextBarTime, (std::int64_t)whole, (long double)(phase - whole), 0, nextBarContinues, shift);

    // Sub-beats closer than a few samples could not be told apart: the beat alone.
    const auto& law = bar.pieces[0].law;
    const auto samplesPerBeat = law.factor / law.tempo0;
    if (samplesPerBeat / bar.main.subdivisions < 4.0L)
        bar.main.subdivisions = 1;
    if (samplesPerBeat / bar.poly.subdivisions < 4.0L)
        bar.poly.subdivisions = 1;

    // This order matters: the cursors are computed from the final subdivisions and the count
    // ratio, and the published sets from the finished patterns and silences.
    setUpCounting (item);
    resetCursors();
    m.meterEntryIndex.store (entry);
    bar.active = true;
    publishBarSets();
}

// Sets up one bar of the count-in. The first call fixes the length, list and pattern for the whole
// count-in; later calls take the next portion. False means the length came to nothing.
bool MetronomeTransport::beginCountInBar() noexcept
{
    const MetroState* item = itemActive ? currentItem() : nullptr;
    if (!countInActive)
    {
        // The item's count-in is used as a whole or not at all: if its list is empty, kind and
        // lengths come from the general settings as well.
        const bool fromItem = item != nullptr && !item->countInList.empty();
        const auto& list = fromItem ? item->countInList : m.countInList;
        countInSize = std::min ((int)list.size(), maxCountDescriptors);
        std::copy (list.begin(), list.begin() + countInSize, countInDescriptors.begin());
        const int kind = fromItem ? item->countInKind : m.countInKind.load();
        const int beats = fromItem ? item->countInBeats : m.countInBeats.load();
        const int bars = fromItem ? item->countInBars : m.countInBars.load();
        const int eighths = fromItem ? item->countInEighths : m.countInEighths.load();

        MetroBarPattern poly;
        int entry = 0;
        patternForBar (item, countInPattern, poly, entry);
        const int perBar = countInSize > 0 ? countInSize : countInPattern.beatsPerBar;
        // Two bars with a list of 3 make 6 units; a list sets the bar length in place of the
        // meter.
        const int total = std::clamp (kind == 0 ? bars * perBar : (kind == 1 ? beats : eighths), 0, 4096);
        // Cleared even when there is nothing to count, otherwise the empty request would come back
        // at each bar.
        m.countInPending.store (false);
        if (total <= 0)
            return false;

        countInKindUsed = kind == 1 || kind == 2 ? kind : 0;
        countInUnitsTotal = total;
        countInUnitsPerBar = std::min (countInKindUsed == 0 ? perBar : total, MetroBarPattern::maxBeats);
        countInUnitsDone = countInBarsDone = 0;
        countInActive = true;
        m.countingIn.store (true);
        m.countInPosition.store (0);
        m.countInBeatsPerBar.store (countInUnitsPerBar);
        m.barNumber.store (0);

        if (!m.applyChangesAtOnce.load() && m.tempoChanged.load())
            adoptTempo();
        if (item != nullptr)
            program.setUp (*item, itemBeatsTotal, itemCarriedTempo);
        else
            program.setConstant (userTempo);
    }

    bar.countIn = true;
    bar.main = countInPattern;
    bar.polyBeats = bar.polySubdivs = false;
    // The last bar takes only what is left: 1000 bars of 5 are capped at 4096 units, which is 819
    // full bars and one of a single unit.
    bar.beats = std::min (countInUnitsPerBar, countInUnitsTotal - countInUnitsDone);
    bar.firstBeat = 0;
    bar.endBeat = bar.beats;
    bar.finishAtEnd = false;
    bar.itemBeat = item != nullptr ? itemBeat : liveBeat;
    // A count-in is heard in full, so silences and the voice state left by the bar before it must
    // go.
    bar.silenced = bar.clicksMuted = bar.speaks = false;
    bar.randomSilent.reset();
    bar.clickVolume = item != nullptr ? std::max (0.0f, item->beatVolume) : 1.0f;
    bar.voiceVolume = item != nullptr ? std::max (0.0f, item->voiceVolume) : 1.0f;
    bar.countInFirstUnit = countInUnitsDone;
    bar.countInBarIndex = countInBarsDone;

    const double kindUnits = countInKindUsed == 2 ? 2.0 : 1.0;
    // Sub-beats per counted unit. With equal scales, 3 subdivisions give 3/1 for beats and 3/2 for
    // eighths. A ratio of 1 or less has no points between the units, so the grid stays off.
    toFraction (countInPattern.beatScale * countInPattern.subdivisions / (countInPattern.unitScale * kindUnits),
                bar.subNum, bar.subDen);
    bar.subGrid = m.subEighthClicks.load() && bar.subNum > bar.subDen;

    // One constant law at the tempo the play will begin at.
    const auto factor = countInFactor();
    const auto seg = program.segmentAt (bar.itemBeat, timedSteps);
    const auto tempo = (long double)tempoAtBarStart();
    auto& p = bar.pieces[0];
    bar.numPieces = 1;
    p.fromBeat = 0;
    p.segment = seg;
    // Under an unchanged law the old anchor is kept, so times are still measured from one origin
    // and rounding does not build up from bar to bar. An anchor at beat 0 of a 4-beat bar becomes
    // beat -4 here.
    if (nextBarContinues && carry.law.slope == 0.0L && carry.law.factor == factor && carry.law.tempo0 == tempo)
    {
        p.anchorTime = carry.anchorTime;
        p.anchorBeat = carry.anchorBeat - carryShift;
        p.law = carry.law;
    }
    else
    {
        p.anchorTime = nextBarTime;
        p.anchorBeat = 0;
        p.law = { factor, tempo, 0.0L };
    }

    resetCursors();
    bar.active = true;
    publishBarSets();
    return true;
}

// Closes the bar at endBeat, which may lie before its full length. The end time and the last piece
// are read while the bar's pieces still stand.
void MetronomeTransport::finishBar() noexcept
{
    nextBarTime = timeAt (bar.endBeat, 1);
    carry = bar.pieces[(size_t)bar.numPieces - 1];
    nextBarContinues = true;
    const auto action = cut;
    cut = CutAction::none;

    if (bar.countIn)
    {
        // Neither itemBeat nor liveBeat moves here, so the play starts at the beat where the
        // count-in began.
        countInUnitsDone += bar.endBeat;
        ++countInBarsDone;
        carryShift = bar.endBeat;
        carryFromSameItem = false;
        if (action == CutAction::endCountIn || countInUnitsDone >= countInUnitsTotal)
        {
            countInActive = false;
            m.countingIn.store (false);
            // A count-in cut short goes on to audible play even when only the count-in was wanted.
            if (action != CutAction::endCountIn && m.countInOnly.load())
                silentAfterCountIn = true;
        }
    }
    else if (action == CutAction::takePattern)
    {
        // The bar goes on from the cut under the new pattern: same origin, no new bar.
        restartPhase = bar.endBeat;
        restartContinues = true;
        carryShift = 0;
        carryFromSameItem = true;
    }
    else
    {
        ++itemBar;
        // endBeat is added whole. A bar resumed at beat 5 of 7 adds all 7, because the cut itself
        // added nothing.
        itemBeat += bar.endBeat;
        liveBeat += bar.endBeat;
        const auto& last = carry;
        // Tempo at the very end of the bar, measured from the anchor: an anchor at -4 and an end
        // at 4 make 8 beats of the slope. The next item may carry it on.
        lastTempo = (double)last.law.tempoAfter ((long double)(bar.endBeat - last.anchorBeat));
        lastBeatScale = bar.main.beatScale;
        lastNoteBase = bar.main.noteBase;
        carryShift = bar.endBeat;
        carryFromSameItem = true;
        if (m.countInEnabled.load() && m.countInEachBar.load())
            m.countInPending.store (true);
    }

    bar.active = false;
    if (bar.finishAtEnd)
        finishRun (false);
}

// Ends the run for good as far as beginBar is concerned. endOfSequence is raised only when the
// items ran out, not for a bar limit or a requested end.
void MetronomeTransport::finishRun (bool sequenceEnded) noexcept
{
    finished = true;
    bar.active = false;
    countInActive = false;
    m.countingIn.store (false);
    m.runFinished.store (true);
    m.droneMuted.store (true);
    if (sequenceEnded)
        m.endOfSequence.store (true);
}

//==============================================================================
void MetronomeTransport::decideSilences (const MetroState* item) noexcept
{
    const int mode = item != nullptr ? item->barSilenceMode : m.barSilenceMode.load();
    bar.silenced = false;
    if (mode == 1 || mode == 2)
    {
        const int audible = item != nullptr ? item->barSilenceAudibleBars : m.barSilenceAudibleBars.load();
        const int silent = item != nullptr ? item->barSilenceSilentBars : m.barSilenceSilentBars.load();
        const int audibleMin = item != nullptr ? item->barSilenceAudibleBarsMin : m.barSilenceAudibleBarsMin.load();
        const int silentMin = item != nullptr ? item->barSilenceSilentBarsMin : m.barSilenceSilentBarsMin.load();
        auto draw = [this] (int lo, int hi)
        {
            // A negative maximum counts as zero, and a minimum above the maximum is lowered to it.
            hi = std::max (0, hi);
            lo = std::clamp (lo, 0, hi);
            return lo + random.nextInt (hi - lo + 1);
        };

        int a = m.barSilenceAudibleCounter.load(), s = m.barSilenceSilentCounter.load();
        if (a <= 0 && s <= 0)
        {
            // A new round: audible bars first, then silent ones.
            a = mode == 2 ? draw (audibleMin, audible) : std::max (0, audible);
            s = mode == 2 ? draw (silentMin, silent) : std::max (0, silent);
        }
        // With 3 audible and 1 silent bar the counters run 3/1, 2/1, 1/1, 0/1: three bars sound,
        // the fourth is silent, and the next call starts a new round. With both at zero each bar
        // sounds.
        if (a > 0)
            --a;
        else if (s > 0)
        {
            --s;
            bar.silenced = true;
        }
        m.barSilenceAudibleCounter.store (a);
        m.barSilenceSilentCounter.store (s);
    }

    bar.randomSilent.reset();
    const bool randomOn = item != nullptr ? item->randomBeatSilence : m.randomBeatSilence.load();
    const float ratio = item != nullptr ? item->randomBeatSilenceRatio : m.randomBeatSilenceRatio.load();
    const bool keepDownbeat = item != nullptr ? item->neverSilenceDownbeat : m.neverSilenceDownbeat.load();
    if (randomOn && ratio > 0.0f)
        for (int j = keepDownbeat ? 1 : 0; j < bar.beats; ++j)
            if (random.nextFloat() < ratio)
                bar.randomSilent.set ((size_t)j);

    // Comes last so that it overrides the round above.
    if (silentAfterCountIn)
        bar.silenced = true;
}

void MetronomeTransport::setUpCounting (const MetroState* item) noexcept
{
    const bool itemVoice = item != nullptr && item->useVoice;
    bar.speaks = !silentAfterCountIn && (m.voiceCount.load() || (itemVoice && m.presetVoiceCount.load()));
    const auto& list = itemVoice ? item->voiceCountList : m.countList;
    bar.countListSize = std::min ((int)list.size(), maxCountDescriptors);
    std::copy (list.begin(), list.begin() + bar.countListSize, bar.countList.begin());
    // An empty list must not speak: scheduleCount takes the unit index modulo its size. The clicks
    // then stay on as well.
    if (bar.countListSize == 0)
        bar.speaks = false;

    // The voice counts in count-in units (quarters of a triplet grid, dotted beats
    // or eighths of an eighth meter as the controller set the unit up); a list
    // twice as long as the bar has units counts their halves.
    toFraction (bar.main.unitScale / bar.main.beatScale, bar.countNum, bar.countDen);
    // Six beats with units of three beats give 1/3, so two units; a list of 4 meets 4 x 3 >= 2 x 6
    // x 1 and the ratio becomes 2/3, four units to the bar.
    if ((std::int64_t)bar.countListSize * bar.countDen >= 2 * (std::int64_t)bar.beats * bar.countNum)
        bar.countNum *= 2;
    bar.clicksMuted = bar.speaks && !m.clicksWithCount.load();
}

// Puts each cursor on the first grid point at or after firstBeat. When a bar of 4 goes on at beat
// 2, a poly layer of 3 starts at ceil (6 / 4) = 2, which lies at beat 2.67. bar.beats and both
// denominators must be above zero.
void MetronomeTransport::resetCursors() noexcept
{
    const std::int64_t j = bar.firstBeat;
    auto ceilDiv = [] (std::int64_t a, std::int64_t b) { return (a + b - 1) / b; };
    bar.nextMain = j * bar.main.subdivisions;
    bar.nextPolySub = j * bar.poly.subdivisions;
    bar.nextPoly = ceilDiv (j * bar.poly.beatsPerBar, bar.beats);
    bar.nextCount = bar.countIn ? j : ceilDiv (j * bar.countNum, bar.countDen);
    bar.nextSub = ceilDiv (j * bar.subNum, bar.subDen);
}

// Publishes which beats are accented or silent. Random silences are counted in layer A's beats and
// so go into its set alone; a count-in bar shows empty sets.
void MetronomeTransport::publishBarSets() noexcept
{
    std::bitset<MetroBarPattern::maxBeats> groups, silentA, silentB;
    if (!bar.countIn)
    {
        groups = bar.main.accentBeats;
        silentA = bar.main.silentBeats | bar.randomSilent;
        silentB = bar.poly.silentBeats;
        if (bar.silenced)
        {
            silentA.set();
            silentB.set();
        }
    }
    storeBits (m.groupStartBits, groups);
    storeBits (m.silentBitsA, silentA);
    storeBits (m.silentBitsB, silentB);
}
} // namespace KavoAudio
