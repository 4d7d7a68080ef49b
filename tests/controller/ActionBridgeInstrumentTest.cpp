// The instrument, tuning and reverb settings as the synthesiser and the pitch
// detectors receive them.
#include "controller/VoiceTestSupport.h"
#include "engine/AudioTuner.h"
#include "engine/PatchConfig.h"
#include "engine/PatchConfigManager.h"
#include "model/TuningManager.h"

#include <cmath>

using namespace mvtest;

namespace
{
/** A controller with a synthesiser and both pitch detectors (analysed by the test,
    not by threads of their own). */
class InstrumentTest : public VoiceTest
{
protected:
    void SetUp() override
    {
        VoiceTest::SetUp();
        state().audioTuner = new KavoAudio::AudioTuner (KavoAudio::AudioTuner::AnalysisThread::caller);
        state().trackingAudioTuner = new KavoAudio::AudioTuner (KavoAudio::AudioTuner::AnalysisThread::caller);
        // The base set-up may already have touched the recorded services, so both records are
        // reset and a test sees only what its own calls caused.
        services->spinnerActive = false;
        services->updates.clear();
    }

    /** A patch in the catalogue, as its rescan files it. */
    void addPatch (const std::string& name, int rootNote, int scaleId, float transpose = 0.0f)
    {
        auto patch = std::make_shared<KavoAudio::PatchConfig> (name);
        patch->sampleset_name = name + " Samples";
        patch->root_note = rootNote;
        patch->scale_id = scaleId;
        patch->transpose = transpose;
        patch->attack_time = 0.02f;
        state().patchConfigManager->patchesByName[name] = patch;
    }

    KavoAudio::PatchConfig& currentPatch() { return *state().currentPatch; }
};
} // namespace

TEST_F (InstrumentTest, ReferenceFactorLocksTheTemperedA)
{
    auto& s = state();
    KavoAudio::PitchTemperament::Offsets offsets{};
    offsets[9] = 0.02f; // A two cents high over the key of C
    s.tuningManager->userTemperaments.push_back (
        std::make_unique<KavoAudio::PitchTemperament> ("High A", "HA", offsets));
    s.tuningManager->setTemperament ("High A");
    s.config.key_note = 0.0f;
    s.config.reference_freq = 442.0;

    struct Case
    {
        bool locked, custom;
        double expectedFactor;
    };
    // Only with both flags set is the reference lowered: A lies 0.02 semitones high, so the factor
    // is 2^(-0.02 / 12), about 0.998845, and 442 Hz becomes about 441.49 Hz, from which the raised
    // A comes out at 442 Hz again. The later cases also show that this factor is taken back to 1.
    const Case cases[] = {
        { true, true, std::pow (2.0, -0.02 / 12.0) }, { true, false, 1.0 }, { false, true, 1.0 }, { false, false, 1.0 }
    };
    for (const auto& c : cases)
    {
        s.config.lock_temperament_to_aref = c.locked;
        s.config.use_custom_temperament = c.custom;
        bridge->updatedReferenceFreq();
        EXPECT_NEAR (s.referencePitchFactor, c.expectedFactor, 1.0e-6) << c.locked << c.custom;
        for (const auto* detector : { s.audioTuner, s.trackingAudioTuner })
            EXPECT_NEAR (detector->referenceFrequency.get(), 442.0 * c.expectedFactor, 1.0e-4);
        EXPECT_NEAR (synth->getReferenceFrequency(), 442.0 * c.expectedFactor, 1.0e-4);
    }

    // The A reference set by the user re-tunes everything; nonsense is refused.
    s.config.lock_temperament_to_aref = false;
    bridge->setAReferenceHz (415.0);
    EXPECT_DOUBLE_EQ (synth->getReferenceFrequency(), 415.0);
    // NaN compares false with every number, so a check for values at or below zero alone would let
    // it through. After a refusal the stored 415 Hz must still stand.
    for (const double bad : { 0.0, -440.0, std::nan ("") })
    {
        bridge->setAReferenceHz (bad);
        EXPECT_DOUBLE_EQ (s.config.reference_freq, 415.0);
    }
}

