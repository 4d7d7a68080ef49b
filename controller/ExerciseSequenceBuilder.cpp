/*
 * Generates an exercise's note timeline from a stored preset and the current settings, then the
 * metronome's meter map to go with it. buildExercise() works on a copy of the preset: it settles
 * the time unit, empties the timeline and lets one of three builders, chosen by getMode(), fill it
 * through a shared ExerciseNoteWriter and an ExercisePassPlan. The timeline's length is counted
 * only once the notes are in, and commit() derives the meter map from the finished exercise.
 * commitCurrentExercise() runs all of this on the config's active preset.
 */
#include "controller/ExerciseSequenceBuilder.h"

#include "controller/ExerciseNoteWriter.h"
#include "controller/ExercisePassPlan.h"
#include "controller/ExerciseScaleWalk.h"
#include "state/MVConfig.h"

#include <cmath>
#include <limits>

using KavoAudio::DroneNotePos;
using KavoAudio::KeyChange;
using Pass = ExercisePassPlan::Pass;

namespace
{
/** Sharps (positive) or flats (negative) of the key signature per pitch class. */
struct KeySignature
{
    int major;
    int minor;
};

// Indexed by pitch class from C: entry 2 is D, with two sharps in major and one flat in minor.
constexpr KeySignature keySignatures[12] = {
    { 0, -3 }, { -5, 4 }, { 2, -1 },  { -3, -6 }, { 4, 1 },   { -1, -4 },
    { 6, 3 },  { 1, -2 }, { -4, -7 }, { 3, 0 },   { -2, -5 }, { 5, 2 },
};

/** The interval exercise's span in semitones for the short range codes; other
    codes count octaves. The spans sit a little above the interval so that it is
    reached despite rounding. */
struct IntervalSpan
{
    int code;
    double semitones;
};

// Code 0 is listed too, so an exercise of zero octaves spans a fifth and its range_interval is not
// used.
constexpr IntervalSpan intervalSpans[] = {
    { 0, 7.08 },   // the fifth
    { -2, 7.08 },  // to the fifth
    { -1, 5.004 }, // to the fourth
    { -12, 1.0 },  // the tonic alone
};

/** The play order when the exercise names none or only one partial. */
constexpr int defaultLowerPartial = 1;
constexpr int defaultUpperPartial = 7;

const DroneNotePos start{};

int rootKeyFor (double keyNote) noexcept
{
    // Reducing before the cast keeps a huge value within int range. The fraction is cut, so 14.7
    // gives 2, and a negative note keeps its sign: -3 stays -3.
    return std::isfinite (keyNote) ? (int)std::fmod (keyNote, 12.0) : 0;
}

int clampCount (double value) noexcept
{
    // The clamp has to come before the cast, as converting an out-of-range double to int is
    // undefined; NaN and infinity give 0.
    return std::isfinite (value) ? (int)std::clamp (value, 0.0, (double)ExerciseNoteWriter::maxSteps) : 0;
}

bool usesSharps (int key, bool minor) noexcept
{
    // A key outside 0 to 11, such as a negative one from rootKeyFor(), reads the entry for C. No
    // accidentals count as sharps: C major gives true, C minor (-3) false.
    const auto& signature = keySignatures[key >= 0 && key < 12 ? key : 0];
    return (minor ? signature.minor : signature.major) >= 0;
}

/** Drones are held under an exercise that has notes; under nothing they would
    only make it endless. */
bool wantsDrones (const DroneSequencePreset& exercise, const ExerciseNoteWriter& writer)
{
    return exercise.enable_drones && !exercise.DroneIntervalList.empty() && writer.unitsSince (start) > 0.0;
}

/** The partials a lip slur plays, in order; with intermediate partials every
    partial between two listed ones is slurred through. */
std::vector<int> makePlayOrder (const std::vector<int>& partials, bool intermediate)
{
    if (!intermediate)
        return partials;

    std::vector<int> order;
    const size_t maxNotes = KavoAudio::DroneSequence::maxNotes;
    // Each leg stops one short of its target, which the next leg or the final push_back adds: {1,
    // 4, 2} becomes 1, 2, 3 from the first leg, 4, 3 from the second, then 2.
    for (size_t j = 0; j + 1 < partials.size() && order.size() < maxNotes; ++j)
    {
        // Wider than the list's int, so that stepping past an extreme partial number cannot
        // overflow.
        const long long from = partials[j];
        const long long to = partials[j + 1];
        const int step = to > from ? 1 : -1;
        for (long long p = from; order.size() < maxNotes; p += step)
        {
            order.push_back ((int)p);
            // Two equal neighbours give one note here. Without the second test the walk would step
            // away from its target and run on to the note limit.
            if (p + step == to || from == to)
                break;
        }
    }
    order.push_back (partials.back());
    return order;
}

void buildHarmonicSeries (DroneSequencePreset& exercise, const ExerciseSequenceBuilder::Settings& settings,
                          ExerciseNoteWriter& writer)
{
    exercise.override_interval = 0;

    // A copy, so the fallback partials do not end up in the exercise's own list: an empty list
    // plays 1 to 7, and {5} plays 1 to 5.
    auto partials = exercise.HarmonicSeriesList;
    if (partials.empty())
        partials = { defaultLowerPartial, defaultUpperPartial };
    else if (partials.size() == 1)
        partials.insert (partials.begin(), defaultLowerPartial);
    const auto order = makePlayOrder (partials, exercise.harmonic_intermediate);

    const ExercisePassPlan plan (exercise, true, settings.loop_presets, partials.front() == partials.back());
    for (int key : exercise.HarmonicSeriesStartKeys)
    {
        // Taken per key as well, so that a long key list ends with the step budget even if its
        // passes write nothing.
        if (!writer.spend())
            return;
        const auto blockStart = writer.getPosition();
        exercise.droneSequence.insertKeyChange (blockStart, 1, KeyChange{ key % 12, false, false, 0 });

        // The plan runs afresh for each key, so each key's block has its own final pass and its
        // own closing rests.
        plan.play (writer, (int)order.size(),
                   [&] (const Pass& pass)
                   {
                       for (int i = 0; i < pass.noteCount && !writer.isExhausted(); ++i)
                           writer.writeStep (plan.getLengthIdForNote (pass, i),
                                             DroneSequencePreset::noteForHarmonicSeries ((float)key, order[(size_t)i]),
                                             exercise.repeat_note);
                   });

        // Measured after the passes, closing rests included. The explicit length ends one key's
        // drones with its block, before the next key's begin.
        const double blockUnits = writer.unitsSince (blockStart);
        if (exercise.enable_drones && blockUnits > 0.0)
            writer.writeHeldNotes (blockStart, (float)key + 12.0f, exercise.DroneIntervalList,
                                   exercise.drone_main_level, blockUnits);
    }
}

void buildInterval (DroneSequencePreset& exercise, const ExerciseSequenceBuilder::Settings& settings,
                    ExerciseNoteWriter& writer)
{
    exercise.override_interval = settings.tone_transpose_interval;
    const int interval = exercise.override_interval;
    // Below 1 the division further down could be by zero and the walk would not move as intended
    // by direction; the timeline stays empty instead.
    if (interval < 1)
        return;

    // The root as a MIDI note: key 9 in octave 4 gives 9 + 48 + 12 = 69.
    const double base = exercise.root_key + 12.0 * exercise.root_octave + 12.0;
    double span = 12.0 * exercise.octaves + exercise.range_interval;
    for (auto& s : intervalSpans)
        if (s.code == exercise.octaves)
            span = s.semitones;
    // Whole intervals that fit the span: an octave in steps of 5 gives 12 / 5 = 2.4, so 2 steps
    // and the notes +0, +5 and +10.
    const double steps = std::floor (span / interval);

    int count = 0;
    int turn = 0;
    const bool turnsBack = exercise.pattern_id == 2 || exercise.pattern_id == 3;
    const int direction = exercise.pattern_id == 1 || exercise.pattern_id == 3 ? -1 : 1;
    if (exercise.pattern_id == 0 || exercise.pattern_id == 1)
        count = clampCount (steps + 1.0);
    else if (turnsBack)
    {
        // The way back repeats all but the turning note: 2 steps give 2 * 2 + 1 = 5 notes. A
        // pattern id outside 0 to 3 leaves the count at 0.
        turn = clampCount (steps);
        count = clampCount (2.0 * turn + 1.0);
    }

    exercise.droneSequence.insertKeyChange (start, 1, KeyChange{ exercise.root_key, false, false, 0 });
    const ExercisePassPlan plan (exercise, false, settings.loop_presets, false);
    plan.play (writer, count,
               [&] (const Pass& pass)
               {
                   double note = base;
                   int d = direction;
                   bool turned = false;
                   for (int i = 0; i < pass.noteCount && !writer.isExhausted(); ++i)
                   {
                       const double factor = exercise.double_len_tonic && i == 0 ? 2.0 : 1.0;
                       writer.writeStep (plan.getLengthIdForNote (pass, i), (float)note, exercise.repeat_note, factor);
                       // Tested after the note is written and before the next step: with turn 2
                       // and interval 5 the offsets run 0, 5, 10, 5, 0. The turned flag limits
                       // this to one reversal; without it the direction would flip on each later
                       // note.
                       if (turnsBack && !turned && i >= turn)
                       {
                           d = -d;
                           turned = true;
                       }
                       note += d * interval;
                   }
               });

    // Has to follow the passes, since wantsDrones() looks at the units written so far. One key
    // holds throughout, so the drones need no length to end them.
    if (wantsDrones (exercise, writer))
        writer.writeHeldNotes (start, (float)base, exercise.DroneIntervalList, exercise.drone_main_level, {});
}

void buildScale (DroneSequencePreset& exercise, const ExerciseSequenceBuilder::Settings& settings,
                 const KavoAudio::ScaleManager& scales, ExerciseNoteWriter& writer)
{
    // The walk reads the scale in its constructor and keeps references to the exercise and the
    // plan, so the scale is set first and both objects outlive the walk.
    exercise.scale = scales.getScale (settings.currentScaleIndex);
    exercise.override_interval = 0;

    const ExercisePassPlan plan (exercise, false, settings.loop_presets, false);
    const ExerciseScaleWalk walk (exercise, plan, settings.loop_presets);
    if (!walk.hasDegrees())
        return;

    const bool minor = exercise.scale_name.contains ("Minor");
    const KeyChange key{ exercise.root_key, usesSharps (exercise.root_key, minor), minor, 0 };
    exercise.droneSequence.insertKeyChange (start, 1, key);
    exercise.droneSequence.root_key = exercise.root_key;

    plan.play (writer, walk.getPatternCount(), [&] (const Pass& pass) { walk.writePass (pass, writer); });

    if (wantsDrones (exercise, writer))
        writer.writeHeldNotes (start, walk.getBasePitch(), exercise.DroneIntervalList, exercise.drone_main_level, {});
}
} // namespace

