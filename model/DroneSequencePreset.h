#pragma once

#include "model/DroneSequence.h"
#include "model/ScaleInfo.h"
#include "model/XmlSerializable.h"

#include <set>
#include <vector>

/** One drone or generated-exercise preset: its timeline, its embedded scale, the
    generator settings the exercise builder reads (the "AutoScale" child), the
    automatic transposition and the drone settings. XML element "DroneSequencePreset";
    an exported ".mvxex" file holds one.

    Fields carry the names of their XML attributes. Copying copies everything,
    the run-time pass-start set included. */
class DroneSequencePreset : public XmlSerializable
{
public:
    DroneSequencePreset();

    std::unique_ptr<juce::XmlElement> getState() const override;

    /** Reads a "DroneSequencePreset" element; attributes and children that are
        missing take their defaults. False (and nothing changed) for another element. */
    bool setState (const juce::XmlElement& element) override;

    /** Reads an exported ".mvxex" file (absolute path); false when it does not parse
        or holds no "DroneSequencePreset" element. */
    bool load (const juce::String& path);

    /** Clears `list` and fills it with one step of note-length id `id`: ids 0 to 6
        one note of 4, 2, 1, 1/2, 1/3, 1/4 or 1/6 beats, the rhythm-pattern ids their
        notes and rests; sounding notes have pitch `note`, rests -1, velocities -1;
        every length is divided by `unit` (beats per unit). Any other id, or a unit
        that is not a positive number, leaves `list` empty. */
    static void getNoteListForAutoScaleNoteLength (int id, double unit, float note,
                                                   std::vector<KavoAudio::DroneNote>& list);

    /** The fundamental raised by the interval of harmonic partial n (1 to 15 count
        the 2nd to the 16th partial); any other n gives the fundamental. */
    static float noteForHarmonicSeries (float fundamental, int n) noexcept;

    /** Pads the end of the exercise with rests into `droneSequence`, when
        `end_rest_beats` > 0 or `pad_rests_bar` is set: a rest up to the next whole
        beat, then `end_rest_beats` beats, extended with `pad_rests_bar` so the total
        is a multiple of 4 beats. Rests are at most 4 beats and keep to the beat
        grid of a group of four (1 beat at beats 1 and 3, at most 2 at beat 2).
        `position` counts whole units in its bar and the fraction of a unit in its
        beat; lengths are in units of `unit` beats; `position` advances past the rests. */
    void padWithRestsIfNecessary (KavoAudio::DroneNotePos& position, double unit, int = 0);

    /** Copies the automatic-transposition settings into a timeline (mode, value,
        octave limit, the every-bar, ignore-when-off, lock-key and ignore-held-notes
        flags). The transposition scale is named by `auto_trans_scale_name`; the
        caller that holds the scale catalogue sets it with setTransposeScale. */
    void copySettingsTo (KavoAudio::DroneSequence& target) const;

    static constexpr const char* elementName = "DroneSequencePreset";

    KavoAudio::DroneSequence droneSequence;
    KavoAudio::ScaleInfo scale; // the exercise's scale (in the "AutoScale" child)

    // Run-time only, not stored: the positions (whole units) at which the passes
    // of a generated exercise begin; copied into the metronome sequence item.
    std::set<int> passStartSet;

    // main element
    juce::String name;
    bool manual_mode = false;
    double default_tempo = 0.0; // BPM; 0: none
    bool allow_met = true;      // the metronome clicks along with the exercise
    int pos_mode = 0;           // 1: positions count whole units in the bar field
    int auto_trans_mode = 0;    // 0 off, 1 interval, 2 scale steps, 3 circle of fifths
    int auto_trans_value = 1;   // semitones in mode 1 (negative: down); direction +1 / -1 in modes 2 and 3
    int auto_trans_octlimit = 1;
    bool auto_trans_lock_key = false;
    bool auto_trans_ignore_fermata = false;
    int auto_trans_countlimit = 0; // 0: no limit
    int auto_trans_repeat = 1;
    bool auto_trans_every_bar = false;
    bool auto_trans_ignore_when_off = false;
    juce::String auto_trans_scale_name;

    // "AutoScale" child
    int root_key = 0;       // pitch class
    int root_octave = 4;    // the start note is root_key + 12 * root_octave + 12
    int octaves = 1;        // -12 the tonic only, -1 up to the fourth, -2 up to the fifth, 1 to 7 octaves
    int range_interval = 0; // semitones added to the range
    int pattern_id = 2;     // 0 up, 1 down, 2 up/down, 3 down/up
    int start_degree = 0;
    bool double_len_tonic = false;
    bool return_to_root = false;
    bool ensure_last = false;
    bool vastrel_turnaround = false;
    int note_length_id = 2;          // 0 to 6 plain note values, 100 and above rhythm patterns
    std::vector<int> NoteLengthList; // note lengths in pick order; empty: note_length_id alone
    int first_note_length_id = -1;   // -1: note_length_id
    int last_note_length_id = -1;    // -1: note_length_id
    float end_rest_beats = 0.0f;
    bool pad_rests_bar = false;
    int repeat_note = 1;
    juce::String scale_name;
    int override_interval = 0; // semitones; 0: the scale
    int incr_degree = 0;       // 0 off, 1 up, -1 down
    int incr_octlimit = 1;
    bool use_harmonic_series = false;
    bool harmonic_intermediate = false;
    int brass_family = 0; // brass table ids; 0: none chosen
    int brass_inst = 0;
    std::vector<int> HarmonicSeriesList;      // partials counted from 0, in play order
    std::vector<int> HarmonicSeriesStartKeys; // MIDI notes, concert pitch
    bool enable_drones = false;
    float drone_main_level = -3.0f;     // dB
    std::vector<int> DroneIntervalList; // semitones, in stored order
};
