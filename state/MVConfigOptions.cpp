// The options of the settings model: one table with every stored key, its member,
// factory value and range, and the defaults, reading and writing that walk it.
#include "model/RecordLimits.h"
#include "state/MVConfig.h"
#include "state/SettingSpec.h"

namespace
{
using Spec = MVConfig::OptionSpec;
using C = MVConfig;

// Holds every stored option of the settings model as one row of a constexpr table: attribute key,
// member pointer, factory value and, for numbers, a lowest and highest value. Resetting, writing
// and reading contain no per-option code; each hands the object and the same table to a
// SettingTable template, so a new option needs a member and a row and is then covered by all
// three. The keys are what settings files contain, so renaming one cuts the option off from values
// already saved. State that is not an option attribute, such as the reverb parameters and the
// listen intervals, is set by hand after the table.
constexpr double transposeBound = C::maxTransposeSemitones;
// Any finite reference above 0 Hz, as the controller and the keypads accept it: a
// restart keeps what the user entered.
constexpr double lowestReferenceHz = std::numeric_limits<double>::denorm_min();
// Together with the smallest positive double as lower bound, this lets every finite positive
// reference through, 440 or 442.5 as well as 0.001, and shuts out zero, negative numbers and
// infinity. Code that divides by the reference or takes its logarithm relies on zero staying out.
constexpr double highestReferenceHz = std::numeric_limits<double>::max();
// Taken from RecordLimits instead of being typed in again, so a change there moves the table too.
// maxTempo serves two rows: it ends the range of tempo and also that of metro_increment_value,
// whose range starts at 1 so that a step of "-" or "+" cannot be zero.
constexpr double minTempo = RecordLimits::minTempo, maxTempo = RecordLimits::maxTempo;
// Upper end for the meter and subdivision codes of both layers. The ranges start at 0 because a
// meter code of 0 means a custom meter. A range only limits the number: a code inside it need not
// have an entry in the code tables, so lookups still have to cope with an unknown one.
constexpr double maxCode = RecordLimits::maxCode;
// Positions in lists the program builds (temperament groups, brass instruments):
// an index past a list's end falls back where it is used.
constexpr double maxIndex = 1000000.0;
// Worked out, 20 * log10 (16) is about 24.1 dB. It bounds the linear options inputmon_level and
// metro_gain. instrument_level is kept in decibels and has its own limit of 24.0, so the two must
// not be swapped: 16 used there would mean 16 dB, a factor of about 6.3.
constexpr double maxGain = 16.0;      // linear, +24 dB, as the preset volumes
// Shared by the five metro beat scale options. Their lower bound is 0 and not some small positive
// number, because 0 is a meaningful choice: it selects the default beat unit of the note family.
// Code that uses a scale must replace 0 before multiplying or dividing by it.
constexpr double maxBeatScale = 64.0; // as a meter entry's beat scale
// Bounds metro_subdiv and polysubdiv, both starting at 1. The beat counts metro_meter,
// met_top_count and polybeats_per_bar have 64.0 written in their rows, so a change here does not
// reach them. For beats, 64 is also what a juce::uint64 mask can describe with bit n standing for
// beat n; a higher beat limit would need wider masks.
constexpr double maxCount = 64.0;     // subdivisions and poly-meter beats, as the meter
// Comes to 1440, the most minutes a day can hold, and limits the total, metronome, sound and
// analysis goals. The recordings goal is a count, not a duration, so its row has a separate limit
// of 1000. In all five, 0 means that no goal is set.
constexpr double dayMinutes = 24.0 * 60.0;
// Upper end for last_streaks_shown_time and first_launch_time, both in seconds since 1970. Their
// lower end of 0 has to stay allowed, since it marks "never shown" and "not started yet" and is
// the factory value of both.
constexpr double latestTime = Spec::latestTime;

// Ranges below are the ones the values are defined over (choice indices, pans,
// ratios) or the ones the program uses them in (the tempo keypad, the sliders, the
// code tables); a value read outside its range is reset and the user told.
// clang-format off
constexpr Spec optionTable[] = {
    // Tuning and notation
    setting ("reference_freq", &C::reference_freq, 440.0, lowestReferenceHz, highestReferenceHz),
    setting ("use_custom_temperament", &C::use_custom_temperament, false),
    setting ("custom_temperament", &C::custom_temperament, "Just / Pure"),
    setting ("lock_temperament_to_aref", &C::lock_temperament_to_aref, false),
    setting ("notation_type", &C::notation_type, 0, 0.0, 23.0),
    setting ("notation_type_name", &C::notation_type_name, "English"),
    setting ("transpose_note", &C::transpose_note, 0, -transposeBound, transposeBound),
    setting ("transposeoctave", &C::transposeoctave, 0, -10.0, 10.0),
    setting ("key_note", &C::key_note, 60.0f, 0.0, 127.0),
    setting ("key_note_sharp", &C::key_note_sharp, true),
    setting ("key_note_minor", &C::key_note_minor, false),
    setting ("scale_name", &C::scale_name, "Major"),
    setting ("double_tap_key_change", &C::double_tap_key_change, true),
    setting ("auto_root_detect", &C::auto_root_detect, true),
    setting ("shift_drones_with_key", &C::shift_drones_with_key, true),
    setting ("tap_switch_temperament", &C::tap_switch_temperament, false),
    setting ("quick_transpose_0", &C::quick_transpose, 0, C::quickTransposeDefaults[0], -transposeBound, transposeBound),
    setting ("quick_transpose_1", &C::quick_transpose, 1, C::quickTransposeDefaults[1], -transposeBound, transposeBound),
    setting ("quick_transpose_2", &C::quick_transpose, 2, C::quickTransposeDefaults[2], -transposeBound, transposeBound),
    setting ("quick_transpose_3", &C::quick_transpose, 3, C::quickTransposeDefaults[3], -transposeBound, transposeBound),
    setting ("selected_tuning_group", &C::selected_tuning_group, 1, 0.0, maxIndex),
    setting ("selected_tuning_group_item", &C::selected_tuning_group_item, 0, 0.0, maxIndex),

    // Instrument and tone generator
    setting ("patchname", &C::patchname, ""),
    setting ("string_patchname", &C::string_patchname, ""),
    setting ("output_only", &C::output_only, false),
    setting ("respect_ext_velocity", &C::respect_ext_velocity, false),
    setting ("auto_limit_volume_new", &C::auto_limit_volume_new, true),
    setting ("piano_sustain_mode", &C::piano_sustain_mode, 1, 0.0, 1.0),
    setting ("instrument_level", &C::instrument_level, 0.0f, -100.0, 24.0),
    setting ("instrument_pan", &C::instrument_pan, 0.5f, 0.0, 1.0),
    setting ("reverb_send", &C::reverb_send, 0.15f, 0.0, 1.0),
    setting ("auto_transpose", &C::auto_transpose, false),
    setting ("tone_play_type", &C::tone_play_type, 0, 0.0, 3.0),
    setting ("tone_octave", &C::tone_octave, 4, 0.0, 8.0),
    setting ("tone_transpose_interval", &C::tone_transpose_interval, 2, -transposeBound, transposeBound),
    setting ("tone_transpose_key", &C::tone_transpose_key, false),
    setting ("tone_transpose_with_scale", &C::tone_transpose_with_scale, true),
    setting ("tone_use_harm_series", &C::tone_use_harm_series, false),
    setting ("auto_tone_mode_new", &C::auto_tone_mode_new, true),
    setting ("auto_chord_mode", &C::auto_chord_mode, false),
    setting ("manual_transpose_drones", &C::manual_transpose_drones, false),
    setting ("listen_key_follow", &C::listen_key_follow, false),
    setting ("autovib_enabled", &C::autovib_enabled, false),
    setting ("autovib_onset_delay", &C::autovib_onset_delay, C::factoryVibratoOnsetDelay, 0.0, 60.0),
    setting ("autovib_depth", &C::autovib_depth, C::factoryVibratoDepth, 0.0, 0.5),
    setting ("autovib_rate", &C::autovib_rate, C::factoryVibratoRate, 0.0, 50.0),
    setting ("autovib_rate_auto", &C::autovib_rate_auto, true),
    setting ("auto_octave_shift", &C::auto_octave_shift, false),
    setting ("auto_octave_shift_drag", &C::auto_octave_shift_drag, true),
    setting ("grid_scroll_lock", &C::grid_scroll_lock, false),
    setting ("piano_scroll_lock", &C::piano_scroll_lock, true),
    setting ("grid_stats_mode", &C::grid_stats_mode, false),
    setting ("piano_key_width_mode", &C::piano_key_width_mode, 1, 0.0, 3.0),
    setting ("metro_drone_button_mode", &C::metro_drone_button_mode, 0, 0.0, 2.0),
    setting ("allow_background_drone", &C::allow_background_drone, false),
    setting ("last_autoscale_brassindex", &C::last_autoscale_brassindex, 0, 0.0, maxIndex),
    setting ("last_autoscale_brassinstindex", &C::last_autoscale_brassinstindex, 0, 0.0, maxIndex),
    setting ("show_autoscale_high_partials", &C::show_autoscale_high_partials, false),
    setting ("show_autoscale_vhigh_partials", &C::show_autoscale_vhigh_partials, false),

    // Tuner
    setting ("damp_mode", &C::damp_mode, 0, 0.0, 2.0),
    setting ("wind_damp_mode", &C::wind_damp_mode, 1, 0.0, 2.0),
    setting ("string_damp_mode", &C::string_damp_mode, 1, 0.0, 2.0),
    setting ("voice_damp_mode", &C::voice_damp_mode, 1, 0.0, 2.0),
    setting ("skill_mode", &C::skill_mode, 0, 0.0, 3.0),
    setting ("skill_mode_string", &C::skill_mode_string, 0, 0.0, 3.0),
    setting ("skill_mode_voice", &C::skill_mode_voice, 0, 0.0, 3.0),
    setting ("pitch_stats_fast_reset", &C::pitch_stats_fast_reset, true),
    setting ("pitch_stats_fast_reset_time", &C::pitch_stats_fast_reset_time, 0.6, 0.0, 3600.0),
    setting ("pitch_stats_slow_reset_time", &C::pitch_stats_slow_reset_time, 1.5, 0.0, 3600.0),
    setting ("timbre_limit", &C::timbre_limit, 9.0f, 0.0, 16.0),
    setting ("use_slow_response", &C::use_slow_response, false),
    setting ("tuning_page_type", &C::tuning_page_type, 0, 0.0, 1.0),
    setting ("tuner_page_tuner_style", &C::tuner_page_tuner_style, 1, 0.0, 2.0),
    setting ("analysis_page_tuner_style", &C::analysis_page_tuner_style, 1, 0.0, 2.0),
    setting ("show_tenth_cent", &C::show_tenth_cent, true),
    setting ("show_cents_display", &C::show_cents_display, true),
    setting ("show_notename_display", &C::show_notename_display, true),
    setting ("show_keyboard_tuner", &C::show_keyboard_tuner, true),
    setting ("show_keyboard_cents", &C::show_keyboard_cents, true),
    setting ("show_keyboard_onsets", &C::show_keyboard_onsets, true),
    setting ("show_keyboard_note_tuner", &C::show_keyboard_note_tuner, true),
    setting ("show_pitch_wheel_tuner", &C::show_pitch_wheel_tuner, true),
    setting ("show_tockwell_met", &C::show_tockwell_met, true),
    setting ("show_tuner_wheel_new", &C::show_tuner_wheel_new, true),
    setting ("show_onsets", &C::show_onsets, true),
    setting ("show_percent_intune", &C::show_percent_intune, true),
    setting ("show_phantom_face", &C::show_phantom_face, true),
    setting ("show_smile", &C::show_smile, true),
    setting ("show_smile_surprise", &C::show_smile_surprise, true),
    setting ("show_thinking", &C::show_thinking, true),
    setting ("show_bar_with_smile", &C::show_bar_with_smile, false),
    setting ("show_delta_interval", &C::show_delta_interval, false),
    setting ("show_target_onsets", &C::show_target_onsets, false),
    setting ("show_target_timbre", &C::show_target_timbre, false),
    setting ("show_target_volume", &C::show_target_volume, true),
    setting ("show_target_volume_center", &C::show_target_volume_center, false),
    setting ("show_analysis_target_timbre", &C::show_analysis_target_timbre, true),
    setting ("show_analysis_target_volume", &C::show_analysis_target_volume, true),
    setting ("show_analysis_target_volume_center", &C::show_analysis_target_volume_center, false)
        .withOtherKey ("show_analysis_volume_center", Spec::OtherKey::alsoWritten),
    setting ("show_transpose_quick", &C::show_transpose_quick, true),
    setting ("allow_autogain_newer", &C::allow_autogain_newer, false),
    setting ("shown_met_tip", &C::shown_met_tip, false),
    setting ("shown_mode_tip", &C::shown_mode_tip, false),
    setting ("shown_temp_tip", &C::shown_temp_tip, false),
    setting ("shown_tunertype_tooltip", &C::shown_tunertype_tooltip, false),
    setting ("shown_mettype_tooltip", &C::shown_mettype_tooltip, false),

    // Audio, devices and network
    setting ("input_channel", &C::input_channel, 0, 0.0, 1023.0),
    setting ("inputmon_enabled", &C::inputmon_enabled, false),
    setting ("inputmon_level", &C::inputmon_level, 1.0f, 0.0, maxGain),
    setting ("inputmon_pan", &C::inputmon_pan, 0.5f, 0.0, 1.0),
    setting ("always_use_sysdefault_device", &C::always_use_sysdefault_device, false),
    setting ("high_perf_mode", &C::high_perf_mode, false),
    setting ("ableton_link_enabled", &C::ableton_link_enabled, false),
    setting ("bt_silence_mitigation", &C::bt_silence_mitigation, 0.0003f, 0.0, 1.0),
    setting ("allow_bt_silence_mitigation", &C::allow_bt_silence_mitigation, false),
    setting ("check_new_version", &C::check_new_version, true),
    // The same text as the sample-set reader's default key.
    setting ("esf_key", &C::esf_key, "MV Tuner factory samples 1"),
    setting ("support_address", &C::support_address, "support@marovin.example"),
    setting ("website_address", &C::website_address, "https://marovin.example/"),
    setting ("privacy_address", &C::privacy_address, "https://marovin.example/privacy"),
    setting ("release_address", &C::release_address, "https://marovin.example/releases/"),

    // Recording, playback and analysis
    setting ("loop_playback", &C::loop_playback, false),
    setting ("analyze_playback", &C::analyze_playback, true),
    setting ("file_playback_level", &C::file_playback_level, 1.0f, 0.0, 2.0),
    setting ("file_sort_type", &C::file_sort_type, 1, 1.0, 2.0),
    setting ("recordingSidebarAlwaysOn", &C::recordingSidebarAlwaysOn, true),
    setting ("show_active_plot", &C::show_active_plot, 0, 0.0, 4.0),
    setting ("plot_pitch", &C::plot_pitch, true),
    setting ("plot_wave", &C::plot_wave, true),
    setting ("plot_pitch_staff", &C::plot_pitch_staff, true),
    setting ("plot_wave_staff", &C::plot_wave_staff, false),
    setting ("plot_timbre_wave", &C::plot_timbre_wave, true),
    setting ("plot_timbre_staff", &C::plot_timbre_staff, false),
    setting ("pitch_plot_size", &C::pitch_plot_size, 0, 0.0, 2.0),
    setting ("clef_mode", &C::clef_mode, 1, 0.0, 4.0),
    setting ("staff_color_mode", &C::staff_color_mode, 0, 0.0, 1.0),
    setting ("filled_spectral_plot", &C::filled_spectral_plot, true),
    setting ("waveform_timespan", &C::waveform_timespan, 10.0, 0.001, 3600.0),
    setting ("waveform_ampscale", &C::waveform_ampscale, 1.0, 0.0, 4.0),

    // Practice statistics
    setting ("daily_goal_minutes_new", &C::daily_goal_minutes_new, 0, 0.0, dayMinutes)
        .withOtherKey ("daily_goal_minutes", Spec::OtherKey::readWhenMissing),
    setting ("daily_met_goal_minutes", &C::daily_met_goal_minutes, 0, 0.0, dayMinutes),
    setting ("daily_sound_goal_minutes", &C::daily_sound_goal_minutes, 0, 0.0, dayMinutes),
    setting ("daily_record_goal_count", &C::daily_record_goal_count, 0, 0.0, 1000.0),
    setting ("daily_analysis_goal_minutes", &C::daily_analysis_goal_minutes, 0, 0.0, dayMinutes),
    setting ("show_streaks_mode", &C::show_streaks_mode, 2, 0.0, 3.0),
    setting ("last_streaks_shown_time", &C::last_streaks_shown_time, 0.0, 0.0, latestTime),
    setting ("first_launch_time", &C::first_launch_time, 0.0, 0.0, latestTime),
    setting ("show_time_streaks", &C::show_time_streaks, true),
    setting ("tunelisttype", &C::tunelisttype, 0, 0.0, 2.0),
    setting ("tune_note_desc", &C::tune_note_desc, false),
    setting ("tune_tuning_desc", &C::tune_tuning_desc, true),
    setting ("tune_note_groupoct", &C::tune_note_groupoct, false),
    setting ("tune_dur_desc", &C::tune_dur_desc, true),
    setting ("tune_hideshort", &C::tune_hideshort, true),

    // Shell
    setting ("last_used_page", &C::last_used_page, 0, 0.0, 4.0),
    setting ("language_override", &C::language_override, ""),
    setting ("enable_visual_touches", &C::enable_visual_touches, false),
    setting ("keep_screen_on", &C::keep_screen_on, false),

    // Metronome
    setting ("tempo", &C::tempo, 120.0, minTempo, maxTempo),
    setting ("quantize_metro_changes", &C::quantize_metro_changes, false),
    setting ("metro_meter", &C::metro_meter, 4, 1.0, 64.0),
    setting ("metro_meter_code", &C::metro_meter_code, 203, 0.0, maxCode),
    setting ("metro_subdiv", &C::metro_subdiv, 1, 1.0, maxCount),
    setting ("metro_subdiv_code", &C::metro_subdiv_code, 104, 0.0, maxCode).withStorage (Spec::Storage::readOnly),
    setting ("metro_beat_scale", &C::metro_beat_scale, 0.0, 0.0, maxBeatScale),
    setting ("metro_2beat_scale", &C::metro_2beat_scale, 0.0, 0.0, maxBeatScale),
    setting ("metro_4beat_scale", &C::metro_4beat_scale, 0.0, 0.0, maxBeatScale),
    setting ("metro_8beat_scale", &C::metro_8beat_scale, 0.0, 0.0, maxBeatScale),
    setting ("metro_16beat_scale", &C::metro_16beat_scale, 0.0, 0.0, maxBeatScale),
    setting ("met_use_beats_only", &C::met_use_beats_only, false),
    setting ("met_top_count", &C::met_top_count, 4, 1.0, 64.0),
    setting ("met_note_base", &C::met_note_base, 4, 1.0, 64.0),
    setting ("subdiv_beat_sound", &C::subdiv_beat_sound, false),
    setting ("metro_gain", &C::metro_gain, 1.0f, 0.0, maxGain),
    setting ("metro_pan", &C::metro_pan, 0.5f, 0.0, 1.0),
    setting ("bodybeat_metro", &C::bodybeat_metro, false),
    setting ("use_basic_met", &C::use_basic_met, false),
    setting ("basic_keeps_state", &C::basic_keeps_state, false),
    setting ("last_main_metro_meter_code", &C::last_main_metro_meter_code, 203, 0.0, maxCode),
    setting ("last_main_metro_subdiv_code", &C::last_main_metro_subdiv_code, 104, 0.0, maxCode),
    setting ("restore_preset_tempo", &C::restore_preset_tempo, true),
    setting ("tempo_adjust_commit_mode", &C::tempo_adjust_commit_mode, 2, 0.0, 2.0),
    setting ("tempo_popup_mode", &C::tempo_popup_mode, 1, 0.0, 2.0),
    setting ("metro_increment_value", &C::metro_increment_value, 1, 1.0, maxTempo),
    setting ("metro_visual_beat", &C::metro_visual_beat, false),
    setting ("metro_visual_bar", &C::metro_visual_bar, false),
    setting ("metro_curr_beat", &C::metro_curr_beat, true),
    setting ("avsync_offset", &C::avsync_offset, 0.0, -10.0, 10.0),
    setting ("met_display_mode", &C::met_display_mode, 2, 0.0, 16.0),
    setting ("met_display_mode_adv", &C::met_display_mode_adv, 0, 0.0, 16.0),
    setting ("met_animate_show_smile", &C::met_animate_show_smile, true),
    setting ("auto_hide_meter", &C::auto_hide_meter, true),
    setting ("auto_hide_subdiv", &C::auto_hide_subdiv, false),
    setting ("meter_select_topbot", &C::meter_select_topbot, false),
    setting ("tap_tempo_update_every", &C::tap_tempo_update_every, true),
    setting ("tap_tempo_average", &C::tap_tempo_average, 4, 1.0, 16.0),
    setting ("tap_tempo_show_circle", &C::tap_tempo_show_circle, true),
    setting ("tap_tempo_measure_only", &C::tap_tempo_measure_only, false),
    setting ("tap_tempo_show_tockwell", &C::tap_tempo_show_tockwell, true),
    setting ("polybeat_enabled", &C::polybeat_enabled, false),
    setting ("polysubdiv_enabled", &C::polysubdiv_enabled, false),
    setting ("polybeat_mix", &C::polybeat_mix, 0.5f, 0.0, 1.0),
    setting ("polysubdiv_mix", &C::polysubdiv_mix, 0.5f, 0.0, 1.0),
    setting ("polybeat_mix_mode", &C::polybeat_mix_mode, -1, -1.0, 1.0),
    setting ("polysubdiv_mix_mode", &C::polysubdiv_mix_mode, -1, -1.0, 1.0),
    setting ("polymetercode", &C::polymetercode, 202, 0.0, maxCode),
    setting ("polybeats_per_bar", &C::polybeats_per_bar, 3, 1.0, 64.0),
    setting ("polybeatmask", &C::polybeatmask, ~juce::uint64 { 0 }),
    setting ("polyaccentmask", &C::polyaccentmask, juce::uint64 { 1 }),
    setting ("polysubdiv_code", &C::polysubdiv_code, 300, 0.0, maxCode),
    setting ("polysubdiv", &C::polysubdiv, 3, 1.0, maxCount),
    setting ("polymeter_by_count", &C::polymeter_by_count, true),
};
// clang-format on
} // namespace

