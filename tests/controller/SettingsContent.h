/*
 * Fills an AppState with recognisable values and later checks part of them on a state that has
 * been read back. changeEveryFile writes through the preferences, the config, the tuning manager
 * and the statistics manager; expectChangedCollections looks at the group lists, their selected
 * indices and the two named current entries. The names are repeated as literals in both functions,
 * so a change in one needs the same change in the other.
 */
#pragma once

#include "model/TuningManager.h"
#include "state/AppState.h"
#include "state/StatsManager.h"

#include <gtest/gtest.h>

/** Content away from the factory values for every settings file, and the checks that
    it was read back. Each value chosen here survives a save and a restart. */
namespace SettingsContent
{
/** ".audiosetup.xml" as the device manager writes it. */
inline constexpr const char* deviceStateText =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
    "<DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"Out\" "
    "audioInputDeviceName=\"In\"\r\n"
    "             audioDeviceRate=\"44100\" audioDeviceBufferSize=\"512\"/>\r\n";

inline void changeEveryFile (AppState& s)
{
    s.prefs.midi_bendrange = 7;
    s.prefs.keep_current_scale = true;
    // The quarter second is exact in a double, so an exact comparison can tell whether the
    // fraction survived the file.
    s.prefs.last_check_time = 1710000000.25;

    ASSERT_TRUE (s.tuningManager->loadUserTemperamentsFromText (
        R"({ "temperaments": [ { "name": "Mine", "shortname": "M", "intervals": [ 0, 0.1, -0.2, 0.3 ] },
                              { "name": "Grüne Stimmung", "shortname": "G", "intervals": [ 0.01 ] } ] })",
        false));
    s.config.custom_temperament = "Mine";
    s.config.use_custom_temperament = true;
    s.config.reference_freq = 442.0;

    auto& scales = s.config.droneSeqGroups.emplace_back();
    scales.name = "Scales";
    scales.insertPreset (0, DroneSequencePreset());
    // The new group was appended, so its index is the size minus one: with two groups before it,
    // 2.
    s.config.current_seq_group = (int)s.config.droneSeqGroups.size() - 1;
    s.config.currentDroneSequencePreset.name = "Warm-up";

    auto& practice = s.config.metronomeGroups.emplace_back();
    practice.name = "Practice";
    practice.insertPreset (-1, MetronomePreset (203, 104));
    s.config.current_met_group = (int)s.config.metronomeGroups.size() - 1;
    s.config.basicMetronomeGroup.name = "Basic";

    // Read, changed and written back as a whole, so the fields not named here keep their values.
    auto values = s.statsManager->getStreakBookkeeping();
    values.longest_streak_days = 12;
    values.longest_streak_start = 1710000000.5;
    values.bestweek_duration = 3600.0;
    s.statsManager->setStreakBookkeeping (values);
}

inline void expectChangedCollections (const AppState& s)
{
    // Fatal, because back() on an empty list is undefined.
    ASSERT_FALSE (s.config.droneSeqGroups.empty());
    EXPECT_EQ (s.config.droneSeqGroups.back().name, "Scales");
    EXPECT_EQ (s.config.current_seq_group, (int)s.config.droneSeqGroups.size() - 1);
    EXPECT_EQ (s.config.currentDroneSequencePreset.name, "Warm-up");

    ASSERT_FALSE (s.config.metronomeGroups.empty());
    EXPECT_EQ (s.config.metronomeGroups.back().name, "Practice");
    EXPECT_EQ (s.config.current_met_group, (int)s.config.metronomeGroups.size() - 1);
    EXPECT_EQ (s.config.basicMetronomeGroup.name, "Basic");
}
} // namespace SettingsContent
