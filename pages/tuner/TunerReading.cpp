/*
 * Copies the pitch detector's values into a plain TunerReading, derives pitches, nearest notes and
 * the present and stable flags from it, and turns these and the settings into texts and component
 * states for the readouts. TunerReading::of comes first, and its result feeds
 * TunerPitchFrame::make. The TunerReadout functions keep nothing between calls: they work from
 * their arguments, the global notation type or the AppState singleton. A page that has joined the
 * broadcasters must leave them with the same style broadcaster before its listener is destroyed.
 */
#include "pages/tuner/TunerReading.h"

#include "controller/ActionBridge.h"
#include "engine/AudioRecorder.h"
#include "engine/AudioTuner.h"
#include "engine/MvxTransportSource.h"
#include "model/NotationType.h"
#include "model/TuningManager.h"
#include "state/AppState.h"

#include <cmath>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
/** The detector's tests on a reading. */
struct Thresholds
{
    // A note is present while the fast track has gathered more than one frame
    // and its spread stays below this (semitones squared).
    static constexpr double presentWeight = 1.0, presentVariance = 20.0;
    // A note is stable once its track has gathered two frames and its spread is
    // below 0.44 semitones squared. The bound is the single-precision value widened,
    // as the detector's own settings hold it.
    static constexpr double stableWeight = 2.0;
    static constexpr double stableVariance = (double)0.44f;
};

// The settings index these arrays directly, so the order of the names must match the stored
// values. NEEDS_TRANS only marks the texts; nameAt translates them at the time of the call, in the
// language then in use.
constexpr const char* familyNames[] = { NEEDS_TRANS ("Wind"), NEEDS_TRANS ("Strings"), NEEDS_TRANS ("Voice") };
constexpr const char* levelNames[] = { NEEDS_TRANS ("Med"), NEEDS_TRANS ("Fine"), NEEDS_TRANS ("Ultra"),
                                       NEEDS_TRANS ("Wide") };
// Up to this transposition the written key lies below the sounding one, above it an octave less.
constexpr int keyTransposeLimit = 5;

/** The translated name at index, or an empty text beyond the table. */
template <size_t N>
juce::String nameAt (const char* const (&names)[N], int index)
{
    return index >= 0 && index < (int)N ? juce::translate (names[index]) : juce::String();
}

/** A setting as a whole number for a text; one that is not a finite number counts as 0. */
int wholeOf (double value, bool rounded)
{
    // Converting NaN or an infinity to int is undefined, and the limit below would let NaN
    // through.
    if (!std::isfinite (value))
        return 0;
    // The limit keeps the cast within int's range. Without rounding the cast drops the fraction
    // towards zero, so 2.7 gives 2 and -2.7 gives -2.
    value = juce::jlimit (-1.0e6, 1.0e6, value);
    return (int)(rounded ? std::round (value) : value);
}

constexpr float keyDimmedAlpha = 0.5f;
// Its key is fixed by its stretch: the key line dims as for equal temperament.
constexpr const char* keylessTemperament = "Stretched Perfect 5ths";

// The level: dB of full scale plus an offset that puts a played note in the
// tens (less with automatic gain, which lifts quiet input).
constexpr float levelOffsetDb = 114.0f, levelOffsetAutoGainDb = 107.0f, levelFloorDb = -100.0f;
} // namespace

TunerReading TunerReading::of (const KavoAudio::AudioTuner* d)
{
    TunerReading r;
    if (d == nullptr)
        return r;
    r.present = true;
    r.sampleRate = d->sampleRate;
    // Takes plain copies of a track's three values, so that later tests on the reading all see the
    // same numbers even while the detector moves on.
    auto track = [] (const KavoAudio::PitchTrack& t) {
        return Track{ t.weight.get(), t.mean.get(), t.variance.get() };
    };
    r.normal = track (d->normalTrack);
    r.fast = track (d->fastTrack);
    r.slow = track (d->slowTrack);
    r.onsetPitch = d->onsetPitch;
    r.onsetTimbre = d->onsetTimbre;
    r.timbre = d->timbre;
    r.peakLevel = d->peakLevel;
    r.partialCount = d->partialCount;
    r.valid = d->valid;
    r.responseMode = d->responseMode;
    r.noteSamples = d->noteSamples;
    r.stableSamples = d->stableSamples;
    r.inTuneNoteSamples = d->inTuneNoteSamples;
    r.steadyToneSamples = d->steadyToneSamples;
    r.passageSamples = d->passageSamples;
    r.passageInTuneRatio = d->passageInTuneRatio;
    r.passageNearRatio = d->passageNearRatio;
    r.passageFarRatio = d->passageFarRatio;
    // The detector's array is ordered in tune, near, far; the indices must stay in step with that.
    r.noteInTuneRatio = d->noteRatios[0];
    r.noteNearRatio = d->noteRatios[1];
    r.noteFarRatio = d->noteRatios[2];
    return r;
}

