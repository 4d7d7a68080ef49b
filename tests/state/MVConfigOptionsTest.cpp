/*
 * Checks how MVConfig's options are written to XML and read back, with much of the work driven by
 * the option table so that a new entry is covered without a new test. valueText reads an option
 * and moveAwayFromFactory changes it, both through the member pointer held in its spec. The table
 * tests combine the two: shift the values, pass them through getState and setState or a reset, and
 * compare the texts. Further tests give setState elements built by hand to fix the rules for
 * refused values, missing attributes and older keys, or call the indexed lookups directly.
 */
#include "model/ValueTally.h"
#include "state/MVConfig.h"
#include "state/SettingSpec.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
using Spec = MVConfig::OptionSpec;

/** The option's value as text, through the same member the table names. */
juce::String valueText (const MVConfig& config, const Spec& spec)
{
    // The branch is chosen at compile time by the kind of member pointer the variant holds;
    // whatever is not named, such as int members, falls to the last one. A new kind of field in
    // the table needs a look here and in moveAwayFromFactory.
    return std::visit (
        [&config] (const auto& field) -> juce::String
        {
            using F = std::decay_t<decltype (field)>;
            // An IntElement is an array member together with an index, not a member pointer, so
            // config.*field would not compile for it.
            if constexpr (std::is_same_v<F, Spec::IntElement>)
                return juce::String ((config.*(field.list))[field.index]);
            else if constexpr (std::is_same_v<F, juce::String MVConfig::*>)
                return config.*field;
            else if constexpr (std::is_same_v<F, juce::uint64 MVConfig::*>)
                return SettingsText::formatBits (config.*field);
            else if constexpr (std::is_same_v<F, float MVConfig::*>)
                return SettingsText::formatFloat (config.*field);
            else if constexpr (std::is_same_v<F, double MVConfig::*>)
                return SettingsText::formatDouble (config.*field);
            else if constexpr (std::is_same_v<F, bool MVConfig::*>)
                return SettingsText::formatBool (config.*field);
            else
                return juce::String (config.*field);
        },
        spec.field);
}

/** Moves an option to a value other than its factory value, inside its range. */
void moveAwayFromFactory (MVConfig& config, const Spec& spec)
{
    // Steps up from the factory value unless that passes the maximum, and then steps down: with a
    // maximum of 2 and a step of 1, a factory value of 2 becomes 1 and a factory value of 1
    // becomes 2. The minimum is not consulted, so the range has to be at least one step wide.
    auto shifted = [&spec] (double factory, double step)
    {
        const double up = factory + step;
        return up <= spec.maximum ? up : factory - step;
    };
    // Each kind of field gets a change that is sure to differ from the factory value. The
    // exclusive-or flips fixed bits at both ends of a 64-bit mask, so a mask with all bits set
    // becomes 0xa5a5ffffffffff5a. Strings gain a non-ASCII letter and characters that are special
    // in XML, which tests the escaping too.
    std::visit (
        [&] (const auto& field)
        {
            using F = std::decay_t<decltype (field)>;
            if constexpr (std::is_same_v<F, bool MVConfig::*>)
                config.*field = !std::get<bool> (spec.factory);
            else if constexpr (std::is_same_v<F, int MVConfig::*>)
                config.*field = static_cast<int> (shifted (std::get<int> (spec.factory), 1.0));
            else if constexpr (std::is_same_v<F, Spec::IntElement>)
                (config.*(field.list))[field.index] = static_cast<int> (shifted (std::get<int> (spec.factory), 1.0));
            else if constexpr (std::is_same_v<F, juce::uint64 MVConfig::*>)
                config.*field = std::get<juce::uint64> (spec.factory) ^ 0x5a5a0000000000a5ull;
            else if constexpr (std::is_same_v<F, float MVConfig::*>)
                config.*field = static_cast<float> (shifted (std::get<float> (spec.factory), 0.1));
            else if constexpr (std::is_same_v<F, double MVConfig::*>)
                config.*field = shifted (std::get<double> (spec.factory), 0.1);
            else
                config.*field = juce::String::fromUTF8 (std::get<const char*> (spec.factory)) +
                                juce::String::fromUTF8 (" \xc3\xa9<&>\"");
        },
        spec.field);
}

// Read-only entries are left out of the round trip, because a value that is not written cannot
// come back.
bool isWritten (const Spec& spec)
{
    return spec.storage != Spec::Storage::readOnly;
}
} // namespace