// Gives code outside this file its way to the table, which sits in an unnamed namespace. The table
// has static storage, so the span stays valid for the whole run and may be kept. Code that walks
// it must expect rows without a range: switches, texts and the two 64-bit masks have none.
std::span<const MVConfig::OptionSpec> MVConfig::getOptionTable()
{
    // The span takes its length from the array type, so adding or removing a row needs no count to
    // be updated. Nothing is copied; the rows are const and shared by everyone who asks.
    return optionTable;
}

// Works in two steps: first the table's options, then the few values that have no row. Whatever is
// named in neither step keeps its present value, for example the window layouts, the preset
// groups, metroAutoAdvance and showVisualTuner. Only this object changes; engines holding copies
// of option values go on with the old ones until they are handed new ones.
void MVConfig::setOptionsToDefaults()
{
    // The option members have no initialisers in the class, so a numeric or bool member added
    // without a row would hold an indeterminate value after construction. Array options need one
    // row per element, with the index before the factory value: quick_transpose_1 has index 1 and
    // factory value -2, while the single number after the member in the tone_octave row, 4, is the
    // factory value itself.
    SettingTable::applyFactoryValues<MVConfig> (*this, optionTable);

    // These two arrays are parallel: slot n here switches the interval in slot n below. Neither
    // has an initialiser in the class, so both must be filled here. Only the first slot starts
    // switched on.
    listenIntervalEnabled = { true, false, false };
    // Semitones above the tracked note: for note 60 the slots stand for 60, 64 and 67, a major
    // triad. With the switches above, only the unison is active at first, and the third and fifth
    // are ready to be turned on.
    listenInterval = { 0.0f, 4.0f, 7.0f };
    // The member already starts as true in the class, so this line matters for a later reset,
    // after the overlay has been switched off during the run.
    showVisualCountIn = true;
    // The reverb is saved as a child element and not as attributes, so it has no rows and resets
    // itself. The amount sent to it, reverb_send, is an ordinary option and went back to 0.15 with
    // the table.
    reverbParams.setToDefaults();
}

// Covers only the attributes of the settings element. The caller supplies the element and adds the
// children, such as the reverb parameters and the layouts, itself.
void MVConfig::writeOptions (juce::XmlElement& element) const
{
    // Two rows depart from one attribute per option. show_analysis_target_volume_center is also
    // written under its second key, show_analysis_volume_center, while metro_subdiv_code is marked
    // read-only and left out, so a value read from an older file is not carried into the next
    // save.
    SettingTable::writeAttributes<MVConfig> (*this, optionTable, element);
}

// Does not look at the element's name and reports nothing back; setState has to settle beforehand
// that this is an "MVConfig" element. Values are read over those already present, so the outcome
// depends on the object's earlier state: a file without tempo gives 120 on a freshly built object,
// but leaves 90 in one that was set to 90.
void MVConfig::readOptions (const juce::XmlElement& element)
{
    // Each row knows only its own range, so options that belong together are not compared:
    // metro_meter and metro_meter_code may each be in range and still describe different meters.
    // For daily_goal_minutes_new, a file that has only the older daily_goal_minutes supplies the
    // value from there; when both are present, the newer key counts.
    SettingTable::readAttributes<MVConfig> (*this, optionTable, element);
}