ExerciseSequenceBuilder::Mode ExerciseSequenceBuilder::getMode (const Settings& settings) noexcept
{
    // The harmonic series wins when both flags are set.
    if (settings.tone_use_harm_series)
        return Mode::harmonicSeries;
    return settings.tone_transpose_with_scale ? Mode::scale : Mode::interval;
}

DroneSequencePreset ExerciseSequenceBuilder::buildExercise (const DroneSequencePreset& record, const Settings& settings,
                                                            const KavoAudio::ScaleManager& scales)
{
    // commit() passes the very preset it then overwrites, so the work is done on a copy.
    DroneSequencePreset exercise = record;
    const auto lengths = ExercisePassPlan::resolveNoteLengths (exercise);
    // Writing the resolved id back does not change what a later resolveNoteLengths() returns, so
    // the plan, the walk and the meter map all arrive at the writer's unit.
    exercise.note_length_id = lengths.noteLengthId;
    exercise.root_octave = settings.tone_octave;
    exercise.root_key = rootKeyFor (settings.key_note);
    // The copied preset may still hold the notes of an earlier build, and the builders only add to
    // the timeline.
    exercise.droneSequence.clearEvents();
    exercise.passStartSet.clear();

    ExerciseNoteWriter writer (exercise, lengths.getUnitBeats());
    switch (getMode (settings))
    {
    case Mode::harmonicSeries:
        buildHarmonicSeries (exercise, settings, writer);
        break;
    case Mode::interval:
        buildInterval (exercise, settings, writer);
        break;
    case Mode::scale:
        buildScale (exercise, settings, scales, writer);
        break;
    }

    exercise.manual_mode = !settings.auto_tone_mode_new;
    exercise.pos_mode = 1;
    // Positions count units in the bar field, not the metronome's bars; the
    // sequencer plays such a timeline in cycles of its length.
    exercise.droneSequence.barBased = false;
    // Counted after the builder has run; held notes are left out.
    exercise.droneSequence.lengthBeats = countUnits (exercise.droneSequence);
    exercise.default_tempo = settings.tempo;
    // Follows the assignments above, so that the settings copied are the finished ones.
    exercise.copySettingsTo (exercise.droneSequence);
    return exercise;
}