TEST (MVConfigOptions, EveryOptionMovedFromItsDefaultSurvivesWriteAndRead)
{
    MVConfig edited;
    const MVConfig factory;
    for (const auto& spec : MVConfig::getOptionTable())
        if (isWritten (spec))
        {
            moveAwayFromFactory (edited, spec);
            // An option that had not moved would pass the final comparison even if setState
            // ignored its key, so the test stops here.
            ASSERT_NE (valueText (edited, spec), valueText (factory, spec)) << spec.key;
        }

    // Through the document text, as the settings file carries it.
    const auto text = edited.getState()->toString();
    const auto parsed = juce::parseXML (text);
    ASSERT_NE (parsed, nullptr);

    // Starts from factory values, so an option lost on the way shows up as its default instead of
    // the moved value.
    MVConfig reread;
    ASSERT_TRUE (reread.setState (*parsed));
    for (const auto& spec : MVConfig::getOptionTable())
        if (isWritten (spec))
            EXPECT_EQ (valueText (reread, spec), valueText (edited, spec)) << spec.key;
}

TEST (MVConfigOptions, FactoryValuesAreThoseTheApplicationDocuments)
{
    // A sample across the option kinds, as a fresh configuration writes them.
    const std::pair<const char*, const char*> expected[] = {
        { "reference_freq", "440" },
        { "custom_temperament", "Just / Pure" },
        { "key_note", "60" },
        { "key_note_sharp", "1" },
        { "notation_type_name", "English" },
        { "scale_name", "Major" },
        { "tempo", "120" },
        { "metro_meter_code", "203" },
        { "polymetercode", "202" },
        { "polysubdiv_code", "300" },
        { "polybeatmask", "18446744073709551615" },
        { "polyaccentmask", "1" },
        { "polybeat_mix_mode", "-1" },
        { "tap_tempo_average", "4" },
        { "tempo_adjust_commit_mode", "2" },
        { "reverb_send", "0.15" },
        { "bt_silence_mitigation", "0.0003" },
        { "autovib_depth", "0.27" },
        { "pitch_stats_fast_reset_time", "0.6" },
        { "show_streaks_mode", "2" },
        { "clef_mode", "1" },
        { "wind_damp_mode", "1" },
        { "selected_tuning_group", "1" },
        { "quick_transpose_2", "-9" },
        { "recordingSidebarAlwaysOn", "1" },
        { "tune_dur_desc", "1" },
        { "waveform_timespan", "10" },
        { "analyze_playback", "1" },
        { "loop_playback", "0" },
        { "language_override", "" },
    };
    // The temporary MVConfig is gone after this statement; the returned element owns its
    // attributes and stays valid.
    const auto state = MVConfig().getState();
    for (const auto& [key, value] : expected)
    {
        // getStringAttribute gives an empty string for an absent key, so presence has to be
        // checked separately.
        ASSERT_TRUE (state->hasAttribute (key)) << key;
        EXPECT_EQ (state->getStringAttribute (key), value) << key;
    }

    MVConfig config;
    EXPECT_EQ (config.listenInterval, (std::array<float, 3>{ 0.0f, 4.0f, 7.0f }));
    EXPECT_EQ (config.listenIntervalEnabled, (std::array<bool, 3>{ true, false, false }));
    // All 64 bits are set, which is the unsigned number 18446744073709551615 listed above for
    // polybeatmask; read as a signed value it would be -1.
    EXPECT_EQ (config.currentBeatMask, ~juce::uint64{ 0 });
    EXPECT_EQ (config.currentAccentMask, 1u);
    EXPECT_TRUE (config.showVisualCountIn);
    EXPECT_TRUE (config.reverbParams.active);
    EXPECT_FLOAT_EQ (config.reverbParams.room_size, 0.4f);
    EXPECT_FALSE (config.windowLayoutLoaded);
}

TEST (MVConfigOptions, SetOptionsToDefaultsUndoesEveryEdit)
{
    MVConfig config;
    // Read-only options are moved as well, because the reset works on the members and no file is
    // involved.
    for (const auto& spec : MVConfig::getOptionTable())
        moveAwayFromFactory (config, spec);
    // The loop cannot reach listenInterval or reverbParams.room_size: a table entry names a plain
    // member of MVConfig or one int of an array, not a float array or a field of a nested struct.
    // They are changed by hand so that the reset is tested on them too.
    config.listenInterval = { 1.0f, 2.0f, 3.0f };
    config.showVisualCountIn = false;
    config.reverbParams.room_size = 0.9f;

    config.setOptionsToDefaults();

    const MVConfig factory;
    for (const auto& spec : MVConfig::getOptionTable())
        EXPECT_EQ (valueText (config, spec), valueText (factory, spec)) << spec.key;
    EXPECT_EQ (config.listenInterval, factory.listenInterval);
    EXPECT_TRUE (config.showVisualCountIn);
    EXPECT_FLOAT_EQ (config.reverbParams.room_size, 0.4f);
}