TEST_F (InstrumentTest, CustomTemperamentReachesDetectorsAndResoundsVoices)
{
    auto& s = state();
    useSkewedTemperament (s);
    s.config.use_custom_temperament = false;
    s.config.key_note = 62.0f;
    // The voice has to sound before the switch is thrown, since the messages expected below are
    // those of restarting a sounding note.
    play (60.0f);
    clearSent();

    bridge->setUseCustomTemperament (true);
    for (const auto* detector : { s.audioTuner, s.trackingAudioTuner })
    {
        EXPECT_TRUE (detector->useCustomTemperament.get());
        EXPECT_FLOAT_EQ (detector->temperamentKey.get(), 2.0f) << "the key's pitch class";
    }
    // C over the key of D is moved by +0.3: 0.3 of the 12-semitone bend range.
    EXPECT_EQ (sent(), (std::vector<std::string>{ "off 1 60", "bend 1 8397", "on 1 60 127" }));
    EXPECT_NEAR (bridge->voiceSlots[0].fraction, 0.3f, 1.0e-5f);
}

TEST_F (InstrumentTest, ReverseTransposeInFixedAndMovableNotations)
{
    struct Case
    {
        int notation, transpose;
        float key, note, expected;
    };
    // The first two notations subtract the transposition: 60 - 2 = 58 and 60 + 3 = 63. The movable
    // ones subtract the key's pitch class, folded to at most six semitones either way: 62 becomes
    // 2 and gives 58, 6 stays 6 and gives 54, while 6.5 folds to -5.5, loses its half and gives 60
    // + 5 = 65.
    const Case cases[] = {
        { kNotationEnglish, 2, 60.0f, 60.0f, 58.0f },       { kNotationFixedDo, -3, 60.0f, 60.0f, 63.0f },
        { kNotationMoveableDo, 2, 9.0f, 60.0f, 63.0f }, // A folds to -3; the transposition does not count
        { kNotationMoveableDoAsc, 0, 62.0f, 60.0f, 58.0f }, { kNotationMoveableDoDesc, 0, 6.0f, 60.0f, 54.0f },
        { kNotationMoveableDo, 0, 6.5f, 60.0f, 65.0f }, // above the tritone, down; whole semitones only
    };
    for (const auto& c : cases)
    {
        auto& config = state().config;
        config.notation_type = c.notation;
        config.transpose_note = c.transpose;
        config.key_note = c.key;
        EXPECT_FLOAT_EQ (bridge->reverseTranspose (c.note), c.expected) << c.notation << " key " << c.key;
    }
}

TEST_F (InstrumentTest, MissingPatchesFallBackWithoutTheSpinner)
{
    currentPatch().name = "Current";
    currentPatch().attack_time = 0.04f;
    bridge->loadInstrument ("", 0);
    EXPECT_EQ (currentPatch().name, "Current") << "neither a file of the user's nor the default patch exists";
    EXPECT_FALSE (services->spinnerActive);
    EXPECT_TRUE (services->updates.empty());
    // Although no patch was found, the settings of the one in use are still passed to the
    // synthesiser.
    EXPECT_FLOAT_EQ (synth->getAttackTime(), 0.04f);
    EXPECT_EQ (sentOfKind ("cc").size(), 16u) << "the pan still goes to every channel";

    // The default patch, once the catalogue has it.
    addPatch (ActionBridge::defaultPatchName, 60, 0);
    bridge->loadInstrument ("", 0);
    EXPECT_EQ (currentPatch().name, ActionBridge::defaultPatchName);
    EXPECT_TRUE (services->spinnerActive);
    // The record is not cleared between the loads, so this single entry also shows that the failed
    // load before asked for no update.
    EXPECT_EQ (services->updates, std::vector<bool>{ false });

    // The user's own patch comes first.
    KavoAudio::PatchConfig own ("Mine");
    own.sampleset_name = "My Samples";
    own.release_time = 0.7f;
    // The catalogue still holds the default patch, so the file's name winning below proves the
    // order of preference. The file appears only after two loads, so it has to be looked for again
    // at this one.
    ASSERT_TRUE (own.writeToFile (dataFile (FileId::defaultPatch).getFullPathName().toStdString()));
    bridge->loadInstrument ("", 0);
    EXPECT_EQ (currentPatch().name, "Mine");
    EXPECT_FLOAT_EQ (synth->getReleaseTime(), 0.7f);
}