TunerPitchFrame TunerPitchFrame::make (const TunerReading& r, const MVConfig& config,
                                       const KavoAudio::TuningManager* tuning, bool pitched)
{
    TunerPitchFrame fr;
    fr.p = (float)r.normal.mean;
    fr.s = (float)r.slow.mean;
    fr.f = (float)r.fast.mean;
    fr.o = (float)r.onsetPitch;
    // Pitches count in semitones with 69 at the reference frequency, and 12 more double it: with a
    // reference of 440, a pitch of 81 gives 880 Hz.
    fr.hz = config.reference_freq * std::pow (2.0, ((double)fr.p - 69.0) / 12.0);
    fr.t = TunerReadout::transpositionOffset (config);

    fr.P = TunerReadout::nearestNote (fr.p, config, tuning);
    fr.S = TunerReadout::nearestNote (fr.s, config, tuning);
    fr.F = TunerReadout::nearestNote (fr.f, config, tuning);

    // The mode is clamped before it selects a level or a track, so an out-of-range setting falls
    // back to the nearest known family here.
    fr.family = juce::jlimit (0, MVConfig::numFamilies - 1, config.damp_mode);
    fr.level = config.getSkillLevel (fr.family);
    // The pitch and the reference must come from the same track, since their difference is the
    // family's deviation; change the two selections together.
    fr.familyPitch = fr.family == MVConfig::strings ? fr.f : fr.family == MVConfig::voice ? fr.s : fr.p;
    fr.familyReference = fr.family == MVConfig::strings ? fr.F : fr.family == MVConfig::voice ? fr.S : fr.P;

    // A value that is not a number (or an infinite one) gives no note: the texts
    // round these values to integers.
    const bool finite = std::isfinite (fr.p) && std::isfinite (fr.s) && std::isfinite (fr.f) && std::isfinite (fr.o) &&
                        std::isfinite (fr.familyPitch - fr.familyReference);
    // Presence is judged on the fast track whatever the response mode, while stability below uses
    // another track. Neither flag therefore implies the other.
    fr.present =
        finite && pitched && r.fast.weight > Thresholds::presentWeight && r.fast.variance < Thresholds::presentVariance;
    // Response mode 0 judges stability on the slow track, every other mode on the normal one.
    // Weight and variance have to be taken from the same track.
    const bool slow = r.responseMode == 0;
    const double weight = slow ? r.slow.weight : r.normal.weight;
    const double variance = slow ? r.slow.variance : r.normal.variance;
    fr.stable = finite && pitched && weight > Thresholds::stableWeight && variance < Thresholds::stableVariance;
    return fr;
}