TEST (MVConfigOptions, AnotherRootNameIsRefusedAndReadsNothing)
{
    // The root name has to match exactly: one name differs in letter case, one has an extra letter
    // and one is altogether different.
    for (const char* name : { "mvconfig", "MVConfigs", "MarovinPrefs" })
    {
        juce::XmlElement element (name);
        element.setAttribute ("tempo", "90");
        // The child shows that a refusal also stops the nested window layout from being read, not
        // just the attributes.
        element.createNewChildElement ("WindowLayout")->setAttribute ("mainWindowTab", "3");

        MVConfig config;
        EXPECT_FALSE (config.setState (element)) << name;
        EXPECT_EQ (config.tempo, 120.0);
        EXPECT_EQ (config.currentWindowLayout.mainWindowTab, 0);
        EXPECT_FALSE (config.windowLayoutLoaded);
    }
}

TEST (MVConfigOptions, DamagedValuesKeepTheirDefaultsWhileTheRestLoads)
{
    struct Case
    {
        const char* key;
        const char* text;
        bool counted; // a number refused, which the user is told of; text is no value
    };
    // The count covers texts that are numbers but are refused, such as "0" for tempo or "3.5" for
    // a whole-number option; nan and inf belong to these. Words such as "fast" and empty text are
    // not numbers, so they keep the default without being counted.
    const Case damaged[] = {
        { "tempo", "fast", false },
        { "tempo", "0", true },
        { "tempo", "20000", true },
        { "tempo", "-5", true },
        { "reference_freq", "nan", true },
        { "reference_freq", "-440", true },
        { "reference_freq", "0", true },
        { "key_note", "inf", true },
        { "notation_type", "24", true },
        { "transpose_note", "3.5", true },
        { "transpose_note", "49", true },
        { "quick_transpose_1", "-49", true },
        { "tap_tempo_average", "0", true },
        { "show_tenth_cent", "maybe", false },
        { "polybeat_mix", "1.5", true },
        { "metro_meter_code", "", false },
        { "skill_mode", "-1", true },
        { "polybeatmask", "all", false },
        { "instrument_pan", "2", true },
        { "file_sort_type", "3", true },
        { "damp_mode", "99999999999", true },
        { "first_launch_time", "1e308", true },
        { "waveform_ampscale", "1e308", true },
        { "metro_beat_scale", "1e308", true },
    };
    for (const auto& [key, text, counted] : damaged)
    {
        juce::XmlElement element ("MVConfig");
        element.setAttribute (key, text);
        element.setAttribute ("skill_mode_voice", "2"); // a valid neighbour

        MVConfig config;
        // The tally is not passed to setState, so refusals reach it through shared state. It has
        // to exist before the call to count them.
        const ValueTally tally;
        // A damaged value does not fail the load: the result stays true, and only the tally tells
        // that something was refused.
        ASSERT_TRUE (config.setState (element));
        EXPECT_EQ (tally.count(), counted ? 1 : 0) << key << "=" << text;
        const auto written = config.getState();
        // Comparing with what a fresh configuration writes lets one check serve every type of
        // option, with no default repeated in the table of cases.
        EXPECT_EQ (written->getStringAttribute (key), MVConfig().getState()->getStringAttribute (key))
            << key << "=" << text;
        EXPECT_EQ (config.skill_mode_voice, 2) << key;
    }
}

TEST (MVConfigOptions, NoNumberKeepsAValueFarBeyondWhatTheProgramUses)
{
    for (const auto& spec : MVConfig::getOptionTable())
    {
        // These are the four kinds of field that hold an ordinary number. Flags, strings and
        // 64-bit masks are left out.
        const bool number = std::holds_alternative<int MVConfig::*> (spec.field) ||
                            std::holds_alternative<float MVConfig::*> (spec.field) ||
                            std::holds_alternative<double MVConfig::*> (spec.field) ||
                            std::holds_alternative<Spec::IntElement> (spec.field);
        // The keypads take any positive concert A, and a restart keeps it.
        if (!number || spec.storage == Spec::Storage::writeOnly || juce::String (spec.key) == "reference_freq")
            continue;
        // The first value exceeds even the largest float, about 3.4e38. The second fits a float or
        // a double easily, so for those types only the option's own limit can refuse it.
        for (const auto* huge : { "1e308", "1e15" })
        {
            juce::XmlElement element ("MVConfig");
            element.setAttribute (spec.key, huge);
            MVConfig config;
            ASSERT_TRUE (config.setState (element));
            EXPECT_EQ (valueText (config, spec), valueText (MVConfig(), spec)) << spec.key << "=" << huge;
        }
    }
}

