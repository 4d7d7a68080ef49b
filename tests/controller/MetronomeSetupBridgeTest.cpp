// The controller's meter, subdivision, count-in and sequence operations on the
// settings and on a metronome that is not playing into a device.
#include "controller/ControllerTestSupport.h"
#include "controller/MetroItemBuilder.h"
#include "engine/Metronome.h"

#include <cmath>

using namespace mvtest;

namespace
{
/** A started controller with a metronome of its own in AppState. */
class MetronomeSetupTest : public ControllerTest
{
protected:
    // Every test starts from the advanced metronome in 4/4 at 120, whatever the settings held
    // after the start. The controller is started first because the state and the bridge are used
    // from then on.
    void SetUp() override
    {
        start();
        // AppState gets a plain pointer to a member of this fixture and does not own it.
        state().metronome = &metronome;
        auto& c = config();
        c.use_basic_met = false;
        c.tempo = 120.0;
        c.metro_meter_code = 203;
        c.metro_subdiv_code = 104;
        c.metro_beat_scale = 0.0;
        c.met_note_base = 4;
        c.met_top_count = 4;
        c.met_use_beats_only = false;
        // The helper group() dereferences the current group without a check, so there must be at
        // least one group and the index must point to it.
        if (c.metronomeGroups.empty())
            c.metronomeGroups.emplace_back();
        c.current_met_group = 0;
    }

    // The metronome is a member of this class and is destroyed before the members of the base, so
    // the pointer is withdrawn first. Otherwise the state would be left pointing to a destroyed
    // engine.
    void TearDown() override { state().metronome = nullptr; }

    MVConfig& config() { return state().config; }
    MetronomePresetGroup& group() { return *config().getCurrentMetronomeGroup(); }

    /** Masks a meter change must replace or keep. */
    void setOwnMasks()
    {
        // Both masks differ from what a meter change writes, which is all beats and an accent on
        // the first. Either outcome, replaced or kept, can therefore be told from the values
        // alone.
        config().currentBeatMask = 0b1011;
        config().currentAccentMask = 0b0100;
        // Cleared here so that a true afterwards must come from the call under test.
        config().resetAccentsPending = false;
    }

