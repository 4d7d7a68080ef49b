// Groups and presets made current, the tempo carried through a group, and the
// switch between the advanced and the simple metronome.
#include "MetronomeTestSupport.h"
#include "controller/MetronomePresetTempo.h"
#include "engine/ESFAudioFormat.h"
#include "engine/SampleSetManager.h"
#include "support/FactorySounds.h"

#include <set>

using namespace mvtest;

namespace
{
// The fixture adds nothing to its base and only gives these tests a suite name of their own.
class MetronomeGroups : public MetronomeControllerTest
{
};

// The defaults describe a fixed tempo. A style of 2 with a step makes a stepped change, and a
// transition of 1 makes a ramp from the starting tempo to the given one, where a start of 0 counts
// as no start.
MetronomePreset withTempo (double tempo, int style = 1, int transition = 0, double start = 0.0, double step = 0.0)
{
    MetronomePreset p (203, 104);
    p.usetempo = true;
    auto& e = p.tempoMap.front();
    e.tempo = tempo;
    e.tempo_style = style;
    e.transition = transition;
    e.starting_tempo = start;
    e.tempo_adj = step;
    return p;
}

// This stands for a 6/8 preset: the note base is changed to 8, and a beat scale of 0 leaves the
// beat at its default length.
MetronomePreset inEighths()
{
    MetronomePreset p (203, 104);
    p.meterMap.front().notebase = 8;
    p.meterMap.front().beatscale = 0.0; // the dotted quarter
    return p;
}
} // namespace

// The tempo entering the group is handed from preset to preset up to the index asked for. Presets
// before the index act with the tempo they end on, the one at the index with the tempo it starts
// on.
TEST (MetronomePresetTempo, TheTempoIsCarriedThroughTheGroup)
{
    struct Case
    {
        const char* name;
        bool eighthEqualsEighth;
        std::vector<MetronomePreset> presets;
        int index;
        double tempo;
    };
    const MetronomePreset plain (203, 104);
    // Every case enters with 120. Quarters at 120 are eighths at 240 a minute, and three of them
    // make a dotted quarter, so the equal eighth gives 240 / 3 = 80. A stepped preset that has
    // been passed adds its step, 120 + 5 = 125, but adds nothing while it is itself the one asked
    // for. A ramp at the index gives its start of 70 and not its goal of 140.
    const Case cases[] = {
        { "the eighth keeps its speed into 6/8", true, { inEighths() }, 0, 80.0 },
        { "a fixed tempo replaces it", false, { withTempo (100.0), plain }, 1, 100.0 },
        { "a stepped change adds its step", false, { withTempo (0.0, 2, 0, 0.0, 5.0), plain }, 1, 125.0 },
        { "a stepped change at the index adds nothing", false, { withTempo (0.0, 2, 0, 0.0, 5.0) }, 0, 120.0 },
        { "a ramp at the index starts from its start", false, { plain, withTempo (140.0, 1, 1, 70.0) }, 1, 70.0 },
        { "a negative index keeps the tempo", false, { withTempo (100.0) }, -1, 120.0 },
    };
    for (const auto& c : cases)
    {
        MetronomePresetGroup group;
        group.eighth_equals_eighth = c.eighthEqualsEighth;
        group.presets = c.presets;
        EXPECT_DOUBLE_EQ (MetronomePresetTempo::carriedTempo (group, c.index, 120.0, 0.0, 4), c.tempo) << c.name;
    }
}

// The second load has to undo what the first one set. Voice, polyrhythm and accents are switched
// on by the seven-beat preset, so a setting that the default preset failed to write would show up
// as a leftover.
TEST_F (MetronomeGroups, APresetLoadsItsMeterAndBeyondTheListTheDefaultPreset)
{
    auto& group = *config().getCurrentMetronomeGroup();
    MetronomePreset seven (203, 104);
    seven.meterMap.front().topcount = 7;
    // Bits count beats from 0, so 0b101 accents the first and third beat, which the live meter
    // reports as the set { 0, 2 }.
    seven.meterMap.front().accentmask64 = 0b101;
    seven.meterMap.front().voiceaccentmask = 0b11;
    seven.usevoice = true;
    seven.usePolybeat = true;
    group.presets = { seven };
    group.defaultPreset.meterMap.front().topcount = 3;
    group.defaultPreset.usemetbeats = false;
    config().metroAutoAdvance = true;

    bridge->loadMetronomePresetWithIndex (0);
    EXPECT_EQ (config().met_top_count, 7);
    EXPECT_EQ (config().currentAccentMask, 0b101u);
    EXPECT_EQ (metronome().getLiveMeter().accentBeats, (std::set<int>{ 0, 2 })); // the engine plays it
    EXPECT_TRUE (config().currentUseVoice);
    EXPECT_TRUE (config().polybeat_enabled);

    // The group holds one preset, so index 4 lies past its end and the group's default preset is
    // loaded instead.
    bridge->loadMetronomePresetWithIndex (4);
    EXPECT_EQ (config().met_top_count, 3);
    EXPECT_EQ (config().currentBeatMask, 0u); // its own beats are off
    EXPECT_EQ (config().currentAccentMask, 0u);
    EXPECT_FALSE (config().currentUseVoice);
    EXPECT_FALSE (config().polybeat_enabled);
}