TEST (MVConfigOptions, TranspositionsBeyondAnOctaveSurviveASave)
{
    // Auto-transposition copies a patch's own transposition, and a quick slot may
    // keep it: neither may be lost at the next start.
    for (const int semitones : { 14, -14, MVConfig::maxTransposeSemitones, -MVConfig::maxTransposeSemitones })
    {
        MVConfig saved;
        saved.transpose_note = semitones;
        // With 14 semitones the slots hold 14, -14, 0 and 12, so each pass covers both signs, zero
        // and a plain octave.
        saved.quick_transpose = { semitones, -semitones, 0, 12 };

        MVConfig read;
        ASSERT_TRUE (read.setState (*saved.getState()));
        EXPECT_EQ (read.transpose_note, semitones);
        EXPECT_EQ (read.quick_transpose, saved.quick_transpose) << semitones;
    }
}

TEST (MVConfigOptions, EveryReferenceTheControllerAcceptsSurvivesASave)
{
    // The keypads take any positive concert A; a restart must not drop it.
    for (const double hz : { 0.5, 1e-3, 440.0, 25000.0 })
    {
        MVConfig saved;
        saved.reference_freq = hz;
        // The document goes through its text form here, so the formatting and parsing of the
        // number are tested and not just the attribute lookup.
        const auto parsed = juce::parseXML (saved.getState()->toString());
        ASSERT_NE (parsed, nullptr);

        MVConfig read;
        ASSERT_TRUE (read.setState (*parsed));
        // The comparison is exact. 1e-3 has no exact binary form, so the written text must carry
        // enough digits to give back the very same double.
        EXPECT_EQ (read.reference_freq, hz);
    }
}

TEST (MVConfigOptions, MissingAttributesKeepTheValuesInMemory)
{
    MVConfig config;
    // Neither value is the default, which tells "left alone" from "reset". setState overlays the
    // attributes it finds on the current values, so a caller who wants defaults for the rest has
    // to call setOptionsToDefaults first.
    config.tempo = 88.0;
    config.show_smile = false;

    juce::XmlElement element ("MVConfig");
    element.setAttribute ("metro_gain", "0.5");
    ASSERT_TRUE (config.setState (element));

    EXPECT_EQ (config.tempo, 88.0);
    EXPECT_FALSE (config.show_smile);
    EXPECT_FLOAT_EQ (config.metro_gain, 0.5f);
    // The flag is set although the element has no WindowLayout child: it follows from an accepted
    // root, whereas a refused root leaves it false.
    EXPECT_TRUE (config.windowLayoutLoaded);
}

TEST (MVConfigOptions, OlderAndSecondKeys)
{
    // The older daily-goal key is read only when the new one is missing.
    {
        juce::XmlElement older ("MVConfig");
        older.setAttribute ("daily_goal_minutes", "45");
        MVConfig config;
        config.setState (older);
        EXPECT_EQ (config.daily_goal_minutes_new, 45);
        // The older key is not written back, so saving moves the value over to the new name.
        EXPECT_FALSE (config.getState()->hasAttribute ("daily_goal_minutes"));

        // Both keys are now present, 45 under the older name and 30 under the new one, and the new
        // one wins.
        older.setAttribute ("daily_goal_minutes_new", "30");
        config.setState (older);
        EXPECT_EQ (config.daily_goal_minutes_new, 30);
    }
    // The subdivision code is read from older files but never written.
    {
        juce::XmlElement older ("MVConfig");
        older.setAttribute ("metro_subdiv_code", "300");
        MVConfig config;
        config.setState (older);
        EXPECT_EQ (config.metro_subdiv_code, 300);
        EXPECT_FALSE (config.getState()->hasAttribute ("metro_subdiv_code"));
    }
    // The analysis volume-in-centre option is written under both of its names and
    // read from either.
    {
        MVConfig config;
        config.show_analysis_target_volume_center = true;
        const auto state = config.getState();
        EXPECT_EQ (state->getStringAttribute ("show_analysis_target_volume_center"), "1");
        EXPECT_EQ (state->getStringAttribute ("show_analysis_volume_center"), "1");

        // Only the second name is present here, which shows that it is enough without the first.
        juce::XmlElement older ("MVConfig");
        older.setAttribute ("show_analysis_volume_center", "1");
        MVConfig reread;
        reread.setState (older);
        EXPECT_TRUE (reread.show_analysis_target_volume_center);
    }
    // The note list's tuning-column direction has its own key: a file written
    // before it existed reads as the default, whatever the note column holds.
    {
        juce::XmlElement older ("MVConfig");
        older.setAttribute ("tune_note_desc", "1");
        MVConfig config;
        config.setState (older);
        EXPECT_TRUE (config.tune_note_desc);
        EXPECT_TRUE (config.tune_tuning_desc);

        // The two directions are set to opposite values, so a key shared between them or swapped
        // would make one of the checks below fail.
        config.tune_note_desc = true;
        config.tune_tuning_desc = false;
        MVConfig reread;
        reread.setState (*config.getState());
        EXPECT_TRUE (reread.tune_note_desc);
        EXPECT_FALSE (reread.tune_tuning_desc);
    }
}

