/*
 * Checks the sound sets and patches shipped with the program as a user would have them: unpacked
 * to a folder, scanned into a catalogue and loaded through the same classes. The fixture does the
 * unpacking and scanning once, and all tests share the resulting managers. Tests get names from
 * category, turn them into sample data with load, and compare that with the patch of the same name
 * or with pitch theory. Most loops run over the catalogue, so newly added instruments are covered
 * without a change here.
 */
#include "support/FactorySounds.h"

#include "PitchAnalysis.h"
#include "engine/ESFAudioFormat.h"
#include "engine/PatchConfigManager.h"
#include "engine/SampleSet.h"
#include "engine/SampleSetManager.h"
#include "model/StringTuningReader.h"
#include "model/TuningManager.h"
#include "support/TestEnvironment.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace KavoAudio;

namespace
{
/** The factory sets unpacked into a data folder and catalogued as at start-up. */
class FactorySounds : public ::testing::Test
{
protected:
    // Runs once for the whole suite, since unpacking is too much to repeat per test. The sample
    // sets are scanned before the patches, whose manager is given a pointer to them, and the
    // formats must be registered before the first load.
    static void SetUpTestSuite()
    {
        auto folder = mvtest::unpackFactorySounds();
        ASSERT_NE (folder, juce::File()) << "the build made no factory sound archives";
        sets = new SampleSetManager();
        sets->userFolder = folder.getFullPathName().toStdString();
        sets->rescan();
        patches = new PatchConfigManager();
        patches->userFolder = sets->userFolder;
        patches->sampleSetManager = sets;
        patches->rescan();
        SampleSet::registerFormats (formats, ESFAudioFormat::defaultKey);
    }

    static void TearDownTestSuite()
    {
        // Goes first because it holds a pointer to sets.
        delete patches;
        delete sets;
    }

    // Keeps the order in which the manager lists the names, which the catalogue test compares.
    static std::vector<std::string> category (const std::string& name)
    {
        std::vector<std::string> names;
        sets->getAvailableSampleSetsForCategory (name, names);
        return names;
    }

    // Returns null silently for a name not in the catalogue, but records a failure with the
    // loader's message when a known set does not load. Callers assert on the result before using
    // it.
    static std::shared_ptr<const SampleSetData> load (const std::string& name)
    {
        auto info = sets->findSampleSet (name);
        if (!info.has_value())
            return nullptr;
        std::string error;
        auto data = SampleSet::loadData (*info, formats, &error);
        EXPECT_NE (data, nullptr) << name << ": " << error;
        return data;
    }

    static SampleSetManager* sets;
    static PatchConfigManager* patches;
    static juce::AudioFormatManager formats;
};

SampleSetManager* FactorySounds::sets = nullptr;
PatchConfigManager* FactorySounds::patches = nullptr;
juce::AudioFormatManager FactorySounds::formats;

// Equal temperament from A4: note 69 gives 440 Hz, and note 57, twelve semitones lower, gives 220
// Hz.
double noteFrequency (int note)
{
    return 440.0 * std::pow (2.0, (note - 69) / 12.0);
}

} // namespace

TEST_F (FactorySounds, EveryFactorySetIsCataloguedInItsCategorySorted)
{
    // These three lists are exact, so adding or renaming a click or voice set means changing them.
    // For instruments only a few names are looked up.
    EXPECT_EQ (category ("Metronome"), (std::vector<std::string>{ "Beep", "Clave", "Cowbell", "Default Click",
                                                                  "Digital", "Hi-Hat", "Rim", "Wood Block" }));
    EXPECT_EQ (category ("MetronomeCount"), (std::vector<std::string>{ "Female" }));
    EXPECT_EQ (category ("MetronomeWords"), (std::vector<std::string>{ "WordsFemale" }));

    auto instruments = category ("Instrument");
    // Has to hold for the lookups below to mean anything, as binary_search works only on sorted
    // names.
    EXPECT_TRUE (std::is_sorted (instruments.begin(), instruments.end()));
    for (auto* name : { "Clarinet Full Range", "Grand Piano", "String Ensemble", "Trumpet", "Pure Tone", "Violin",
                        "Acoustic Guitar" })
        EXPECT_TRUE (std::binary_search (instruments.begin(), instruments.end(), std::string (name))) << name;
}

