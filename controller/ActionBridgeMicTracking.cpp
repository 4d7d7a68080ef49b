// Microphone tracking (interval voices that follow the note the player holds) and
// the manual exercise (sustained notes moved by an interval or through a scale).
#include "controller/ActionBridge.h"
#include "engine/AudioTuner.h"
#include "engine/DroneSequencer.h"
#include "engine/Metronome.h"
#include "engine/PatchConfig.h"
#include "model/ScaleManager.h"
#include "state/AppState.h"

#include <cmath>

namespace
{
/** A level in dBFS as a linear peak; levels at or below -90 dB count as silence. */
float gateFromDb (float dB)
{
    return dB > -90.0f ? std::pow (10.0f, dB * 0.05f) : 0.0f;
}

/** A new note must stand this far (dB) above the detector's threshold to be
    followed, a followed one only this far to be held: the gap keeps a note that
    fades slowly from flickering on and off at the threshold. */
constexpr float startGateDb = 1.0f;
constexpr float holdGateDb = 0.5f;

/** A tracked note that changes only counts when the detected pitch lies this
    close (semitones) to it: a slide or a vibrato between two notes does not move
    the voices. */
constexpr float driftLimit = 0.4f;

/** Below this the pitch a note is heard at counts as unchanged. */
constexpr double sameNote = 0.001;

/** A low note held this long (seconds) at or below lowPitchNote makes the
    detectors take longer frames once, so that low instruments are tracked well. */
constexpr double lowPitchSeconds = 0.6;
constexpr double lowPitchNote = 45.0;

/** Positive remainder of a whole division, for steps counted back below zero. */
int wrap (int value, int modulus)
{
    const int r = value % modulus;
    return r < 0 ? r + modulus : r;
}

int floorDiv (int value, int divisor)
{
    return (int)std::floor ((double)value / (double)divisor);
}

/** The descending list of a scale, its ascending one mirrored when the two lists do
    not have the same number of entries. */
std::vector<float> descendingList (const KavoAudio::ScaleInfo& scale)
{
    if (scale.descIntervals.size() == scale.intervals.size())
        return scale.descIntervals;
    auto mirrored = scale;
    mirrored.computeSymmetricDescending();
    return mirrored.descIntervals;
}
} // namespace

//==============================================================================
void ActionBridge::setMicTrackingEnabled (bool on)
{
    if (micTrackingEnabled == on)
        return;
    micTrackingEnabled = on;

    if (on != trackingDetectorAdded)
    {
        trackingDetectorAdded = on;
        adjustTunerForSamplerate();
        if (auto* tracking = AppState::getInstance()->trackingAudioTuner;
            tracking != nullptr && analysisChain != nullptr)
            on ? analysisChain->addCallback (tracking) : analysisChain->removeCallback (tracking);
    }

    if (on)
    {
        startTimer (micTrackingTimerId, micTrackingIntervalMs);
        return;
    }
    stopTimer (micTrackingTimerId);
    trackedNote = 0.0f;
    stopAllNotes();
    // Tracking switched on again starts afresh, sounding the note then held.
    trackingVoicesSounding = false;
    lastTrackedNote = 0.0;
    releaseStartTime = -1.0;
}

void ActionBridge::setListenIntervalEnabled (int index, bool on)
{
    const int i = juce::jlimit (0, 2, index);
    AppState::getInstance()->config.listenIntervalEnabled[(size_t)i] = on;
    if (on)
    {
        // Forgetting the note makes the next step sound the intervals again, the new one with them.
        trackedNote = 0.0f;
        lastTrackedNote = 0.0;
    }
    else
        stopNote (firstListenSlot + i, false);
}

void ActionBridge::stopTrackingVoices (double now)
{
    if (!trackingVoicesSounding)
        return;
    if (listenHold)
    {
        // Held voices ring on for a moment after the input goes.
        if (releaseStartTime < 0.0)
            releaseStartTime = now;
        if (now <= releaseStartTime + listenHoldReleaseSeconds)
            return;
    }
    stopAllNotes();
    trackingVoicesSounding = false;
    releaseStartTime = -1.0;
}