// Restoring depends on the setting and on the preset having a tempo to start from.
TEST_F (MetronomeGroups, APresetsOwnTempoIsRestoredWhenAsked)
{
    struct Case
    {
        const char* name;
        bool restore;
        MetronomePreset preset;
        double tempo;
    };
    // The ramp without a start keeps 90 and does not jump to its goal of 140.
    const Case cases[] = {
        { "a fixed tempo", true, withTempo (100.0), 100.0 },
        { "a ramp starts at its start", true, withTempo (140.0, 1, 1, 70.0), 70.0 },
        { "a ramp without a start keeps the tempo", true, withTempo (140.0, 1, 1, 0.0), 90.0 },
        { "not asked", false, withTempo (100.0), 90.0 },
    };
    config().metroAutoAdvance = false;
    for (const auto& c : cases)
    {
        config().getCurrentMetronomeGroup()->presets = { c.preset };
        config().restore_preset_tempo = c.restore;
        // The tempo is put back to 90 before each load, so a result of 90 means that the preset
        // left it alone and not that an earlier case happened to set it.
        bridge->setTempo (90.0);
        bridge->loadMetronomePresetWithIndex (0);
        EXPECT_DOUBLE_EQ (config().tempo, c.tempo) << c.name;
    }
}

// The preset's exercise becomes the current one under its name, but the set of pass starts is
// emptied on the way, so the current exercise begins without the marks 0 and 4 stored in the
// preset.
TEST_F (MetronomeGroups, APresetWithADroneBecomesTheCurrentExercise)
{
    MetronomePreset preset (203, 104);
    preset.usedrone = true;
    preset.droneSequencePreset.name = "Fifths";
    preset.droneSequencePreset.passStartSet = { 0, 4 };
    config().getCurrentMetronomeGroup()->presets = { preset };
    bridge->loadMetronomePresetWithIndex (0);
    EXPECT_EQ (config().currentDroneSequencePreset.name, "Fifths");
    EXPECT_TRUE (config().currentDroneSequencePreset.passStartSet.empty());
}

// An index out of range is not taken, yet the call still applies the options of the group that
// stays current.
TEST_F (MetronomeGroups, AGroupSetsItsOptionsInTheEngineAndAnIndexOutOfRangeKeepsTheGroup)
{
    config().metronomeGroups.resize (2);
    // The reference is taken after the resize, since resizing a vector may move its elements and
    // leave an older reference dangling.
    auto& second = config().metronomeGroups[1];
    second.loop_presets = false;
    second.random_sound = true;
    second.secondary_accent_primary = true;
    second.drone_enabled = true;
    config().metroAutoAdvance = true;

    bridge->setCurrentMetronomeGroup (1);
    EXPECT_EQ (config().current_met_group, 1);
    EXPECT_FALSE (metronome().loopSequence.load());
    EXPECT_TRUE (metronome().mainRandomSound.load());
    EXPECT_TRUE (metronome().singleAccentSound.load());
    EXPECT_TRUE (sequencer().droneForSequence.load());

    // The option is changed through the reference alone, so the engine learns of it only if the
    // refused call below sets the options again.
    second.loop_presets = true;
    config().metroAutoAdvance = false;
    bridge->setCurrentMetronomeGroup (9);
    EXPECT_EQ (config().current_met_group, 1);
    EXPECT_TRUE (metronome().loopSequence.load()); // the options are set again
    // The group still has its drone enabled. The engine's flag goes off because auto advance is
    // now off, so it takes both to switch it on.
    EXPECT_FALSE (sequencer().droneForSequence.load());
}