double ExerciseSequenceBuilder::countUnits (const KavoAudio::DroneSequence& sequence)
{
    // Held notes (fermata) would distort the length, so the rest are copied to a sequence of their
    // own. With one beat per bar, as the writer places them, the beat total is the number of
    // units.
    KavoAudio::DroneSequence timed;
    for (auto& [position, note] : sequence.notes)
        if (!note.fermata)
            timed.notes.emplace_hint (timed.notes.end(), position, note);
    int bars = 0;
    return timed.getTotalBeatCount (1, bars);
}

int ExerciseSequenceBuilder::getRepetitionCount (const DroneSequencePreset& exercise) noexcept
{
    double n = 1.0;
    switch (exercise.auto_trans_mode)
    {
    case 3:
        n = 12.0; // every key of the circle of fifths
        break;
    case 2:
        n = 7.0; // every degree of the major scale
        break;
    case 1:
        // Rounded up, so that the last step reaches the limit: one octave in steps of 5 gives 12 /
        // 5 = 2.4, so 3 repetitions. A step of 0 keeps the single one.
        if (exercise.auto_trans_value != 0)
            n = std::ceil (exercise.auto_trans_octlimit * 12.0 / std::abs ((double)exercise.auto_trans_value));
        break;
    default:
        break;
    }
    // The limit can only lower the number: 5 cuts twelve keys to 5, 20 leaves them at 12, and 0
    // means no limit.
    if (exercise.auto_trans_countlimit >= 1 && exercise.auto_trans_countlimit < n)
        n = exercise.auto_trans_countlimit;
    return (int)std::clamp (n, 0.0, (double)maxMeterEntries);
}

