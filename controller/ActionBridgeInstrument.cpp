// Instrument, tuning and reverb settings of the synthesiser and the pitch detectors.
#include "controller/ActionBridge.h"
#include "engine/AudioTuner.h"
#include "engine/PatchConfig.h"
#include "engine/PatchConfigManager.h"
#include "engine/SampleSet.h"
#include "engine/SampleSetInfo.h"
#include "engine/SampleSetManager.h"
#include "engine/SynthEngine.h"
#include "state/AppState.h"

#include <cmath>

namespace
{
/** Levels at or below this (dB) are silence. */
constexpr float silentLevelDb = -100.0f;

/** The string tuner plays open strings at their own pitch: no automatic transposition. */
constexpr int stringTunerPlayType = 1;

/** The detector's code for the track its statistics follow: voices the slow one,
    wind instruments the normal one, strings the fast one. */
int familyCodeFor (int family)
{
    switch (family)
    {
    case MVConfig::strings:
        return 2;
    case MVConfig::voice:
        return 0;
    default:
        return 1;
    }
}

/** The key as the detectors take it: a pitch class 0 to below 12. */
float keyPitchClass (float key)
{
    // std::fmod keeps the sign of its first argument, so a negative key needs one more octave: -3
    // gives -3 and then 9, while 69 gives 9 directly.
    const float k = std::fmod (key, 12.0f);
    return k < 0.0f ? k + 12.0f : k;
}

/** The skill parameters and in-tune bounds of a family at a level. */
void applySkill (KavoAudio::AudioTuner& detector, const MVConfig& config, int family, int level)
{
    // The level is also an index into every skill table, so it is clamped first; a level past
    // either end uses the nearest one that exists.
    const int k = juce::jlimit (0, MVConfig::numSkillLevels - 1, level);
    for (size_t i = 0; i < config.skillTables.size(); ++i)
        detector.skillParameters[i] = config.skillTables[i][(size_t)k];
    // The thresholds come in cents and the detector takes hundredths of them: 25 cents becomes
    // 0.25.
    const auto thresholds = config.getTunerThresholds (family, k);
    detector.inTuneLowerBound = thresholds.inTuneCents * 0.01f;
    detector.inTuneUpperBound = thresholds.nearCents * 0.01f;
}

/** Sets the damping average of one family. */
void applyDamping (KavoAudio::AudioTuner& detector, const MVConfig& config, int family, int choice)
{
    // The caller chooses the family, and only that family's average changes. Whatever is neither
    // voice nor strings is written to the wind field.
    const float average = config.getDampingAverage (family, choice);
    if (family == MVConfig::voice)
        detector.voiceDamping = average;
    else if (family == MVConfig::strings)
        detector.stringsDamping = average;
    else
        detector.windDamping = average;
}

/** The detectors that exist. */
std::vector<KavoAudio::AudioTuner*> pitchDetectors (const AppState& state)
{
    // Absent detectors are left out here, so callers can loop over the result without testing for
    // null. It may be empty.
    std::vector<KavoAudio::AudioTuner*> detectors;
    for (auto* d : { state.audioTuner, state.trackingAudioTuner })
        if (d != nullptr)
            detectors.push_back (d);
    return detectors;
}
} // namespace