// Auto advance is switched off for the simple metronome and remembered, so that the way back can
// switch it on again without the user's help.
TEST_F (MetronomeGroups, TheSimpleMetronomeParksAutoAdvanceAndStopsTheRun)
{
    auto& advanced = *config().getCurrentMetronomeGroup();
    advanced.samplesetName = "Woodblock";
    config().use_basic_met = false;
    config().basic_keeps_state = false;
    // Auto advance is switched on before the start, so there is a running sequence for the change
    // of mode to stop.
    bridge->setMetronomeAutoAdvance (true);
    bridge->setMetronomeEnabled (true);

    bridge->switchToMetronomeModeBasic();
    EXPECT_FALSE (bridge->isMetronomeEnabled());
    EXPECT_TRUE (config().use_basic_met);
    EXPECT_FALSE (config().metroAutoAdvance);
    EXPECT_FALSE (metronome().sequenceMode.load());
    // The simple metronome takes over the sounds of the advanced group.
    EXPECT_EQ (config().basicMetronomeGroup.samplesetName, "Woodblock");
    EXPECT_EQ (config().basicMetronomeGroup.countIn.unit, 1); // beats
    // What remains is a bar of a single accented beat: a top count of 1 with accent bit 0 set.
    EXPECT_EQ (config().currentAccentMask, 1u);
    EXPECT_EQ (config().met_top_count, 1);
    // Each switch updates the tab image once, so the counter reads 1 here and 2 after the way
    // back.
    EXPECT_EQ (services->tabImageUpdates, 1);

    bridge->switchToMetronomeModeNormal();
    EXPECT_FALSE (config().use_basic_met);
    EXPECT_TRUE (config().metroAutoAdvance);
    EXPECT_TRUE (metronome().sequenceMode.load());
    EXPECT_EQ (services->tabImageUpdates, 2);
}

// The group names its sets, and making it current loads them. The slots are then read back by
// name.
TEST_F (MetronomeGroups, AGroupsSoundsLoadIntoTheirSlotsAndALongPoolEndsInTheLastSlot)
{
    const auto folder = unpackFactorySounds();
    // An ASSERT ends the test here, because without the archives none of the set names below could
    // be found.
    ASSERT_NE (folder, juce::File()) << "the build made no factory sound archives";
    auto& catalogue = *state().sampleSetManager;
    catalogue.userFolder = folder.getFullPathName().toStdString();
    // The new folder takes effect with a rescan, which has to come before the group looks its sets
    // up by name.
    catalogue.rescan();
    juce::AudioFormatManager formats;
    // The formats are registered and handed to the engine before the group is made current,
    // because that call reads the sound files.
    KavoAudio::SampleSet::registerFormats (formats, ESFAudioFormat::defaultKey);
    metronome().setAudioFormatManager (&formats);

    auto& group = *config().getCurrentMetronomeGroup();
    group.samplesetName = "Clave";
    group.polySamplesetName = "Female"; // a counting voice, not a click: the slot keeps its sound
    group.randomSamplesets.clear();
    // The pool is first filled to its limit and then given three more names. The size stays at the
    // limit, and of the extra names the last one that exists, Beep, is found in the last slot,
    // while the slot before it keeps Digital.
    for (int i = 0; i < KavoAudio::Metronome::maxRandomSampleSets; ++i)
        group.randomSamplesets.add ("Digital");
    group.randomSamplesets.add ("Rim");
    group.randomSamplesets.add ("No Such Set");
    group.randomSamplesets.add ("Beep");
    group.countIn.sampleset_name = {}; // the factory voice
    bridge->setCurrentMetronomeGroup (config().current_met_group);

    const int last = KavoAudio::Metronome::numSampleSetSlots - 1;
    EXPECT_EQ (metronome().getSampleSetName (KavoAudio::Metronome::mainSlot), "Clave");
    EXPECT_EQ (metronome().getSampleSetName (KavoAudio::Metronome::polySlot), "");
    EXPECT_EQ (metronome().getSampleSetName (last - 1), "Digital");
    EXPECT_EQ (metronome().getSampleSetName (last), "Beep");
    EXPECT_EQ (metronome().getRandomSampleSetSize(), KavoAudio::Metronome::maxRandomSampleSets);
    // One choice of voice fills two sets, one for counting and one for the words.
    EXPECT_EQ (metronome().getCountSampleSetName(), "Female");
    EXPECT_EQ (metronome().getWordSampleSetName(), "WordsFemale");
}