TEST_F (InstrumentTest, KeepingTheScaleKeepsTheRootsPitchClass)
{
    auto& s = state();
    addPatch ("Low", 55, 3, -2.6f);
    addPatch ("High", 68, 4);
    s.prefs.keep_current_scale = true;

    struct Case
    {
        const char* patch;
        int previousRoot, expectedRoot;
    };
    // The old root's pitch class is kept and moved to the octave nearest the new patch's root. For
    // 62 and a root of 55, 50 is 5 away and 62 is 7 away, so 50 is expected; for a root of 68, 62
    // and 74 are both 6 away and the lower one is expected.
    const Case cases[] = { { "Low", 62, 50 }, { "High", 62, 62 }, { "Low", 55, 55 } };
    for (const auto& c : cases)
    {
        // A load changes the current patch, so both values are set again for each case. Scale 9
        // belongs to neither patch, so finding it afterwards means it was carried over.
        currentPatch().root_note = c.previousRoot;
        currentPatch().scale_id = 9;
        bridge->loadInstrument (c.patch, 0);
        EXPECT_EQ (currentPatch().name, c.patch);
        EXPECT_EQ (currentPatch().root_note, c.expectedRoot) << c.previousRoot << " to " << c.patch;
        EXPECT_EQ (currentPatch().scale_id, 9);
    }

    s.prefs.keep_current_scale = false;
    bridge->loadInstrument ("Low", 0);
    EXPECT_EQ (currentPatch().root_note, 55);
    EXPECT_EQ (currentPatch().scale_id, 3);

    // The instrument's own transposition, unless the string tuner plays open strings.
    s.config.auto_transpose = true;
    s.config.tone_play_type = 1;
    s.config.transpose_note = 0;
    bridge->loadInstrument ("Low", 0);
    EXPECT_EQ (s.config.transpose_note, 0);
    s.config.tone_play_type = 2;
    bridge->loadInstrument ("Low", 0);
    // The fraction is cut off towards zero: -2.6 gives -2, where rounding would give -3.
    EXPECT_EQ (s.config.transpose_note, -2);
}

TEST_F (InstrumentTest, LevelPanReverbAndBendRange)
{
    auto& s = state();
    // At -100 dB the formula would still give 0.00001, but the gain must be exactly zero. At -6 dB
    // it is 10^(-6 / 20) = 0.501187.
    bridge->setInstrumentVolumeDb (-100.0f);
    EXPECT_EQ (synth->getTargetGain(), 0.0f);
    bridge->setInstrumentVolumeDb (-6.0f);
    EXPECT_NEAR (synth->getTargetGain(), 0.501187f, 1.0e-5f);

    // The pan range 0 to 1 maps to controller values 0 to 127 with rounding, so the centre, 0.5 *
    // 127 = 63.5, becomes 64.
    for (const auto& [pan, value] : { std::pair{ 1.0f, 127 }, std::pair{ 0.5f, 64 }, std::pair{ 0.0f, 0 } })
    {
        bridge->setInstrumentPan (pan);
        EXPECT_FLOAT_EQ (s.config.instrument_pan, pan);
        std::vector<std::string> expected;
        for (int channel = 1; channel <= 16; ++channel)
            expected.push_back ("cc " + std::to_string (channel) + " 10 " + std::to_string (value));
        EXPECT_EQ (sent(), expected);
    }

    // The send of 0.4 arrives as a wet level of 0.2 beside a dry level of 0.5, and all parameters
    // are delivered even though the reverb is switched off.
    s.config.reverb_send = 0.4f;
    s.config.reverbParams.room_size = 0.7f;
    s.config.reverbParams.damping = 0.2f;
    s.config.reverbParams.width = 0.9f;
    s.config.reverbParams.active = false;
    bridge->sendReverbParams();
    const auto reverb = synth->getReverbParameters();
    EXPECT_FLOAT_EQ (reverb.roomSize, 0.7f);
    EXPECT_FLOAT_EQ (reverb.damping, 0.2f);
    EXPECT_FLOAT_EQ (reverb.wetLevel, 0.2f);
    EXPECT_FLOAT_EQ (reverb.dryLevel, 0.5f);
    EXPECT_FLOAT_EQ (reverb.width, 0.9f);
    EXPECT_FALSE (synth->isReverbEnabled());

    // The state and the synthesiser keep the fraction, while the preference is a whole number and
    // drops it: 7.5 is stored as 7.
    bridge->setMidiBendRange (7.5f);
    EXPECT_FLOAT_EQ (s.pitchBendRange, 7.5f);
    EXPECT_EQ (s.prefs.midi_bendrange, 7);
    EXPECT_FLOAT_EQ (synth->getMidiBendRange(), 7.5f);
}

