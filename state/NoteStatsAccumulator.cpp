/*
 * Keeps note statistics as sums rather than averages, so that partial results merge by addition
 * and are divided once at the end. A single note or a row of stored sums becomes a NoteStatsSums,
 * the accumulator merges it into the entry of its note number, and fill() converts the entries
 * back into averages and ratios. Reading and binding share one column order, so a change to either
 * has to be made in both.
 */
#include "state/NoteStatsAccumulator.h"

#include <cmath>

// Averages and ratios are multiplied by the duration to make them addable. A 2 s note at +10 cents
// and a 1 s note at -5 give 20 - 5 = 15, and 15 / 3 s is a mean of +5.
NoteStatsSums NoteStatsSums::fromNote (const KavoAudio::NoteStatsInfo& note)
{
    const double d = note.duration;
    NoteStatsSums s;
    s.notes = 1;
    s.duration = d;
    s.offsetWeighted = note.avgOffset * d;
    s.absWeighted = note.avgAbsOffset * d;
    // The mean square, stdev^2 + mean^2, can be summed where a standard deviation cannot. Two 1 s
    // notes with stdev 0 at +10 and -10 cents sum to 200, from which toInfo() gets sqrt (200 / 2 -
    // 0) = 10.
    s.squareWeighted =
        (static_cast<double> (note.stdev) * note.stdev + static_cast<double> (note.avgOffset) * note.avgOffset) * d;
    s.minOffset = note.minOffset;
    s.maxOffset = note.maxOffset;
    s.inWeighted = note.inTuneRatio * d;
    s.outWeighted = note.outTuneRatio * d;
    s.farWeighted = note.farOutTuneRatio * d;
    s.sharpCount = note.sharpCount;
    s.flatCount = note.flatCount;
    // Weighted by the count instead of the duration, since toInfo() divides by that same count.
    s.sharpWeighted = static_cast<double> (note.sharpOffset) * note.sharpCount;
    s.flatWeighted = static_cast<double> (note.flatOffset) * note.flatCount;
    s.firstTimestamp = note.timestamp;
    s.lastTimestamp = note.timestamp;
    return s;
}

// Reads sixteen consecutive columns from c on; addRow() passes 1 because column 0 holds the note
// number.
NoteStatsSums NoteStatsSums::fromRow (const StatsStatement::Run& row, int c)
{
    NoteStatsSums s;
    s.notes = row.getInt64 (c);
    s.duration = row.getDouble (c + 1);
    s.offsetWeighted = row.getDouble (c + 2);
    s.absWeighted = row.getDouble (c + 3);
    s.squareWeighted = row.getDouble (c + 4);
    s.minOffset = row.getDouble (c + 5);
    s.maxOffset = row.getDouble (c + 6);
    s.inWeighted = row.getDouble (c + 7);
    s.outWeighted = row.getDouble (c + 8);
    s.farWeighted = row.getDouble (c + 9);
    s.sharpCount = row.getInt64 (c + 10);
    s.flatCount = row.getInt64 (c + 11);
    s.sharpWeighted = row.getDouble (c + 12);
    s.flatWeighted = row.getDouble (c + 13);
    s.firstTimestamp = row.getDouble (c + 14);
    s.lastTimestamp = row.getDouble (c + 15);
    return s;
}

// Binds in the order fromRow() reads. Two swapped doubles would still compile and would silently
// mix up the figures.
void NoteStatsSums::bindTo (StatsStatement::Run& run, int i) const
{
    run.bind (i, notes)
        .bind (i + 1, duration)
        .bind (i + 2, offsetWeighted)
        .bind (i + 3, absWeighted)
        .bind (i + 4, squareWeighted)
        .bind (i + 5, minOffset)
        .bind (i + 6, maxOffset)
        .bind (i + 7, inWeighted)
        .bind (i + 8, outWeighted)
        .bind (i + 9, farWeighted)
        .bind (i + 10, sharpCount)
        .bind (i + 11, flatCount)
        .bind (i + 12, sharpWeighted)
        .bind (i + 13, flatWeighted)
        .bind (i + 14, firstTimestamp)
        .bind (i + 15, lastTimestamp);
}