//==============================================================================
namespace TunerReadout
{
int toInt (double value)
{
    // One thousand million still fits a 32-bit int, so the cast cannot overflow. The limits do not
    // stop NaN, so the value must be a number.
    constexpr double limit = 1.0e9;
    return (int)juce::jlimit (-limit, limit, value);
}

int roundToInt (double value)
{
    return toInt (std::round (value));
}

int transpositionOffset (const MVConfig& config)
{
    const int n = config.notation_type;
    if (n == kNotationMoveableDo || n == kNotationMoveableDoAsc || n == kNotationMoveableDoDesc)
    {
        // The key is reduced to its pitch class and then folded to the nearer side of C: 67 gives
        // 7 and becomes -5, while 66 gives 6 and stays 6.
        const double k = std::fmod ((double)config.key_note, 12.0);
        return toInt (k > 6.0 ? k - 12.0 : k);
    }
    return config.transpose_note;
}

float nearestNote (float pitch, const MVConfig& config, const KavoAudio::TuningManager* tuning)
{
    // The temperament is applied after rounding, so it moves the reference of the chosen note but
    // has no say in which note is chosen. A pitch of 60.5 goes to 60, and 61.5 to 62.
    const float n = std::nearbyint (pitch); // ties to even
    return config.use_custom_temperament && tuning != nullptr ? tuning->applyTemperament (n, config.key_note) : n;
}

juce::String centsText (float cents, bool tenths, const char* suffix)
{
    // The sign is always printed and short values are padded on the left, which keeps the text's
    // length steady: 3.2 gives " +3.2" with tenths and "  +3" without.
    return tenths ? juce::String::formatted ("%+5.1f", (double)cents) + suffix
                  : juce::String::formatted ("%+4d", roundToInt (cents)) + suffix;
}

juce::String levelText (float peak, bool autoGain)
{
    const float offset = autoGain ? levelOffsetAutoGainDb : levelOffsetDb;
    // Positivity is tested first because the logarithm of 0 is minus infinity. A peak of 0.5 is
    // about -6 dB and shows as 108, or 101 with automatic gain; silence shows as 14 or 7.
    const float level =
        peak > 0.0f && std::isfinite (peak) ? juce::jmax (levelFloorDb, 20.0f * std::log10 (peak)) : levelFloorDb;
    return juce::String (roundToInt (offset + level)) + juce::translate (" dB");
}

NoteTexts noteTexts (int n)
{
    // Octaves change at multiples of 12, with note 60 in octave 4: 60 / 12 - 1.
    return { KavoAudio::TuningManager::getNoteNameOnly (n, false, gNotationType, kAccidentalsOwn, false),
             KavoAudio::TuningManager::getAccidental (n), juce::String::formatted ("%d", n / 12 - 1) };
}

juce::String practiceTimeText (const ActionBridge& bridge, double host, bool withToday)
{
    // A timed event takes precedence over the session time. It is recognised by its start time but
    // measured from its host start, so it shows zero elapsed until that host start is set.
    if (bridge.timedEventStartTime > 0.0)
    {
        const double start = bridge.timedEventStartHostTime;
        const double elapsed = start > 0.0 ? host - start : 0.0;
        const double target = bridge.timedEventTargetSeconds;
        auto text = ActionBridge::durationToString (elapsed, false, false);
        if (target > 0.0)
            text << " (-" << ActionBridge::durationToString (target - elapsed, false, false) << ")";
        return text;
    }
    // Without a resume time the running session counts as 0, which leaves just the stored seconds
    // when withToday is set.
    const double resumed = bridge.sessionResumeHostTime;
    const double session = resumed > 0.0 ? host - resumed : 0.0;
    return ActionBridge::durationToString (withToday ? bridge.todayPracticeSeconds + session : session, false, false);
}

ModeTexts modeTexts (const MVConfig& config)
{
    // Unlike TunerPitchFrame::make, this does not clamp the family: an unknown one gets an empty
    // family text, with the level taken from skill_mode.
    const int family = config.damp_mode;
    const int level = family == MVConfig::strings ? config.skill_mode_string
                      : family == MVConfig::voice ? config.skill_mode_voice
                                                  : config.skill_mode;
    return { nameAt (familyNames, family), nameAt (levelNames, level) };
}

juce::String tempoText (const MVConfig& config)
{
    return juce::String::formatted ("%d ", wholeOf (config.tempo, true)) + juce::translate ("BPM");
}

juce::String keyText (const MVConfig& config)
{
    const int t = config.transpose_note;
    // With a key of 0, a transposition of 2 gives -2, and one of 9 gives 0 + 12 - 9 = 3. The added
    // octave leaves the pitch class as it is.
    const double key = t <= keyTransposeLimit ? (double)config.key_note - t : (double)config.key_note + 12.0 - t;
    return juce::translate ("Key:") + " " +
           KavoAudio::TuningManager::getNoteNameOnlyCommon (
               wholeOf (key, false), false, config.key_note_sharp ? kAccidentalsSharps : kAccidentalsFlats);
}

float keyLabelAlpha (const MVConfig& config, const KavoAudio::TuningManager* tuning)
{
    if (!config.use_custom_temperament)
        return keyDimmedAlpha;
    // Without a tuning manager there is no name to compare, and the line keeps its full alpha.
    return tuning != nullptr && tuning->getTemperament() == keylessTemperament ? keyDimmedAlpha : 1.0f;
}

TemperamentTexts temperamentTexts (bool tempered, const KavoAudio::TuningManager* tuning)
{
    const auto label =
        tempered && tuning != nullptr ? juce::translate (tuning->getTemperamentShortName()) : juce::translate ("Equal");
    return { label, juce::translate ("Temperament Toggle") + label + juce::translate ("Temperament") };
}

juce::String transposeName (int semitones)
{
    // The remainder of a negative number is negative in C++, so 12 is added before the second
    // remainder: -3 gives 9, and 14 gives 2.
    return objNoteNames[((semitones % 12) + 12) % 12];
}

bool joinPageBroadcasters (juce::ChangeListener& listener, juce::ChangeBroadcaster ActionBridge::*styleBroadcaster)
{
    auto& state = *AppState::getInstance();
    // This test has to precede the first addChangeListener, so that a false result means no
    // listener was left behind.
    if (state.transportSource == nullptr)
        return false;
    state.transportSource->addChangeListener (&listener);
    if (state.audioRecorder != nullptr)
        state.audioRecorder->addChangeListener (&listener);
    for (auto* b : { &state.suspendedBroadcaster, &state.tuningBroadcaster, &state.metronomeBroadcaster })
        b->addChangeListener (&listener);
    if (auto* bridge = state.actionBridge; bridge != nullptr && styleBroadcaster != nullptr)
        (bridge->*styleBroadcaster).addChangeListener (&listener);
    return true;
}

void leavePageBroadcasters (juce::ChangeListener& listener, juce::ChangeBroadcaster ActionBridge::*styleBroadcaster)
{
    // Asking without creating keeps a page that closes during shutdown from bringing the state
    // back to life.
    auto* state = AppState::getInstanceWithoutCreating();
    if (state == nullptr)
        return;
    // Removing a listener that was never added does nothing, so no record is needed of which
    // broadcasters were there when the page joined.
    if (state->transportSource != nullptr)
        state->transportSource->removeChangeListener (&listener);
    if (state->audioRecorder != nullptr)
        state->audioRecorder->removeChangeListener (&listener);
    for (auto* b : { &state->suspendedBroadcaster, &state->tuningBroadcaster, &state->metronomeBroadcaster })
        b->removeChangeListener (&listener);
    if (auto* bridge = state->actionBridge; bridge != nullptr && styleBroadcaster != nullptr)
        (bridge->*styleBroadcaster).removeChangeListener (&listener);
}

juce::String recordingStatusText (const juce::String& playingText)
{
    auto& state = *AppState::getInstance();
    const auto* bridge = state.actionBridge;
    // Recording is tested before playback, so its text wins when both are active.
    if (bridge != nullptr && bridge->isRecording())
    {
        const double seconds = state.audioRecorder != nullptr ? state.audioRecorder->getRecordedLengthSeconds() : 0.0;
        const auto what = bridge->isRecordingTone() ? juce::translate ("Recording Internal Sounds")
                                                    : juce::translate ("Recording from Mic");
        return what + " [" + ActionBridge::durationToString (seconds, false, true) + "]";
    }
    if (state.transportSource != nullptr && state.transportSource->isPlaying())
        return state.config.analyze_playback ? juce::translate ("Analyzing playback") : playingText;
    return {};
}

void showPracticeTime (ActionBridge& bridge, double host, bool withToday, bool pageShowing, juce::Label& timeLabel,
                       juce::Label& streakLabel)
{
    // The time is formatted before the goals are checked, and the streak is read after, so a
    // streak changed by the check shows at once.
    const auto text = practiceTimeText (bridge, host, withToday);
    if (pageShowing)
        bridge.checkUsageGoals();
    setText (timeLabel, text);
    setText (streakLabel, juce::String (bridge.currentStreakDays) + " " + juce::translate ("d"));
}

bool setText (juce::Label& label, const juce::String& text)
{
    if (label.getText() == text)
        return false;
    label.setText (text, juce::dontSendNotification);
    return true;
}

bool setShown (juce::Component& c, bool shown)
{
    // isVisible is the component's own flag, not whether its parents show, so the comparison also
    // holds while the page is hidden.
    if (c.isVisible() == shown)
        return false;
    c.setVisible (shown);
    return true;
}

bool setAlpha (juce::Component& c, float alpha)
{
    // An alpha of 0.5 is stored as 128 / 255 and reads back as about 0.502; comparing the floats
    // directly would report a change on every tick.
    if (juce::roundToInt (c.getAlpha() * 255.0f) == juce::roundToInt (juce::jlimit (0.0f, 1.0f, alpha) * 255.0f))
        return false;
    c.setAlpha (alpha);
    return true;
}

bool setTextColour (juce::Label& label, juce::Colour colour)
{
    // findColour also finds inherited colours: if the look and feel already gives this one, none
    // is set on the label itself.
    if (label.findColour (juce::Label::textColourId) == colour)
        return false;
    label.setColour (juce::Label::textColourId, colour);
    return true;
}
} // namespace TunerReadout