TEST_F (InstrumentTest, TunerSettingsFollowTheFamily)
{
    auto& s = state();
    auto& config = s.config;
    auto& main = *s.audioTuner;
    // The family picks the row of the tables: wind 0, strings 1, voice 2. The detector's family
    // code has a numbering of its own, in which voice is 0, wind 1 and strings 2, so the two must
    // not be interchanged.
    config.damp_mode = MVConfig::strings;
    config.string_damp_mode = 2;
    config.voice_damp_mode = 0;
    config.wind_damp_mode = 1;
    config.skill_mode_string = 3;
    config.pitch_stats_fast_reset = true;
    config.pitch_stats_fast_reset_time = 0.4;
    config.use_custom_temperament = true;
    config.key_note = 67.0f;

    bridge->initTunerSettings (&main);
    EXPECT_FLOAT_EQ (main.upperFrequency.get(), 10000.0f);
    EXPECT_EQ (main.spectrumBins.get(), 1704) << "10 kHz at 48 kHz over 8192: 1706 bins, to a multiple of 4";
    EXPECT_EQ (main.instrumentFamily.get(), 1);
    EXPECT_EQ (main.familyCode.get(), 2) << "strings follow the fast track";
    // The damping of all three families is filled in, each from its own mode, though strings are
    // the family in use.
    EXPECT_FLOAT_EQ (main.stringsDamping.get(), config.dampingTables[1][2]);
    EXPECT_FLOAT_EQ (main.voiceDamping.get(), config.dampingTables[2][0]);
    EXPECT_FLOAT_EQ (main.windDamping.get(), config.dampingTables[0][1]);
    EXPECT_FLOAT_EQ (main.skillParameters[1].get(), config.skillTables[1][3]);
    // The tables are in cents and the detector takes semitones, hence the factor 0.01. The in-tune
    // range gives the lower bound and the near range the upper one.
    EXPECT_FLOAT_EQ (main.inTuneLowerBound.get(), config.inTuneRangeCents[1][3] * 0.01f);
    EXPECT_FLOAT_EQ (main.inTuneUpperBound.get(), config.nearRangeCents[1][3] * 0.01f);
    EXPECT_EQ (main.tuningParameters[1].get(), config.tunerIntParameters[1]);
    EXPECT_TRUE (main.useCustomTemperament.get());
    EXPECT_FLOAT_EQ (main.temperamentKey.get(), 7.0f);
    EXPECT_EQ (main.tuningManager.get(), s.tuningManager);
    EXPECT_FLOAT_EQ (main.statsResetTime.get(), 0.4f);

    // One family again, as a page shows it; an unknown family takes the wind tables.
    struct Case
    {
        int family, expectedCode;
    };
    for (const auto& c : { Case{ MVConfig::voice, 0 }, Case{ MVConfig::wind, 1 }, Case{ 7, 1 } })
    {
        // Minus one marks a damping as untouched, so the checks below can tell which one the call
        // wrote.
        main.voiceDamping = -1.0f;
        main.windDamping = -1.0f;
        bridge->updateSettingsForDamp (c.family, 0, 2);
        const int tables = c.family == MVConfig::voice ? MVConfig::voice : MVConfig::wind;
        EXPECT_EQ (main.familyCode.get(), c.expectedCode) << c.family;
        EXPECT_FLOAT_EQ (main.inTuneLowerBound.get(), config.inTuneRangeCents[(size_t)tables][2] * 0.01f);
        EXPECT_FLOAT_EQ (main.skillParameters[0].get(), config.skillTables[0][2]);
        // An unknown family such as 7 borrows the wind row for its bounds, yet neither the voice
        // nor the wind damping may be written for it.
        const bool dampingSet = c.family != 7;
        EXPECT_EQ (main.voiceDamping.get() != -1.0f, dampingSet && c.family == MVConfig::voice);
        EXPECT_EQ (main.windDamping.get() != -1.0f, dampingSet && c.family == MVConfig::wind);
    }
}