void ExerciseSequenceBuilder::writeAssistantMeterMap (const DroneSequencePreset& exercise, MetronomePreset& assistant)
{
    const auto lengths = ExercisePassPlan::resolveNoteLengths (exercise);
    const double units = countUnits (exercise.droneSequence);
    // Capped before the cast; a fraction is cut, so 7.5 units give 7 here while bardur keeps 7.5.
    const int wholeUnits = (int)std::min (units, (double)std::numeric_limits<int>::max());

    MetronomeMeterMapInfo entry;
    entry.meter = 200; // a bar of `topcount` beats
    entry.subdiv = 104;
    entry.beatsonly = false;
    entry.notebase = 4;
    entry.beatscale = lengths.unitsPerBeat;
    entry.beatmask64 = entry.accentmask64 = entry.voicemask64 = 0;
    entry.topcount = entry.barcount = wholeUnits;
    entry.bardur = units;

    std::vector<MetronomeMeterMapInfo> map;
    // A rhythm id in maxId also passes this test; it has one unit per beat, so each unit clicks.
    if (exercise.allow_met && lengths.maxId > 2)
    {
        // Clicks on a grid finer than the beat: one bar per unit, clicking on the
        // units that start a beat, through every transposition.
        entry.topcount = entry.barcount = 1;
        entry.bardur = 1.0;
        entry.beatmask64 = entry.accentmask64 = 1;
        // Multiplied as long long, then capped: 3 repetitions of 16 units make 48 entries.
        const auto total = std::min ((long long)getRepetitionCount (exercise) * wholeUnits, (long long)maxMeterEntries);
        // At least 1, as it is the divisor of the modulo below.
        const long long unitsPerBeat = std::max (1L, std::lround (lengths.unitsPerBeat));
        map.reserve ((size_t)std::max (1LL, total));
        // Pushed before the loop, so the map has an entry even when the total is 0. Clearing the
        // accent afterwards leaves this as the only accented unit.
        map.push_back (entry);
        entry.accentmask64 = 0;
        for (long long u = 1; u < total; ++u)
        {
            // With sixteenths, 4 units per beat, units 4, 8 and 12 click and those between are
            // silent. The count runs on across repetitions without restarting.
            entry.beatmask64 = u % unitsPerBeat == 0 ? 1 : 0;
            map.push_back (entry);
        }
    }
    else
    {
        if (exercise.allow_met)
            entry.beatmask64 = 1; // one click where the exercise starts
        map.push_back (entry);
    }

    assistant.meterMap = std::move (map);
    // These cover one run of the exercise, also when the map spans several transpositions.
    assistant.totalBars = assistant.totalBeats = wholeUnits;
}