void ActionBridge::micTrackingStep (double now)
{
    if (!micTrackingEnabled)
        return;
    auto& state = *AppState::getInstance();
    auto& config = state.config;
    const auto* detector = state.trackingAudioTuner;

    if (detector == nullptr || !detector->valid)
    {
        stopTrackingVoices (now);
        trackedNote = 0.0f;
        lastTrackedNote = 0.0;
        return;
    }

    const auto pitch = (float)detector->detectedPitch;
    const float level = detector->inputLevel;
    const float threshold = detector->levelThresholdDb;
    const int rounded = juce::roundToInt (pitch);
    const float t = getTransposeOffset();

    if (const auto* main = state.audioTuner; !config.lowPitchAdjust && main != nullptr &&
                                             main->detectedPitch <= lowPitchNote &&
                                             main->getCurrentNoteDuration() > lowPitchSeconds)
    {
        config.lowPitchAdjust = true;
        adjustTunerForSamplerate();
    }

    const float gate = gateFromDb (threshold + (lastTrackedNote > 0.0 ? holdGateDb : startGateDb));
    if (rounded < lowestTrackedNote || rounded > highestTrackedNote || level < gate)
    {
        stopTrackingVoices (now);
        lastTrackedNote = 0.0;
        return;
    }

    trackedNote = (float)rounded - t;
    releaseStartTime = -1.0;
    if (trackingVoicesSounding && (listenHold || std::abs (lastTrackedNote - trackedNote) <= sameNote ||
                                   std::abs (trackedNote - (pitch - t)) >= driftLimit))
        return;

    if (config.listen_key_follow)
    {
        config.key_note = std::fmod ((float)juce::roundToInt (trackedNote) + (float)config.transpose_note, 12.0f);
        sendKeyToDetectors();
        updatedReferenceFreq();
    }

    const double previous = lastTrackedNote;
    lastTrackedNote = trackedNote;
    playListenIntervals (previous);
    config.tone_octave = (int)(trackedNote / 12.0f) - 1;
}

void ActionBridge::playListenIntervals (double previousTracked)
{
    auto& state = *AppState::getInstance();
    const auto& config = state.config;
    const float lowest = state.currentPatch != nullptr ? state.currentPatch->min_pitch : 0.0f;
    const float highest = state.currentPatch != nullptr ? state.currentPatch->max_pitch : 127.0f;

    for (int i = 0; i < 3; ++i)
    {
        if (!config.listenIntervalEnabled[(size_t)i])
            continue;
        const float interval = config.listenInterval[(size_t)i];
        // An interval voice that would now double the played note keeps its pitch.
        if (interval != 0.0f && std::abs (interval + previousTracked - trackedNote) < sameNote)
            continue;

        float note = trackedNote + interval;
        while (note < lowest)
            note += 12.0f;
        while (note > highest)
            note -= 12.0f;
        playNoteWithVelocity (note, 1.0f, firstListenSlot + i, false, numVoiceSlots, false);
        trackingVoicesSounding = true;
    }
}

//==============================================================================
const KavoAudio::ScaleInfo& ActionBridge::getCurrentScale() const
{
    static const KavoAudio::ScaleInfo fallback = KavoAudio::ScaleManager::makeDefaultScale();
    const auto& state = *AppState::getInstance();
    return state.scaleManager != nullptr ? state.scaleManager->getScale (state.currentScaleIndex) : fallback;
}

bool ActionBridge::isExerciseRunning() const
{
    const auto& state = *AppState::getInstance();
    // isMetronomeEnabled() also counts a start the utility source has not taken yet.
    return state.droneSequencer != nullptr && state.droneSequencer->sequenceActive.load() && isMetronomeEnabled();
}

void ActionBridge::manualAECSetActive (bool on)
{
    auto& state = *AppState::getInstance();
    auto& config = state.config;

    if (!on)
    {
        if (playedNotes.empty())
            return;
        setSustained (false);
        stopAllNotes();
        playedNotes.clear();
        manualStepIndex = 0;
        manualStepTotal = 0;
        return;
    }
    if (!playedNotes.empty())
        return;

    sustained = true;
    const float root =
        12.0f * (float)config.tone_octave + 12.0f + std::fmod (config.key_note, 12.0f) - getTransposeOffset();
    auto play = [this] (float note)
    {
        const int slot = playNoteWithVelocity (note, 1.0f, -1, false, numVoiceSlots, false);
        if (slot >= 0)
            playedNotes.push_back ({ slot, note });
    };
    play (root);

    const auto& steps = getCurrentScale().intervals;
    if (config.auto_chord_mode && steps.size() >= 3 && steps.size() <= 5)
        for (size_t i = 1; i + 1 < steps.size(); ++i)
            play (root + steps[i] * 0.01f);

    manualStepIndex = 0;
    manualStepTotal = 0;
    manualStartKey = (int)config.key_note;
    if (config.tone_transpose_with_scale)
        updateManualAecIntervalForNextScaleStep();
}