TEST_F (FactorySounds, ClickAndVoiceSetsHoldTheirSoundsFromTheFirstFrame)
{
    namespace Keys = MetronomeSoundKeys;
    auto startsAtOnce = [] (const LoadedSample& s)
    {
        // Within the first 5 ms the sound must be under way: no silence lags the beat.
        float peak = 0;
        // At 44100 Hz this looks at the first 220 frames of channel 0, or fewer if the sample is
        // shorter. The 0.005 threshold is about -46 dB of full scale, so faint noise before the
        // sound does not count as a start.
        for (int i = 0; i < (int)(0.005 * s.sampleRate) && i < s.numFrames; ++i)
            peak = std::max (peak, std::abs (s.getChannel (0)[i]));
        return peak > 0.005f;
    };

    for (auto& name : category ("Metronome"))
    {
        SCOPED_TRACE (name);
        auto set = load (name);
        ASSERT_NE (set, nullptr);
        for (int key : { Keys::accent, Keys::normal, Keys::subdivision })
        {
            auto* s = set->findSample (key, 100);
            ASSERT_NE (s, nullptr) << key;
            EXPECT_TRUE (startsAtOnce (*s));
        }
    }

    auto female = load ("Female");
    ASSERT_NE (female, nullptr);
    for (int n = Keys::firstCount; n <= Keys::lastCount; ++n)
    {
        auto* plain = female->findSample (n, 64);
        auto* accented = female->findSample (n, Keys::accentVelocity);
        ASSERT_NE (plain, nullptr) << n;
        ASSERT_NE (accented, nullptr) << n;
        // Compares addresses: the accent has to be a sample of its own, not the plain one found
        // again at a higher velocity.
        EXPECT_NE (plain, accented);
        EXPECT_TRUE (startsAtOnce (*plain)) << n;
    }

    auto words = load ("WordsFemale");
    ASSERT_NE (words, nullptr);
    // The words are keyed by their index in countInWords, starting at 0, so the order of that list
    // and the set's key numbers must stay in step.
    for (int i = 0; i < (int)Keys::countInWords.size(); ++i)
        ASSERT_NE (words->findSample (i, 64), nullptr) << Keys::countInWords[(size_t)i];
}

TEST_F (FactorySounds, PatchesCoverEveryCategoryAndPlayKnownSets)
{
    for (auto* c : PatchConfigManager::categories)
        EXPECT_FALSE (patches->patchesByCategory[c].empty()) << c;

    auto clarinet = patches->findPatch ("Clarinet Full Range");
    ASSERT_NE (clarinet, nullptr);
    EXPECT_EQ (clarinet->category, "Woodwind");
    // Two patches with the same id would share one entry in patchesById and leave it smaller than
    // the list of names.
    EXPECT_EQ (patches->patchesById.size(), patches->patchNames.size()) << "factory patch ids are unique";

    for (auto& [name, patch] : patches->patchesByName)
    {
        SCOPED_TRACE (name);
        auto info = sets->findSampleSet (patch->sampleset_name);
        ASSERT_TRUE (info.has_value());
        EXPECT_EQ (info->category, "Instrument");
        EXPECT_LE (patch->min_pitch, patch->max_pitch);
    }
}

TEST_F (FactorySounds, InstrumentsAreMultisampledOverEveryKey)
{
    for (auto& name : category ("Instrument"))
    {
        SCOPED_TRACE (name);
        auto set = load (name);
        ASSERT_NE (set, nullptr);
        // Relies on each instrument set having a patch of exactly the same name.
        auto patch = patches->findPatch (name);
        ASSERT_NE (patch, nullptr);

        // Every MIDI key must find a sample, even outside the patch's range, but the distance to
        // the root note counts only inside it. A zone rooted at 60 may serve 58 to 62 there; at 63
        // the check fails.
        for (int key = 0; key <= 127; ++key)
        {
            auto* s = set->findSample (key, 100);
            ASSERT_NE (s, nullptr) << "key " << key;
            // Sampled at least every third semitone: no playable note is shifted by more than two.
            if (key >= patch->min_pitch && key <= patch->max_pitch)
            {
                EXPECT_LE (std::abs (s->zone.rootNote - key), 2) << "key " << key;
            }
            if (s->zone.looping)
            {
                // loopEnd is exclusive, one past the last looped frame, so it may equal numFrames.
                EXPECT_LE (s->zone.loopEnd, s->numFrames);
            }
        }
    }
}