void ExerciseSequenceBuilder::commit (MetronomePreset& assistant, const Settings& settings,
                                      const KavoAudio::ScaleManager& scales)
{
    assistant.droneSequencePreset = buildExercise (assistant.droneSequencePreset, settings, scales);
    // Needs the finished exercise, whose timeline gives the map its length.
    writeAssistantMeterMap (assistant.droneSequencePreset, assistant);
}

ExerciseSequenceBuilder::Settings ExerciseSequenceBuilder::readSettings (MVConfig& config, int currentScaleIndex)
{
    // A snapshot of plain values, so the build itself does not touch the config; the scale index
    // comes from the caller.
    Settings settings;
    settings.tone_use_harm_series = config.tone_use_harm_series;
    settings.tone_transpose_with_scale = config.tone_transpose_with_scale;
    settings.tone_transpose_interval = config.tone_transpose_interval;
    settings.tone_octave = config.tone_octave;
    settings.key_note = config.key_note;
    settings.loop_presets = config.getCurrentMetronomeGroup()->loop_presets;
    settings.auto_tone_mode_new = config.auto_tone_mode_new;
    settings.tempo = config.tempo;
    settings.currentScaleIndex = currentScaleIndex;
    return settings;
}

void ExerciseSequenceBuilder::commitCurrentExercise (MVConfig& config, const KavoAudio::ScaleManager& scales,
                                                     int currentScaleIndex)
{
    const auto settings = readSettings (config, currentScaleIndex);
    auto& assistant = config.getActiveAutomatePreset();
    commit (assistant, settings, scales);
    // The assistant is a reference, so commit() has already changed the active preset; this brings
    // the config's current exercise in line with it.
    config.currentDroneSequencePreset = assistant.droneSequencePreset;
}
