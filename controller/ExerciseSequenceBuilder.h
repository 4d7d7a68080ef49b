#pragma once

#include "model/DroneSequencePreset.h"
#include "model/MetronomePreset.h"
#include "model/ScaleManager.h"

class MVConfig;

/** Turns the settings of a generated exercise into its note timeline, and sets up
    the meter map of the metronome preset that plays it.

    There are three kinds of exercise: lip slurs over the harmonic series of each
    start key, a walk through a scale, and steps of a fixed interval. Each builds
    passes of its pattern, one per entry of the exercise's note-length list and per
    transposition cycle, in units of the shortest plain note value used (at most a
    beat); optional drones are held under it.

    Everything here is a pure function of its arguments (the exercise record, the
    application settings it reads and the scale catalogue), so the same settings
    always build the same timeline. Message thread. Damaged settings never loop or
    grow without end: a build stops once the timeline is full or after a bounded
    number of generator steps (ExerciseNoteWriter), and the metronome's meter map
    is cut at maxMeterEntries. */
class ExerciseSequenceBuilder
{
public:
    /** The application settings an exercise is built with, named by their keys. */
    struct Settings
    {
        bool tone_use_harm_series = false;     // lip slurs
        bool tone_transpose_with_scale = true; // a scale exercise, else an interval exercise
        int tone_transpose_interval = 2;       // semitones of an interval exercise
        int tone_octave = 4;                   // the exercise's octave (4: middle C's)
        double key_note = 0.0;                 // the key, pitch class with a fraction for a tuned key
        bool loop_presets = false;             // the current metronome group loops its presets
        bool auto_tone_mode_new = true;        // the exercise plays by itself (not by hand)
        double tempo = 120.0;                  // BPM
        int currentScaleIndex = -1;            // into the scale catalogue; out of range: its first scale
    };

    enum class Mode
    {
        harmonicSeries,
        scale,
        interval
    };

    static Mode getMode (const Settings& settings) noexcept;

    /** The exercise `record` rebuilt from scratch: its timeline (notes, key changes;
        no dynamics), its pass starts, the settings the build fixes (`root_key`,
        `root_octave`, `override_interval`, the resolved `note_length_id`, the scale
        of a scale exercise), its length in units (positions count units, not bars),
        `pos_mode`, `manual_mode` and `default_tempo`. */
    static DroneSequencePreset buildExercise (const DroneSequencePreset& record, const Settings& settings,
                                              const KavoAudio::ScaleManager& scales);

    /** Gives the metronome preset that plays a built exercise the meter map that
        runs through it (bars of one unit when the metronome clicks on a grid finer
        than the beat, repeated for every transposition) and its totals. */
    static void writeAssistantMeterMap (const DroneSequencePreset& exercise, MetronomePreset& assistant);

    /** Rebuilds the exercise embedded in `assistant` and its meter map. The caller
        copies the exercise on as the current exercise and restarts the metronome. */
    static void commit (MetronomePreset& assistant, const Settings& settings, const KavoAudio::ScaleManager& scales);

    /** The settings as `config` holds them (the current metronome group's looping
        included), with the scale the exercise panel chose. */
    static Settings readSettings (MVConfig& config, int currentScaleIndex);

    /** Rebuilds the exercise of the assistant preset in use from the settings and
        makes it the current exercise of `config`. The caller restarts the
        metronome, which plays the assistant preset. */
    static void commitCurrentExercise (MVConfig& config, const KavoAudio::ScaleManager& scales, int currentScaleIndex);

    /** How many times the metronome runs through the exercise for its automatic
        transposition: the keys of the circle of fifths, the degrees of the major
        scale, or the steps of a fixed interval through the octave limit; a count
        limit of 1 or more cuts it. */
    static int getRepetitionCount (const DroneSequencePreset& exercise) noexcept;

    /** The exercise's length in whole units: up to the end of its last timed note
        (held drone notes last until the sequence ends). */
    static double countUnits (const KavoAudio::DroneSequence& sequence);

    /** The largest meter map writeAssistantMeterMap writes. */
    static constexpr int maxMeterEntries = KavoAudio::DroneSequence::maxNotes;
};
