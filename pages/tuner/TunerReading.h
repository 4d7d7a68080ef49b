#pragma once

#include <cstdint>
#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

class ActionBridge;
class MVConfig;

namespace juce
{
class Component;
class Label;
} // namespace juce

namespace KavoAudio
{
class AudioTuner;
class TuningManager;
} // namespace KavoAudio

/** What one readout tick takes of the main pitch detector, each field loaded once.
    The detector's fields are relaxed atomics written by its analysis thread: values
    of two neighbouring analysis steps may meet in one reading, which the readouts
    accept. Shared by the tuner and the analysis page. */
struct TunerReading
{
    bool present = false; // there was a detector to read
    double sampleRate = 0.0;
    struct Track
    {
        double weight = 0.0, mean = 0.0, variance = 0.0;
    };
    Track normal, fast, slow;
    double onsetPitch = 0.0, onsetTimbre = 0.0;
    float timbre = -1.0f, peakLevel = 0.0f;
    std::int64_t partialCount = 0;
    bool valid = false; // the last frame had a pitch
    int responseMode = 1;
    std::int64_t noteSamples = 0, stableSamples = 0;
    std::int64_t inTuneNoteSamples = 0, steadyToneSamples = 0, passageSamples = 0;
    float passageInTuneRatio = 0.0f, passageNearRatio = 0.0f, passageFarRatio = 0.0f;
    float noteInTuneRatio = 0.0f, noteNearRatio = 0.0f, noteFarRatio = 0.0f;

    /** The detector's published values; an empty reading (present false) without one. */
    static TunerReading of (const KavoAudio::AudioTuner*);

    /** Seconds of a sample count, 0 while the detector knows no sample rate yet. */
    double seconds (std::int64_t samples) const noexcept
    {
        return sampleRate > 0.0 ? (double)samples / sampleRate : 0.0;
    }
};

/** One reading's pitches the way both readouts work from them. */
struct TunerPitchFrame
{
    float p = 0, s = 0, f = 0, o = 0; // normal, slow and fast track means, onset pitch
    double hz = 0.0;                  // frequency of p at the reference
    int t = 0;                        // display shift, semitones
    float P = 0, S = 0, F = 0;        // nearest notes of p, s and f, tempered when a temperament is on
    int family = 0, level = 0;
    float familyPitch = 0, familyReference = 0; // the family's track (fast strings, slow voice, else normal)
    bool present = false, stable = false;

    /** pitched: the frame's own test for a pitch (the tuner page counts the partials,
        the analysis page takes the detector's valid flag). A value that is not a
        finite number gives neither a present nor a stable note. */
    static TunerPitchFrame make (const TunerReading&, const MVConfig&, const KavoAudio::TuningManager*, bool pitched);
};

/** Texts and small look changes both readouts share. */
namespace TunerReadout
{
/** A double as an int for a text: values beyond any shown are held at the edge
    instead of overflowing. */
int toInt (double value);
int roundToInt (double value);

/** The offset the note names are given: the key for the movable-Do notations
    (folded into -5..6), otherwise the transposition. */
int transpositionOffset (const MVConfig&);

/** The nearest note of a pitch, tempered when the custom temperament is on. */
float nearestNote (float pitch, const MVConfig&, const KavoAudio::TuningManager*);

/** "%+5.1f" or "%+4d" of the cents, with the suffix. */
juce::String centsText (float cents, bool tenths, const char* suffix = "");

/** The level label's text: dB of full scale (floored at -100, also for a level
    that is not positive or not finite) plus 114, or 107 with automatic gain. */
juce::String levelText (float peakLevel, bool autoGain);

/** Name (no octave), accidental and octave number of a note in the global notation. */
struct NoteTexts
{
    juce::String name, accidental, octave;
};
NoteTexts noteTexts (int note);

/** The practice time: the running timed event's elapsed time (with " (-remaining)"
    when it has a target), else the session's time since its host start, added to
    today's stored seconds when withToday is set. */
juce::String practiceTimeText (const ActionBridge&, double hostNow, bool withToday);

/** Shows the practice time and the streak ("12 d") in their labels; the daily
    goals are checked first while the page showing them is on screen. */
void showPracticeTime (ActionBridge&, double hostNow, bool withToday, bool pageShowing, juce::Label& timeLabel,
                       juce::Label& streakLabel);

/** The translated family and in-tune range level of the mode button; an unknown
    value gives an empty text. */
struct ModeTexts
{
    juce::String family, level;
};
ModeTexts modeTexts (const MVConfig&);

/** The metronome tempo rounded, with " BPM". */
juce::String tempoText (const MVConfig&);

/** "Key: " and the key in written pitch (the sounding key less the transposition),
    named with sharps or flats as the key is. */
juce::String keyText (const MVConfig&);

/** The key line's alpha: full while a temperament with a key is on, dimmed for
    equal temperament and for the stretched fifths, whose key is fixed. */
float keyLabelAlpha (const MVConfig&, const KavoAudio::TuningManager*);

/** The temperament button's label (the chosen temperament's short name while it
    is on, else "Equal") and its accessible title, translated. */
struct TemperamentTexts
{
    juce::String label, title;
};
TemperamentTexts temperamentTexts (bool tempered, const KavoAudio::TuningManager*);

/** The default English name of a transposition's pitch class ("C" to "B"). */
juce::String transposeName (int semitones);

/** Joins, in this order, the playback transport, the recorder, the suspend, tuning
    and metronome broadcasters and the page's own style broadcaster of the
    controller (none when null), once the engine exists (the transport is there);
    false, joining nothing, before that. */
bool joinPageBroadcasters (juce::ChangeListener&, juce::ChangeBroadcaster ActionBridge::*styleBroadcaster);

/** Leaves every broadcaster joinPageBroadcasters may have joined; the broadcasters
    outlive the pages, and the transport and recorder may already have gone with
    the engine. Nothing once the application state is gone. */
void leavePageBroadcasters (juce::ChangeListener&, juce::ChangeBroadcaster ActionBridge::*styleBroadcaster);

/** The recording or playback status line: while recording, what is recorded and for
    how long; while the playback transport plays, playingText (or the analysis
    text with `analyze_playback` on); otherwise empty, and the line hides. */
juce::String recordingStatusText (const juce::String& playingText);

/** Each changes the component only when it differs, and says whether it did, so
    that a tick on a steady input asks for no repaint. Alphas compare as the
    component stores them (8 bits). */
bool setText (juce::Label&, const juce::String&);
bool setShown (juce::Component&, bool shown);
bool setAlpha (juce::Component&, float alpha);
bool setTextColour (juce::Label&, juce::Colour);
} // namespace TunerReadout