//==============================================================================
void ActionBridge::loadInstrument (const juce::String& patchName, int)
{
    auto& state = *AppState::getInstance();
    auto& config = state.config;
    const auto* catalogue = state.patchConfigManager;

    juce::String name = patchName;
    // Set only where the current patch has really been replaced; it decides at the end whether the
    // window is refreshed.
    bool patchChosen = false;
    bool setNameKnown = false; // name names a sample set (of the user's own patch)

    if (name.isEmpty())
    {
        // The fallback name for the catalogue search below. It stays in force when the user's own
        // patch cannot be loaded or names no sample set. That patch is read into a local object
        // first, so a failed load leaves the current patch as it was.
        name = defaultPatchName;
        KavoAudio::PatchConfig ownPatch;
        if (catalogue != nullptr && state.currentPatch != nullptr &&
            catalogue->loadPatchFile (
                ownPatch, juce::File (juce::String (catalogue->userFolder))
                              .getChildFile (ConfigFileStore::getFileName (ConfigFileStore::FileId::defaultPatch))
                              .getFullPathName()
                              .toStdString()))
        {
            *state.currentPatch = ownPatch;
            patchChosen = true;
            if (!ownPatch.sampleset_name.empty())
            {
                // From here the name means a sample set and no longer a patch, so the flag makes
                // the catalogue search be skipped.
                name = juce::String (ownPatch.sampleset_name);
                setNameKnown = true;
            }
        }
    }

    if (!setNameKnown)
    {
        // Without a match the name is left alone and no descriptor is looked up, but the
        // synthesiser is still asked to load that name further down.
        const auto found = catalogue != nullptr ? catalogue->findPatch (name.toStdString()) : nullptr;
        if (found != nullptr && state.currentPatch != nullptr)
        {
            // Both values must be read before the assignment below overwrites the whole patch.
            const int previousRoot = state.currentPatch->root_note;
            const int previousScale = state.currentPatch->scale_id;
            *state.currentPatch = *found;
            if (state.prefs.keep_current_scale)
            {
                // The new root keeps the old root's pitch class, at the octave nearest
                // the patch's own root.
                int e = (previousRoot - found->root_note) % 12;
                // The remainder lies between -11 and 11 and is folded to the shorter way round. An
                // old root of 69 and a patch root of 48 differ by 21, which leaves 9 and folds to
                // -3, so the new root is 45, again pitch class 9.
                if (e > 6)
                    e -= 12;
                else if (e < -6)
                    e += 12;
                state.currentPatch->root_note = found->root_note + e;
                state.currentPatch->scale_id = previousScale;
            }
            name = juce::String (found->sampleset_name);
            setNameKnown = true;
            patchChosen = true;
            if (config.auto_transpose && config.tone_play_type != stringTunerPlayType)
                config.transpose_note = (int)found->transpose;
        }
    }

    // If the manager does not know the set, the descriptor and the loaded samples of the previous
    // instrument stay in place.
    if (setNameKnown && state.sampleSetManager != nullptr)
        if (const auto descriptor = state.sampleSetManager->findSampleSet (name.toStdString()))
        {
            // The descriptor is copied into the existing object, so the pointer held in the state
            // does not change.
            if (state.currentSampleSetInfo != nullptr)
                *state.currentSampleSetInfo = *descriptor;
            if (state.sampleSet != nullptr)
                state.sampleSet->load (*descriptor, false, nullptr);
        }

    if (auto* synth = state.synthEngine)
    {
        // By now this is the newly chosen patch; if none was found, the times of the previous one
        // are sent again.
        if (const auto* patch = state.currentPatch)
        {
            synth->setAttackTime (patch->attack_time);
            synth->setReleaseTime (patch->release_time);
        }
        synth->loadInstrument (name.toStdString(), true, false);
        sendReverbParams();
    }

    // Level and pan belong to the settings, not to the patch, and are sent again after the load so
    // that they carry over to the new instrument.
    setInstrumentVolumeDb (state.instrumentLevelDb);
    setInstrumentPan (config.instrument_pan);

    if (patchChosen)
        if (auto* services = state.mainComponentServices)
        {
            // Hidden again when the synthesiser reports the load.
            services->setActivitySpinnerActive (true);
            services->updateStuff (false);
        }
}