// Extremes and timestamps merge by minimum and maximum, the rest by addition. The infinite
// defaults give way to finite values, so adding to an empty object yields the other's values.
void NoteStatsSums::add (const NoteStatsSums& o)
{
    notes += o.notes;
    duration += o.duration;
    offsetWeighted += o.offsetWeighted;
    absWeighted += o.absWeighted;
    squareWeighted += o.squareWeighted;
    minOffset = juce::jmin (minOffset, o.minOffset);
    maxOffset = juce::jmax (maxOffset, o.maxOffset);
    inWeighted += o.inWeighted;
    outWeighted += o.outWeighted;
    farWeighted += o.farWeighted;
    sharpCount += o.sharpCount;
    flatCount += o.flatCount;
    sharpWeighted += o.sharpWeighted;
    flatWeighted += o.flatWeighted;
    firstTimestamp = juce::jmin (firstTimestamp, o.firstTimestamp);
    lastTimestamp = juce::jmax (lastTimestamp, o.lastTimestamp);
}

KavoAudio::NoteStatsInfo NoteStatsSums::toInfo (int note) const
{
    // A total duration of zero gives 0 instead of a division by zero.
    const auto perSecond = [this] (double weighted) { return duration > 0.0 ? weighted / duration : 0.0; };
    const auto mean = perSecond (offsetWeighted);

    KavoAudio::NoteStatsInfo info;
    info.note = note;
    info.duration = static_cast<float> (duration);
    info.avgOffset = static_cast<float> (mean);
    info.avgAbsOffset = static_cast<float> (perSecond (absWeighted));
    // Rounding can push the difference slightly below zero when offsets hardly vary, and the
    // square root would then be not-a-number.
    info.stdev = static_cast<float> (std::sqrt (juce::jmax (0.0, perSecond (squareWeighted) - mean * mean)));
    // Without notes the extremes are still infinite, so 0 is reported instead.
    info.minOffset = notes > 0 ? static_cast<float> (minOffset) : 0.0f;
    info.maxOffset = notes > 0 ? static_cast<float> (maxOffset) : 0.0f;
    info.inTuneRatio = static_cast<float> (perSecond (inWeighted));
    info.outTuneRatio = static_cast<float> (perSecond (outWeighted));
    info.farOutTuneRatio = static_cast<float> (perSecond (farWeighted));
    info.count = static_cast<int> (notes);
    info.sharpCount = static_cast<int> (sharpCount);
    info.flatCount = static_cast<int> (flatCount);
    info.sharpOffset = sharpCount > 0 ? static_cast<float> (sharpWeighted / static_cast<double> (sharpCount)) : 0.0f;
    info.flatOffset = flatCount > 0 ? static_cast<float> (flatWeighted / static_cast<double> (flatCount)) : 0.0f;
    info.timestamp = notes > 0 ? firstTimestamp : 0.0;
    return info;
}

void NoteStatsAccumulator::add (int note, const NoteStatsSums& sums)
{
    // A note number met for the first time gets a default entry here, which the first addition
    // then fills.
    notes[note].add (sums);
}

void NoteStatsAccumulator::addRow (const StatsStatement::Run& row)
{
    add (row.getInt (0), NoteStatsSums::fromRow (row, 1));
}

// Appends to the results without clearing them first; with nothing collected they stay untouched.
void NoteStatsAccumulator::fill (NoteStatsAggrResults& results, float minimumDuration) const
{
    if (notes.empty())
        return;

    auto first = std::numeric_limits<double>::infinity();
    auto last = -std::numeric_limits<double>::infinity();
    for (const auto& [note, sums] : notes)
    {
        // Updated before the duration test, so the time span also covers notes too short to be
        // listed.
        first = juce::jmin (first, sums.firstTimestamp);
        last = juce::jmax (last, sums.lastTimestamp);
        if (sums.duration < minimumDuration)
            continue;
        const auto info = sums.toInfo (note);
        results.byNote[note] = info;
        results.inNoteOrder.push_back (info);
    }
    results.firstTimestamp = first;
    results.lastTimestamp = last;
}