TEST (MVConfigOptions, NoKeyNamesTwoOptions)
{
    // Two entries under one name would silently share one attribute in the file.
    juce::StringArray names;
    for (const auto& spec : MVConfig::getOptionTable())
    {
        names.add (spec.key);
        if (spec.otherKey != nullptr)
            names.add (spec.otherKey);
    }
    // The argument false makes the comparison case-sensitive, as XML attribute names are, so two
    // keys that differ only in letter case count as distinct.
    juce::StringArray unique (names);
    unique.removeDuplicates (false);
    EXPECT_EQ (unique.size(), names.size());
}

TEST (MVConfigOptions, IndexedLookupsStayInsideTheirTables)
{
    MVConfig config;
    struct Case
    {
        int family, level;
        float inTune, hold;
    };
    // Family and level fall back independently. Family 7 with level 1 becomes wind but keeps its
    // level, giving 3.5 and 10, while -1 with level 9 loses both and gives the same 5.5 and 7 as
    // the first case.
    const Case cases[] = {
        { MVConfig::wind, 0, 5.5f, 7.0f },
        { MVConfig::strings, 3, 10.0f, 5.0f },
        { MVConfig::voice, 2, 16.0f, 15.0f },
        { 7, 1, 3.5f, 10.0f }, // unknown family: wind
        { -1, 9, 5.5f, 7.0f }, // and an unknown level: the first
    };
    for (const auto& c : cases)
    {
        const auto t = config.getTunerThresholds (c.family, c.level);
        EXPECT_FLOAT_EQ (t.inTuneCents, c.inTune) << c.family << "/" << c.level;
        EXPECT_FLOAT_EQ (t.holdSeconds, c.hold) << c.family << "/" << c.level;
    }
    EXPECT_FLOAT_EQ (config.getTunerThresholds (MVConfig::voice, 1).smileCents, 16.0f);
    EXPECT_FLOAT_EQ (config.getTunerThresholds (MVConfig::strings, 0).nearCents, 30.0f);
    EXPECT_FLOAT_EQ (config.getTunerThresholds (MVConfig::wind, 3).thinkingCents, 30.0f);

    config.skill_mode_voice = 17; // set in place by a page, never through the file
    // Such a direct write skips the range check of setState, so the getter makes its own and
    // returns 0 for 17.
    EXPECT_EQ (config.getSkillLevel (MVConfig::voice), 0);
    config.string_damp_mode = 2;
    EXPECT_EQ (config.getDampingChoice (MVConfig::strings), 2);
    // An unknown damping choice is expected to act as choice 1, unlike an unknown skill level,
    // which becomes 0.
    EXPECT_EQ (config.getDampingAverage (5, 5), config.getDampingAverage (MVConfig::wind, 1));

    // Kinds 0 to 4 each give a pointer to a member of this config, so writing 2 through kind 3
    // changes daily_record_goal_count itself. Any index outside that range must give null, which
    // callers have to check before they dereference.
    for (int kind = 0; kind < 5; ++kind)
        ASSERT_NE (config.getDailyGoal (kind), nullptr);
    *config.getDailyGoal (3) = 2;
    EXPECT_EQ (config.daily_record_goal_count, 2);
    EXPECT_EQ (config.getDailyGoal (5), nullptr);
    EXPECT_EQ (config.getDailyGoal (-1), nullptr);
}