void ActionBridge::setInstrumentVolumeDb (float dB)
{
    auto* synth = AppState::getInstance()->synthEngine;
    if (synth == nullptr)
        return;
    // Decibels to amplitude: 0 dB gives 1 and -20 dB gives 0.1. At the silent level the gain is
    // exactly 0 instead of a tiny remainder, and a NaN level fails the comparison and gives 0 as
    // well.
    const float gain = dB > silentLevelDb ? std::pow (10.0f, dB * 0.05f) : 0.0f;
    if (gain != synth->getGain())
        synth->setTargetGain (gain);
}

void ActionBridge::setInstrumentPan (float pan)
{
    auto& state = *AppState::getInstance();
    // Stored even without a synthesiser, so that the next loadInstrument can send it.
    state.config.instrument_pan = pan;
    // Controller 10 is the MIDI pan. A pan of 0.5 gives the centre value 64; 1.0 would give 128
    // and is limited to 127.
    if (state.synthEngine != nullptr)
        sendMidiMessageAllChannels (
            juce::MidiMessage::controllerEvent (1, 10, juce::jlimit (0, 127, juce::roundToInt (pan * 128.0f))));
}

//==============================================================================
void ActionBridge::updatedReferenceFreq()
{
    auto& state = *AppState::getInstance();
    const auto& config = state.config;

    // Locked to the A reference, the temperament is shifted as a whole so that its
    // A4 sounds exactly at the reference instead of a few cents off it.
    double factor = 1.0;
    if (config.lock_temperament_to_aref && config.use_custom_temperament && state.tuningManager != nullptr)
    {
        // If the temperament puts A4 at 68.9, the factor is 2^(0.1/12), about 1.0058. A reference
        // of 440 Hz is then sent as about 442.55 Hz, and the tempered A4 lands on 440 again.
        const double a = state.tuningManager->applyTemperament (69.0f, config.key_note);
        factor = std::pow (2.0, -(a - 69.0) / 12.0);
    }
    // Written on every call, also as 1.0, so that switching the lock or the temperament off
    // removes an earlier shift.
    state.referencePitchFactor = factor;

    const double reference = config.reference_freq * factor;
    for (auto* detector : pitchDetectors (state))
        detector->referenceFrequency = reference;
    if (auto* synth = state.synthEngine)
        synth->setReferenceFrequency (reference);
}

void ActionBridge::setUseCustomTemperament (bool on)
{
    auto& state = *AppState::getInstance();
    state.config.use_custom_temperament = on;
    // The detectors get the new flag first. The reference follows because its factor depends on
    // the same flag, and the sounding notes are retriggered last, once the synthesiser has the new
    // reference.
    sendKeyToDetectors();
    updatedReferenceFreq();
    state.tuningBroadcaster.sendChangeMessage();
    retriggerActiveNotes (0.0f);
}

void ActionBridge::setAReferenceHz (double hz)
{
    // Zero, negative, infinite and NaN values are dropped before anything changes, so the last
    // good reference stays in use.
    if (!std::isfinite (hz) || hz <= 0.0)
        return;
    auto& state = *AppState::getInstance();
    state.config.reference_freq = hz;
    updatedReferenceFreq();
    state.tuningBroadcaster.sendChangeMessage();
    retriggerActiveNotes (0.0f);
}

void ActionBridge::sendKeyToDetectors()
{
    const auto& state = *AppState::getInstance();
    for (auto* detector : pitchDetectors (state))
    {
        detector->useCustomTemperament = state.config.use_custom_temperament;
        detector->temperamentKey = keyPitchClass (state.config.key_note);
    }
}

void ActionBridge::sendReverbParams()
{
    const auto& state = *AppState::getInstance();
    auto* synth = state.synthEngine;
    if (synth == nullptr)
        return;
    const auto& reverb = state.config.reverbParams;
    juce::Reverb::Parameters parameters;
    parameters.roomSize = reverb.room_size;
    parameters.damping = reverb.damping;
    // The send is halved to match the fixed dry level: a send of 1.0 gives equal wet and dry
    // levels of 0.5.
    parameters.wetLevel = state.config.reverb_send * 0.5f;
    parameters.dryLevel = 0.5f;
    parameters.width = reverb.width;
    parameters.freezeMode = 0.0f;
    // The parameters go out even while the reverb is off, and before it is enabled, so it starts
    // with the current values.
    synth->setReverbParameters (parameters);
    synth->setReverbEnabled (reverb.active);
}