void ActionBridge::updateManualAecIntervalForNextScaleStep (int)
{
    const auto& scale = getCurrentScale();
    const int m = (int)scale.intervals.size() - 1;
    if (m <= 0)
        return;
    manualStepIndex = wrap (manualStepIndex, m);

    float from = 0.0f, to = 0.0f;
    if (manualDirection > 0)
    {
        from = scale.intervals[(size_t)manualStepIndex];
        to = scale.intervals[(size_t)manualStepIndex + 1];
    }
    else
    {
        const auto descending = descendingList (scale);
        const int j = wrap (m - manualStepIndex, m);
        from = descending[(size_t)j];
        to = descending[(size_t)j + 1];
    }
    AppState::getInstance()->config.tone_transpose_interval = std::abs (juce::roundToInt ((to - from) * 0.01f));
}

void ActionBridge::resoundPlayedNote (PlayedNoteInfo& played, float note)
{
    // The exercise moves its own sustained notes: a note landing on the pitch of
    // another of them is not a player pressing a sustained key again, which would
    // silence both.
    const juce::ScopedValueSetter<bool> notSustained (sustained, false);
    played.slot = playNoteWithVelocity (note, 1.0f, played.slot, false, numVoiceSlots, false);
    played.note = note;
}

void ActionBridge::doManualAecTransposeWithDirection (int direction)
{
    auto& state = *AppState::getInstance();
    auto& config = state.config;
    const auto& scale = getCurrentScale();
    const int m = (int)scale.intervals.size() - 1;
    const bool chordMode = config.auto_chord_mode && scale.intervals.size() < 6;
    const bool chordStep = chordMode && config.tone_transpose_key && config.tone_transpose_with_scale;
    const bool exerciseRunning = isExerciseRunning();

    if (config.tone_transpose_with_scale)
    {
        if ((direction > 0 && manualDirection < 0) || (direction < 0 && manualDirection > 0))
        {
            manualDirection = direction > 0 ? 1 : -1;
            updateManualAecIntervalForNextScaleStep();
        }
    }

    if (!config.tone_transpose_with_scale || chordStep)
    {
        const int h = chordStep ? 1 : config.tone_transpose_interval;
        if (config.tone_transpose_key && !exerciseRunning)
        {
            if (direction >= 0)
                config.key_note = std::fmod (config.key_note + (float)h, 12.0f);
            else
            {
                config.key_note -= (float)h;
                if (config.key_note < 0.0f)
                    config.key_note = std::fmod (config.key_note + 24.0f, 12.0f);
            }
            sendKeyToDetectors();
            updatedReferenceFreq();
        }

        // The notes move the way the key moved.
        const float step = direction >= 0 ? (float)h : -(float)h;
        if (config.manual_transpose_drones)
            retriggerActiveNotes (step);
        else
            for (const auto& played : playedNotes)
                retriggerNote (played.slot, step, true);
        return;
    }

    if (m <= 0)
        return;
    manualStepTotal += manualDirection;
    manualStepIndex = wrap (manualStepIndex + manualDirection, m);

    const auto descending = descendingList (scale);
    const float key = std::fmod ((float)manualStartKey, 12.0f);
    const float t = getTransposeOffset();
    const int count = std::min ((int)playedNotes.size(), chordMode ? m : 1);
    int interval = 0;
    for (int i = 0; i < count; ++i)
    {
        const int octave = floorDiv (manualStepTotal + i, m);
        const int degree = (manualStepIndex + i) % m;
        const float base = key + 12.0f * (float)(config.tone_octave + octave);
        float note = manualDirection > 0 ? base + 12.0f + scale.intervals[(size_t)degree] * 0.01f
                                         : base + 24.0f - descending[(size_t)(m - degree)] * 0.01f;
        note -= t;

        auto& played = playedNotes[(size_t)i];
        if (i == 0)
        {
            interval = juce::roundToInt (note - played.note);
            config.tone_transpose_interval = interval;
            if (config.tone_transpose_key && !chordMode && !exerciseRunning)
                config.key_note = std::fmod (config.key_note + (float)interval + 96.0f, 12.0f);
        }
        resoundPlayedNote (played, note);
    }

    if (config.manual_transpose_drones && interval != 0)
        for (int s = 0; s < numVoiceSlots; ++s)
            if (std::none_of (playedNotes.begin(), playedNotes.end(),
                              [s] (const PlayedNoteInfo& p) { return p.slot == s; }))
                retriggerNote (s, (float)interval, true);
}