    KavoAudio::Metronome metronome;
};

// One call has to bring several settings into line: the subdivision and beat scale of the new
// meter's family, the beats and note value, the masks, the remembered meter of the advanced
// metronome and the meter of the assistant's preset.
TEST_F (MetronomeSetupTest, MeterChangeTakesTheFamilysSubdivisionScaleAndMasks)
{
    auto& c = config();
    c.metro_8beat_scale = 1.5;
    setOwnMasks();
    // No beat scale is passed, so the one kept for eighth meters, 1.5, is used.
    bridge->setMetroMeterCode (301, false);

    EXPECT_EQ (c.metro_meter_code, 301);
    // The quarter meter's 104 does not fit an eighth meter and gives way to 400.
    EXPECT_EQ (c.metro_subdiv_code, 400);
    EXPECT_DOUBLE_EQ (c.metro_beat_scale, 1.5);
    EXPECT_EQ (c.met_top_count, 6);
    EXPECT_EQ (c.met_note_base, 8);
    EXPECT_FALSE (c.met_use_beats_only);
    EXPECT_EQ (c.currentBeatMask, BeatMask::allBeats);
    EXPECT_EQ (c.currentAccentMask, 1u);
    EXPECT_TRUE (c.resetAccentsPending);
    EXPECT_EQ (c.last_main_metro_meter_code, 301);
    EXPECT_EQ (c.last_main_metro_subdiv_code, 400);
    EXPECT_EQ (c.automateMetroPreset.meterMap.front().meter, 301);
    EXPECT_DOUBLE_EQ (c.automateMetroPreset.meterMap.front().beatscale, 1.5);

    // Another meter of the same note value keeps the subdivision.
    c.metro_subdiv_code = 105;
    // Both 301 and 302 count eighths, so 105 stays although it is not the 400 that a change of
    // family would bring. The beats follow the meter, from 6 to 9.
    bridge->setMetroMeterCode (302, false, 0.0, 0, true);
    EXPECT_EQ (c.metro_subdiv_code, 105);
    EXPECT_EQ (c.met_top_count, 9);

    // A count of beats keeps its own top count.
    c.met_top_count = 5;
    // Meter code 0 says nothing about the number of beats, so the 5 in the settings is kept and
    // not derived from the code.
    bridge->setMetroMeterCode (0, false, 0.0, 8, true);
    EXPECT_TRUE (c.met_use_beats_only);
    EXPECT_EQ (c.met_top_count, 5);
}

// Setting the meter that is already set must not wipe the user's beats and accents, but it is
// still recorded as the last one used.
TEST_F (MetronomeSetupTest, SameMeterAndScaleChangesNothingButIsRemembered)
{
    auto& c = config();
    c.metro_beat_scale = 1.0;
    // Set to a different code first, so the 203 found afterwards shows that the call recorded it.
    c.last_main_metro_meter_code = 0;
    setOwnMasks();
    // The scale differs from the current 1.0 by 0.00005, which still counts as equal. The 0.01 in
    // the next call does not.
    bridge->setMetroMeterCode (203, false, 1.00005);
    EXPECT_EQ (c.currentBeatMask, 0b1011u);
    EXPECT_FALSE (c.resetAccentsPending);
    EXPECT_EQ (c.last_main_metro_meter_code, 203);

    // A scale outside the tolerance is a change: the masks start again.
    bridge->setMetroMeterCode (203, false, 1.01);
    EXPECT_EQ (c.currentBeatMask, BeatMask::allBeats);

    // The simple metronome leaves the advanced metronome's meter and assistant alone.
    c.use_basic_met = true;
    c.automateMetroPreset.meterMap.front().meter = 203;
    // 202 is a real change from 203, so the values checked below stay because of the simple
    // metronome and not because the call had nothing to do.
    bridge->setMetroMeterCode (202, false);
    EXPECT_EQ (c.last_main_metro_meter_code, 203);
    EXPECT_EQ (c.automateMetroPreset.meterMap.front().meter, 203);
}

// Whether the masks start again depends on meter and subdivision together, and the second argument
// tells whether the choice came from the user.
TEST_F (MetronomeSetupTest, SubdivisionChanges)
{
    auto& c = config();
    // On an eighth meter the patterns that rest on eighths start from a full bar.
    c.metro_meter_code = 301;
    c.metro_subdiv_code = 400;
    setOwnMasks();
    // On the eighth meter 301, going from 400 to 401 replaces the user's beat mask by a full bar.
    bridge->setMetroSubdivisionCode (401, true, false);
    EXPECT_EQ (c.metro_subdiv_code, 401);
    EXPECT_EQ (c.last_main_metro_subdiv_code, 401);
    EXPECT_TRUE (bridge->subdivisionFromUser);
    EXPECT_EQ (c.currentBeatMask, BeatMask::allBeats);

    // The previous call replaced the masks, so they are set again before the next pattern is
    // tried.
    setOwnMasks();
    // The meter is still 301, but 450 is not one of the patterns that need a full bar, so the mask
    // survives. Passing false also clears the mark left by the user's choice before.
    bridge->setMetroSubdivisionCode (450, false, false);
    EXPECT_EQ (c.currentBeatMask, 0b1011u);
    EXPECT_FALSE (bridge->subdivisionFromUser);

    c.metro_meter_code = 203;
    // On a quarter meter the mask set above is kept.
    bridge->setMetroSubdivisionCode (105, true, false);
    EXPECT_EQ (c.currentBeatMask, 0b1011u);

    // The simple metronome keeps its subdivision in its group's first preset.
    c.use_basic_met = true;
    // The subdivision is written into the first preset, so the simple group must have one.
    c.basicMetronomeGroup.presets.assign (1, MetronomePreset (200, 104));
    bridge->setMetroSubdivisionCode (216, true, false);
    EXPECT_EQ (c.basicMetronomeGroup.presets.front().meterMap.front().subdiv, 216);
    // Still the 105 of the advanced metronome, so returning to it finds its own subdivision and
    // not the 216 of the simple one.
    EXPECT_EQ (c.last_main_metro_subdiv_code, 105);
}

// The values of the entry are taken over as they stand, including the number of beats, which a
// meter code of 0 could not supply.
TEST_F (MetronomeSetupTest, MeterEntryBecomesTheCurrentMeter)
{
    MetronomeMeterMapInfo entry;
    entry.meter = 0;
    entry.beatsonly = true;
    entry.topcount = 5;
    entry.notebase = 8;
    // Five eighths are as long as 2.5 quarters.
    entry.bardur = 2.5;
    bridge->setMetroMeterWithInfo (&entry, false);
    auto& c = config();
    EXPECT_EQ (c.metro_meter_code, 0);
    EXPECT_TRUE (c.met_use_beats_only);
    EXPECT_EQ (c.met_top_count, 5);
    EXPECT_EQ (c.met_note_base, 8);
    EXPECT_DOUBLE_EQ (c.currentBarDuration, 2.5);

    // A null entry is accepted and leaves the current meter as it was.
    bridge->setMetroMeterWithInfo (nullptr, false); // nothing to take
    EXPECT_EQ (c.met_top_count, 5);
}

// The beats of a bar can come from the meter code, from the top count or from the subdivision's
// own grid, and the settings must end up with the same number as the engine.
TEST_F (MetronomeSetupTest, SettingsRebuildKeepsTheBeatsPerBarTheEnginePlays)
{
    struct Case
    {
        int meter, subdiv, topCount;
        bool beatsOnly;
        int beatsPerBar;
    };
    // The top count of 4 is ignored for 7/4, because the code determines the beats there. It
    // matters only for a bare count. In the last case each of the four quarters is split in three,
    // 4 * 3 = 12.
    const Case cases[] = {
        { 206, 104, 4, false, 7 },  // 7/4
        { 0, 104, 17, true, 17 },   // a bare count of 17
        { 203, 460, 4, false, 12 }, // "Triplet Q" over 4/4: a grid of twelve triplet eighths
    };
    auto& c = config();
    for (const auto& t : cases)
    {
        c.metro_meter_code = t.meter;
        c.metro_subdiv_code = t.subdiv;
        c.met_top_count = t.topCount;
        c.met_use_beats_only = t.beatsOnly;
        // No bar has -1 beats, so a rebuild that failed to write the value could not pass on the
        // result of the case before.
        c.currentBeatsPerBar = -1;
        bridge->configMetroFromSettings();
        EXPECT_EQ (c.currentBeatsPerBar, t.beatsPerBar) << t.meter << " " << t.subdiv;
        EXPECT_EQ (metronome.getLiveMeter().beatsPerBar, t.beatsPerBar);
    }
}

// The two polyrhythms are switched and mixed independently of each other.
TEST_F (MetronomeSetupTest, PolyrhythmSettingsReachTheLivePattern)
{
    struct Case
    {
        bool beats, subdivs;
        int beatMode, subdivMode;
        float engineBeatMix, engineSubdivMix; // of settings mixes 0.3 and 0.6
    };
    // A mode of -1 passes the mix from the settings, 0 gives none and 1 the full mix. The switch
    // does not affect the mix: in the first case the subdivisions are off and their 0.6 still
    // reaches the engine.
    const Case cases[] = {
        { true, false, -1, -1, 0.3f, 0.6f },
        { false, true, 0, 1, 0.0f, 1.0f },
        { true, true, 1, 0, 1.0f, 0.0f },
    };
    auto& c = config();
    c.polybeat_mix = 0.3f;
    c.polysubdiv_mix = 0.6f;
    for (const auto& t : cases)
    {
        c.polybeat_enabled = t.beats;
        c.polysubdiv_enabled = t.subdivs;
        c.polybeat_mix_mode = t.beatMode;
        c.polysubdiv_mix_mode = t.subdivMode;
        bridge->configMetroFromSettings();
        EXPECT_EQ (metronome.usePolyBeat.load(), t.beats);
        EXPECT_EQ (metronome.usePolySubdiv.load(), t.subdivs);
        EXPECT_FLOAT_EQ (metronome.polyBeatMix.load(), t.engineBeatMix);
        EXPECT_FLOAT_EQ (metronome.polySubdivMix.load(), t.engineSubdivMix);
    }
}

// The count-in combines the group's options with the meter in force, so both are set before the
// call that programmes it.
TEST_F (MetronomeSetupTest, CountInProgrammedFromTheGroupAndTheCurrentMeter)
{
    auto& c = config();
    c.metro_meter_code = 301;
    c.metro_subdiv_code = 400;
    c.currentAccentMask = 0;
    auto& g = group();
    g.do_countin = true;
    // This type repeats the count-in at each bar and not at each preset, as the two flags below
    // show.
    g.countin_type = 3;
    g.metro_countin_level = -6.0f;
    g.countIn.unit = 1;
    // Two beats are asked for, but with subdivisions in use the engine counts the eighths of 6/8,
    // hence 2 * 3 = 6.
    g.countIn.beatcount = 2;
    g.countIn.use_subdiv = true;
    g.countIn.use_barcount = true;
    g.countIn.accentmask = 0;

    bridge->configMetroCountInFromSettings();
    auto& m = metronome;
    EXPECT_EQ (m.countInKind.load(), 1);
    EXPECT_EQ (m.countInBeats.load(), 6); // two dotted beats of three eighths
    EXPECT_TRUE (m.countInEnabled.load());
    EXPECT_TRUE (m.countInEachBar.load());
    EXPECT_FALSE (m.countInEachPreset.load());
    EXPECT_TRUE (m.barCountVoices.load());
    EXPECT_TRUE (m.subEighthClicks.load());
    // Decibels become a linear gain by 10^(dB / 20), so -6 dB is about 0.501.
    EXPECT_NEAR (m.countInVoiceGain.load(), std::pow (10.0f, -6.0f / 20.0f), 1.0e-6f);
    EXPECT_EQ (m.getCountInDisplayDescriptor (0), -1);
    // The second dotted beat starts after three eighths, so its number is found at position 3.
    EXPECT_EQ (m.getCountInDisplayDescriptor (3), -2);

    // Switched off, a count-in already asked for is called off; -90 dB is silence.
    g.do_countin = false;
    g.metro_countin_level = -90.0f;
    // Raised by hand to stand for a count-in already requested, which the call must withdraw
    // together with the option.
    m.countInPending = true;
    bridge->configMetroCountInFromSettings();
    EXPECT_FALSE (m.countInEnabled.load());
    EXPECT_FALSE (m.countInPending.load());
    // The formula alone would give about 0.00003 for -90 dB. The expected value is a true zero.
    EXPECT_FLOAT_EQ (m.countInVoiceGain.load(), 0.0f);
}

// The counting voice is on when either the group or the preset asks for it, and off when neither
// does.
TEST_F (MetronomeSetupTest, CountingVoiceFollowsTheGroupOrThePreset)
{
    auto& c = config();
    auto& g = group();
    g.metro_use_count = true;
    g.metro_count_only = true;
    // -20 dB is 10^(-20 / 20) = 0.1 as a gain.
    g.metro_count_level = -20.0f;
    c.currentUseVoice = false;
    auto& m = metronome;
    m.presetVoiceCount = false;
    bridge->configMetroCountFromSettings();
    EXPECT_TRUE (m.voiceCount.load());
    EXPECT_TRUE (m.presetVoiceCount.load());
    // Counting only means that the clicks fall silent under the voice.
    EXPECT_FALSE (m.clicksWithCount.load());
    EXPECT_NEAR (m.countGain.load(), 0.1f, 1.0e-6f);

    // The preset's own voice leaves the preset-voice flag to the preset.
    g.metro_use_count = false;
    c.currentUseVoice = true;
    // The group's voice had raised this flag, so it is lowered again to show that the preset's
    // voice does not raise it here.
    m.presetVoiceCount = false;
    bridge->configMetroCountFromSettings();
    EXPECT_TRUE (m.voiceCount.load());
    EXPECT_FALSE (m.presetVoiceCount.load());

    c.currentUseVoice = false;
    bridge->configMetroCountFromSettings();
    EXPECT_FALSE (m.voiceCount.load());
}

// Sequence items are built by start index and count, and the length of the sequence is brought
// into line with the group's three presets even when nothing is built.
TEST_F (MetronomeSetupTest, SequenceItemsOfTheCurrentGroup)
{
    auto& g = group();
    g.presets = { MetronomePreset (202, 104), MetronomePreset (301, 400), MetronomePreset (203, 106) };
    g.rangeStart = 1;
    g.rangeEnd = 2;
    g.eighth_equals_eighth = false;
    auto& m = metronome;

    // Starting past the presets builds nothing; the sequence still fits the group.
    m.setSequenceLength (7);
    // Index 5 lies past the last preset. The length still shrinks from 7 to 3, so item 2 can be
    // read while item 3 cannot.
    bridge->updateMetronomeSequenceItems (5, 2);
    KavoAudio::MetroState item;
    EXPECT_FALSE (m.getSequenceItem (3, item));
    ASSERT_TRUE (m.getSequenceItem (2, item));
    EXPECT_TRUE (item.meterItems.empty()); // not built

    // A count of 1 builds item 1 alone, with the six beats of meter 301. Item 2 stays empty, so a
    // change to one preset need not rebuild the others.
    bridge->updateMetronomeSequenceItems (1, 1);
    ASSERT_TRUE (m.getSequenceItem (1, item));
    EXPECT_EQ (item.meterItems.front().beatsPerBar, 6);
    ASSERT_TRUE (m.getSequenceItem (2, item));
    EXPECT_TRUE (item.meterItems.empty());

    bridge->updateAllMetronomeSequenceItems();
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE (m.getSequenceItem (i, item));
        EXPECT_EQ (item.meterItems.front().beatsPerBar, g.presets[(size_t)i].meterMap.front().getBeatsPerBar());
    }
    // The rebuild of all items also hands over the group's range and its rule for equal eighths.
    EXPECT_EQ (m.rangeStart.load(), 1);
    EXPECT_EQ (m.rangeEnd.load(), 2);
    EXPECT_FALSE (m.eighthEqualsEighth.load());
}