void ActionBridge::setMidiBendRange (float semitones)
{
    auto& state = *AppState::getInstance();
    state.pitchBendRange = semitones;
    // The preference holds whole semitones: a range of 2.5 is kept here as 2, while the state and
    // the synthesiser get 2.5.
    state.prefs.midi_bendrange = (int)semitones;
    if (auto* synth = state.synthEngine)
        synth->setMidiBendRange (semitones);
}

float ActionBridge::reverseTranspose (float note) const
{
    return note - getTransposeOffset();
}

//==============================================================================
void ActionBridge::initTunerSettings (KavoAudio::AudioTuner* detector)
{
    if (detector == nullptr)
        return;
    auto& state = *AppState::getInstance();
    const auto& config = state.config;

    detector->referenceFrequency = config.reference_freq;
    detector->upperFrequency = tunerUpperFrequency;
    // Bins above the upper frequency would only carry noise into the spectrum.
    int frame = detector->analysisSize;
    // A detector without an analysis size yet gets an estimate from its requested frame, limited
    // and rounded up to a power of two: 3000 gives 4096.
    if (frame <= 0)
        frame = (int)juce::nextPowerOfTwo (juce::jlimit (256, 8192, (int)detector->requestedFrame));
    const double sampleRate = detector->sampleRate;
    // The upper frequency divided by the width of one bin, rounded down to a multiple of four: 373
    // bins become 372. With no sample rate known yet, half the frame is used, which is also the
    // upper limit applied below.
    const int binsBelowTop = sampleRate > 0.0 ? (int)(tunerUpperFrequency / (sampleRate / frame)) / 4 * 4 : frame / 2;
    detector->spectrumBins = std::min (frame / 2, binsBelowTop);

    for (size_t i = 0; i < config.tunerIntParameters.size(); ++i)
        detector->tuningParameters[i] = config.tunerIntParameters[i];

    const int family = juce::jlimit (0, MVConfig::numFamilies - 1, config.damp_mode);
    detector->instrumentFamily = family;
    detector->familyCode = familyCodeFor (family);

    // Each family has its own damping field, so all are filled. The skill parameters exist once
    // per detector and are therefore set for the selected family alone.
    for (int f = 0; f < MVConfig::numFamilies; ++f)
        applyDamping (*detector, config, f, config.getDampingChoice (f));
    applySkill (*detector, config, family, config.getSkillLevel (family));

    detector->useCustomTemperament = config.use_custom_temperament;
    detector->temperamentKey = keyPitchClass (config.key_note);
    detector->tuningManager = state.tuningManager;

    // Only the main detector takes its statistics reset time from the settings; the tracking one
    // keeps its own.
    if (detector == state.audioTuner)
        detector->statsResetTime = (float)(config.pitch_stats_fast_reset ? config.pitch_stats_fast_reset_time
                                                                         : config.pitch_stats_slow_reset_time);
}

void ActionBridge::updateSettingsForDamp (int family, int dampIndex, int skillIndex)
{
    auto& state = *AppState::getInstance();
    auto* detector = state.audioTuner;
    if (detector == nullptr)
        return;
    const auto& config = state.config;
    const bool known = family >= 0 && family < MVConfig::numFamilies;
    // An unknown family is treated as wind for the skill values and the family code, but the
    // damping index is then ignored and the wind damping keeps its value.
    const int f = known ? family : (int)MVConfig::wind;

    applySkill (*detector, config, f, skillIndex);
    detector->instrumentFamily = f;
    detector->familyCode = familyCodeFor (f);
    if (known)
        applyDamping (*detector, config, f, dampIndex);
}