TEST_F (FactorySounds, LoopedZonesSoundTheirNoteWithinATenthOfACent)
{
    // A held note plays its zone's loop over and over. What it sounds is the loop's
    // cycles of the fundamental per pass, read from the spectrum of the loop as
    // installed; with the zone's fine tune taken out (as a voice does at the root
    // note) that must be within 0.1 cent of the nominal note.
    for (auto& name : category ("Instrument"))
    {
        auto set = load (name);
        ASSERT_NE (set, nullptr);
        for (auto& s : set->samples)
        {
            if (!s.zone.looping)
                continue;
            SCOPED_TRACE (name + " note " + std::to_string (s.zone.rootNote));
            const int length = (int)(s.zone.loopEnd - s.zone.loopStart);
            const double nominal = noteFrequency (s.zone.rootNote);
            // The number of cycles the loop should hold. For note 69 with no fine tune, 4410
            // frames at 44100 Hz give 440 * 4410 / 44100 = 44.
            const double expected = nominal * std::pow (2.0, s.zone.fineTune / 1200.0) * length / s.sampleRate;
            // Copied from frame 0, not from the loop's start, because the loop points count from
            // the beginning of the sample.
            const std::vector<float> audio (s.getChannel (0), s.getChannel (0) + s.numFrames);
            PitchAnalysis::Loop loop;
            loop.start = (int)s.zone.loopStart;
            loop.end = (int)s.zone.loopEnd;
            const int cycles = PitchAnalysis::spectralCyclesPerLoop (audio, loop, expected);
            // Turns the whole number of cycles back into a frequency. In the example 44 cycles
            // give 440 Hz and an error of 0 cents, while 45 would give 450 Hz, about 39 cents
            // sharp, so a miscount by one cannot pass.
            const double playedAtRoot = cycles * s.sampleRate / length * std::pow (2.0, -s.zone.fineTune / 1200.0);
            EXPECT_NEAR (1200.0 * std::log2 (playedAtRoot / nominal), 0.0, 0.1);
        }
    }
}

TEST_F (FactorySounds, StringTuningsNameFactoryPatchesAndFitTheirRange)
{
    // The string tuner plays each tuning's strings on its instrument patch: every
    // patch named must be a factory one, and every string within its range.
    TuningManager tunings;
    ASSERT_TRUE (StringTuningReader::read (
        mvtest::getBuildAssetsFolder().getChildFile ("StringTunings.json").loadFileAsString(), tunings));
    // Without this and the checks for empty groups and notes below, missing data would skip the
    // loops and the test would pass having checked nothing.
    ASSERT_FALSE (tunings.stringTunings.empty());
    // Names and tunings are kept in two separate lists, so there must be one group name for each
    // group of tunings.
    EXPECT_EQ ((size_t)tunings.stringTuningGroups.size(), tunings.stringTunings.size());

    for (auto& group : tunings.stringTunings)
    {
        ASSERT_FALSE (group.empty());
        for (auto& tuning : group)
        {
            SCOPED_TRACE ((tuning->instrument + ": " + tuning->name).toStdString());
            auto patch = patches->findPatch (tuning->instrument.toStdString());
            ASSERT_NE (patch, nullptr);
            ASSERT_FALSE (tuning->notes.empty());
            for (auto note : tuning->notes)
            {
                // Both ends of the range are playable, so a string exactly on min_pitch or
                // max_pitch is accepted.
                EXPECT_GE (note, patch->min_pitch);
                EXPECT_LE (note, patch->max_pitch);
            }
        }
    }
}