// At rest the index takes effect at once in all three places. While a sequence plays it is only a
// request, and the engine's current position is left alone.
TEST_F (MetronomeSetupTest, SequenceIndexIsRequestedWhileASequencePlays)
{
    auto& m = metronome;
    bridge->setMetronomeSequenceIndex (2);
    EXPECT_EQ (m.currentSequenceIndex.load(), 2);
    EXPECT_EQ (m.requestedSequenceIndex.load(), 2);
    EXPECT_EQ (m.startSequenceIndex.load(), 2);
    EXPECT_TRUE (m.sequenceChangePending.load());

    // The flags are set by hand because no audio is rendered here. For the same reason nothing
    // takes up the request made below.
    m.running = true;
    m.sequenceMode = true;
    m.sequenceChangePending = false;
    // Asking for the item that is already current and requested must not raise the flag, otherwise
    // the engine would be told to change to where it already is.
    bridge->setMetronomeSequenceIndex (2); // already playing and requested
    EXPECT_FALSE (m.sequenceChangePending.load());
    bridge->setMetronomeSequenceIndex (0);
    EXPECT_EQ (m.requestedSequenceIndex.load(), 0);
    // The current and the start index still say 2, and only the requested index has moved to 0.
    EXPECT_EQ (m.currentSequenceIndex.load(), 2);
    EXPECT_EQ (m.startSequenceIndex.load(), 2);
    EXPECT_TRUE (m.sequenceChangePending.load());
    m.running = false;
}

// The assistant's preset is appended to the sequence as one more item, here index 2 after presets
// 0 and 1, so the group's own items keep their places.
TEST_F (MetronomeSetupTest, AssistantItemSitsAfterTheGroupsPresets)
{
    auto& c = config();
    auto& g = group();
    g.presets = { MetronomePreset (202, 104), MetronomePreset (203, 104) };
    g.rangeStart = 0;
    g.rangeEnd = 1;
    g.countIn.unit = 0;
    auto& assistant = c.automateMetroPreset;
    assistant = MetronomePreset (301, 400);
    assistant.usetempo = true;
    auto& t = assistant.tempoMap.front();
    t.transition = 1;
    t.tempo_style = 2;
    t.tempo_adj = 5.0;
    assistant.minTempoLimit = 60.0;
    assistant.maxTempoLimit = 200.0;
    auto& m = metronome;
    // The tempo of 40 lies below the assistant's lower limit of 60, so the engine's tempo is
    // lifted to 60.
    m.tempo = 40.0;
    bridge->exerciseItemActive = true;

    bridge->configureAutomatePresetSequenceItem (true, true, false);
    KavoAudio::MetroState item;
    ASSERT_TRUE (m.getSequenceItem (2, item));
    EXPECT_FALSE (m.getSequenceItem (3, item));
    EXPECT_EQ (item.meterItems.front().beatsPerBar, 6);
    // With a step of 5 the item is given 60 - 5 = 55, so that the first step lands on 60.
    EXPECT_DOUBLE_EQ (item.tempo, 55.0); // one step below the lower limit it starts from
    EXPECT_DOUBLE_EQ (m.tempo.load(), 60.0);
    EXPECT_TRUE (m.assistantItem.load());
    EXPECT_TRUE (m.loopSequence.load());
    // Current, requested, start and next index as well as both ends of the range point to the
    // assistant's item. With looping on, the sequence therefore stays on it and does not run into
    // the group's presets.
    for (auto* index : { &m.currentSequenceIndex, &m.requestedSequenceIndex, &m.startSequenceIndex, &m.rangeStart,
                         &m.rangeEnd, &m.nextSequenceIndex })
        EXPECT_EQ (index->load(), 2);
    EXPECT_EQ (m.getCountInDisplayDescriptor (0), -201);
    EXPECT_FALSE (bridge->assistantFromStart);
    EXPECT_FALSE (bridge->exerciseItemActive);

    // Switching the assistant off takes its item away again, so index 2 no longer exists, and
    // gives the engine back the group's range of 0 to 1.
    bridge->configureAutomatePresetSequenceItem (false, false, false);
    EXPECT_FALSE (m.assistantItem.load());
    EXPECT_FALSE (m.getSequenceItem (2, item));
    EXPECT_EQ (m.rangeStart.load(), 0);
    EXPECT_EQ (m.rangeEnd.load(), 1);
}
} // namespace
