#pragma once

#include "model/DroneSequencePresetGroup.h"
#include "model/MetronomePresetGroup.h"
#include "model/XmlSerializable.h"
#include "state/ReverbParams.h"
#include "state/WindowLayout.h"

#include <array>
#include <span>
#include <string>
#include <vector>

template <typename Owner>
struct SettingSpec;

/** The settings model: every user option (saved as the attributes of ".config.xml"
    with root "MVConfig"), the current window layout with the named layout and
    custom view presets, and the run-time values that pages and the controller share
    but that are never saved.

    Options are members named by their attribute key. Their types, factory values
    and allowed ranges are listed once, in the options table (MVConfigOptions.cpp);
    the constructor, setOptionsToDefaults, getState and setState all work from it.

    Belongs to the message thread. A few option values are read by the audio
    thread through copies the controller hands to the engines. Copyable by value. */
class MVConfig : public XmlSerializable
{
public:
    using WindowLayout = MVWindowLayout;
    using WindowState = MVWindowState;
    using AnalysisWindowState = MVAnalysisWindowState;
    using CustomWindowLayoutState = MVCustomWindowLayoutState;
    using CustomLayoutWindowState = MVCustomLayoutWindowState;

    /** A named split-pane arrangement of the custom layout view. */
    struct CustomViewPreset
    {
        juce::String name;
        CustomWindowLayoutState state;

        bool operator== (const CustomViewPreset&) const = default;
    };

    /** Instrument families of the tuner, the index of the per-family tables. */
    enum Family
    {
        wind = 0,
        strings = 1,
        voice = 2,
        numFamilies = 3
    };

    static constexpr int numSkillLevels = 4;    // SkillMode: 0 Medium, 1 Fine, 2 Ultra-Fine, 3 Wide
    static constexpr int numDampingChoices = 3; // 0 slow, 1 normal, 2 fast

    /** The tuner thresholds of one family at one skill level. */
    struct TunerThresholds
    {
        float inTuneCents;   // within this the note is in tune
        float smileCents;    // within this the target face smiles
        float nearCents;     // the wide deviation bound: beyond it the note is far out of tune
        float thinkingCents; // beyond this the target shows its out-of-tune face
        float holdSeconds;   // length of a long tone at this level
    };

    using OptionSpec = SettingSpec<MVConfig>;

    MVConfig();

    /** Every option back to its factory value (the unsaved listen intervals,
        count-in overlay switch and reverb parameters too). Does not save. */
    void setOptionsToDefaults();

    /** A new "MVConfig" element: every option as an attribute, then the reverb
        parameters, the current window layout, the window layout presets and the
        custom view presets as children. */
    std::unique_ptr<juce::XmlElement> getState() const override;

    /** False, reading nothing, unless the element is named exactly "MVConfig".
        Otherwise reads every option, layout and preset list it finds and sets
        windowLayoutLoaded. An option that is missing, of the wrong type, out of range
        or not a number keeps its value. */
    bool setState (const juce::XmlElement& element) override;

    /** The options table, in attribute order. */
    static std::span<const OptionSpec> getOptionTable();

    //==============================================================================
    // Window layouts

    /** Stores the live window arrangement in the current layout: the main window's
        bounds and, through the main component, its detached windows and panes.
        Nothing happens while no main component is registered in AppState. */
    void captureLiveWindowLayout();

    /** Saves the live arrangement as a window layout preset and returns the name
        used. With makeUnique, while a preset of exactly that name exists, tries
        name + " 2", " 3", …; a preset of the resulting name is replaced, otherwise the
        new one is appended. */
    std::string saveCurrentWindowLayout (const std::string& name, bool makeUnique);

    /** Stores a custom view preset under name (made unique the same way with
        makeUnique), replacing one of exactly that name or appending; returns the name. */
    juce::String saveCustomLayoutPreset (const juce::String& name, const CustomWindowLayoutState& state,
                                         bool makeUnique);

    WindowLayout currentWindowLayout;
    WindowLayout::Presets windowLayoutPresets;
    std::vector<CustomViewPreset> customViewPresets;

    /** Set by setState when a "MVConfig" element was read: the current layout then
        came from the settings file. */
    bool windowLayoutLoaded = false;

    //==============================================================================
    // Metronome preset groups, kept in ".met_presets.xml" (root "MVMetronomePresets")

    /** The basic-mode group while use_basic_met is on; otherwise the group at
        current_met_group, which becomes 0 when it is out of range. With no groups at
        all the factory group is installed first. Never null; modifiable in place. */
    MetronomePresetGroup* getCurrentMetronomeGroup();

    /** The group at index; -1 gives the basic-mode group while use_basic_met is on;
        any other invalid index the first group (the factory group installed first
        when there is none). Never null. */
    MetronomePresetGroup* getMetronomeGroup (int index);

    /** Inserts a new default group at min(index, group count) (a negative index
        inserts at the front) and returns it. Pointers into the group list taken
        before may no longer be valid. */
    MetronomePresetGroup* insertMetronomeGroup (int index);

    /** Erases the group at index; an index out of range is ignored. current_met_group
        is not adjusted. */
    void removeMetronomeGroup (int index);

    /** name when no group has it, else name + " (n)" with the smallest n from 1 up
        that no group has. */
    juce::String getUniqueMetronomeGroupName (const juce::String& name) const;

    /** The groups become the factory list: one group "Default" with one 4/4 preset,
        made current. */
    void resetToFactoryMetronomePresets();

    /** The assistant preset in use: the basic-mode one while use_basic_met is on. */
    MetronomePreset& getActiveAutomatePreset();

    /** Reads a metronome presets file (absolute path, UTF-8): false, changing
        nothing, when it does not parse or its root is not "MVMetronomePresets". */
    bool loadMetronomePresets (const std::string& path);

    /** Reads a "MVMetronomePresets" element: current_met_group, the groups of
        "MetroPresetGroups" (each that reads; the list is kept when that child is
        missing), the basic-mode group and the two assistant presets. False for
        another root name. */
    bool setMetronomePresetsState (const juce::XmlElement& root);

    /** The "MVMetronomePresets" element of the groups, the basic-mode group and the
        two assistant presets, in the file's order. */
    std::unique_ptr<juce::XmlElement> getMetronomePresetsState() const;

    std::vector<MetronomePresetGroup> metronomeGroups;
    int current_met_group = 0;
    MetronomePresetGroup basicMetronomeGroup;              // the simple metronome's own group
    MetronomePreset automateMetroPreset;                   // the assistant preset of the advanced metronome
    MetronomePreset basicAutomateMetroPreset;              // the assistant preset of the simple metronome
    std::vector<MetronomePreset> metronomePresetClipboard; // copied presets, never saved

    //==============================================================================
    // Exercise collections, kept in ".drone_presets.xml" (root "MVDroneSequencePresets")

    /** The collection at index when valid, else the first; with none at all the
        factory list is installed (and made current) first. Never null. */
    DroneSequencePresetGroup* getDroneSeqGroup (int index);

    /** The collection at current_seq_group, which becomes 0 when it is out of range;
        the factory list first when there is none. Never null. */
    DroneSequencePresetGroup* getCurrentDroneSeqGroup();

    /** Inserts a new empty collection (no name, no exercises) at min(index, count)
        and returns it; references taken before may no longer be valid. */
    DroneSequencePresetGroup* insertDroneSeqGroup (int index);

    /** name when no collection has exactly that name, else name + " (n)" for the
        smallest n from 1 up that none has. */
    juce::String getUniqueDroneSeqGroupName (const juce::String& name) const;

    /** The collection named by the translated "Imported Exercises", appended when missing. */
    DroneSequencePresetGroup* getImportedDroneSeqGroup();

    /** The collections become the factory list (one empty collection "Default"),
        made current. */
    void resetToFactoryDroneSequencePresets();

    /** Reads a "MVDroneSequencePresets" element (exact name; false otherwise): the
        first child named "DroneSequencePresetGroups" (any letter case) replaces the
        collections with those of its children that read; an empty list becomes the
        factory list; current_seq_group is kept only when it names a collection, else
        0; the first "DroneSequencePreset" child (any letter case) is read into the
        current exercise. */
    bool setDroneSequencePresetsState (const juce::XmlElement& root);

    /** The "MVDroneSequencePresets" element: current_seq_group, the collections and
        the current exercise. */
    std::unique_ptr<juce::XmlElement> getDroneSequencePresetsState() const;

    std::vector<DroneSequencePresetGroup> droneSeqGroups;
    int current_seq_group = 0;
    /** The current exercise, overwritten by the controller each time it builds one;
        its drone sequence is what the engine start hands to the drone sequencer. */
    DroneSequencePreset currentDroneSequencePreset;

    //==============================================================================
    // Tuner tables (built in, never saved)

    /** The thresholds of a family at a skill level; a family outside 0..2 uses the
        wind tables and a level outside 0..3 the first level. */
    TunerThresholds getTunerThresholds (int family, int skillLevel) const;

    /** The damping average of a family for a damping choice; out-of-range indices
        fall back to wind and the normal choice. */
    float getDampingAverage (int family, int dampingChoice) const;

    /** The family's skill level and damping choice as stored in the options,
        clamped into the tables' ranges. */
    int getSkillLevel (int family) const;
    int getDampingChoice (int family) const;

    using LevelTable = std::array<float, numSkillLevels>;
    using FamilyTable = std::array<LevelTable, numFamilies>;

    FamilyTable inTuneRangeCents; // the detector's in-tune lower bound
    FamilyTable smileRangeCents;
    FamilyTable nearRangeCents; // the display range; the detector's in-tune upper bound
    FamilyTable thinkingRangeCents;
    LevelTable holdSeconds;
    /** Per family, the detector's pitch-smoothing average for each damping choice:
        the weight (0 to 1) the previous reading keeps at every analysis hop. */
    std::array<std::array<float, numDampingChoices>, numFamilies> dampingTables;
    /** The detector's four skill parameters for each skill level, shared by the
        families: 0 the long-tone hold time (s), 1 the pitch drift a steady tone may
        show (cents), 2 the shortest note counted in the statistics (s), 3 the
        in-tune share a passage needs to count as in tune (0 to 1). */
    std::array<LevelTable, 4> skillTables;
    /** The detector's two integer tuning parameters: the number of harmonics it
        weighs, and the analysis hops a new note must last before it is reported. */
    std::array<int, 2> tunerIntParameters;

    //==============================================================================
    // Run-time values (never saved)

    // Working fields of the current meter entry; bit n of a mask is beat n.
    juce::uint64 currentBeatMask = ~juce::uint64{ 0 };
    juce::uint64 currentAccentMask = 1;
    juce::uint64 currentVoiceMask = 0;
    juce::uint64 currentVoiceAccentMask = 0;
    std::vector<int> currentVoiceElements; // spoken element per beat, 0 = the default number
    bool currentUseVoice = false;
    bool resetAccentsPending = false; // the next reprogramming takes the meter's own accents
    double currentBarDuration = 1.0;  // bar duration value of the current entry
    int currentBeatsPerBar = 4;       // cached for the displays
    /** Above this tempo (BPM) eighth meters count only their group starts. */
    static constexpr double countInFastTempo = 120.0;

    // Preset sequencing.
    bool metroAutoAdvance = false; // the current group's presets play one after another
    bool holdEditedPreset = false; // the engine stays on the preset being edited
    struct AutoAdvanceState
    {
        bool autoAdvance = false;
        bool holdEditedPreset = false;
    };
    AutoAdvanceState savedAutoAdvance; // parked here while the simple metronome runs
    bool droneSequenceActive = false;  // the drone sequencer plays the current exercise with the metronome

    bool showVisualCountIn = true; // the count-in overlay shows only while this is on

    // Tuner and tone generator.
    bool lowRegisterTracking = false; // the tracking detector uses 8192-sample frames (else 2048)
    bool lowPitchAdjust = false;
    std::array<bool, 3> listenIntervalEnabled;
    std::array<float, 3> listenInterval; // semitones above the tracked note
    bool showVisualTuner = true;         // the sound page shows its bar tuner

    // Shell.
    int recPlaySidebarRequested = 0;  // non-zero while the user asked for the record/play sidebar
    juce::String currentLanguageCode; // code of the interface language in force ("en-us" after a failure)

    /** The factory values that "Reset to Default" rows and a settings reset copy back. */
    static constexpr std::array<int, 4> quickTransposeDefaults{ 0, -2, -9, -7 };
    /** Bound of a stored transposition (transpose_note and the quick slots), in
        semitones either way: the transposition chooser offers -11 to 11, but a
        patch's own transposition, which auto-transposition copies and a quick
        slot may keep, reaches four octaves. */
    static constexpr int maxTransposeSemitones = 48;
    static constexpr float factoryVibratoOnsetDelay = 0.0f; // seconds
    static constexpr float factoryVibratoDepth = 0.27f;
    static constexpr float factoryVibratoRate = 30.0f;

    //==============================================================================
    // Options, by attribute key. Factory values and ranges: the options table.

    // Tuning and notation
    double reference_freq; // Hz of A4 (note 69)
    bool use_custom_temperament;
    juce::String custom_temperament; // name of the alternate temperament
    bool lock_temperament_to_aref;
    int notation_type; // NotationType, 0 to 23
    juce::String notation_type_name;
    int transpose_note;  // semitones, written + transpose_note = sounding
    int transposeoctave; // octaves
    float key_note;      // MIDI note of the key, read modulo 12
    bool key_note_sharp;
    bool key_note_minor;
    juce::String scale_name;
    bool double_tap_key_change;
    bool auto_root_detect;
    bool shift_drones_with_key;
    bool tap_switch_temperament;
    std::array<int, 4> quick_transpose; // "quick_transpose_0" to "_3", semitones
    int selected_tuning_group;
    int selected_tuning_group_item;

    // Instrument and tone generator
    juce::String patchname;        // instrument of the sound page
    juce::String string_patchname; // instrument of the string tuner
    bool output_only;
    bool respect_ext_velocity;
    bool auto_limit_volume_new;
    int piano_sustain_mode; // 0 chord hold, 1 plain sustain
    float instrument_level; // dB
    float instrument_pan;   // 0 left to 1 right
    float reverb_send;      // 0 to 1
    bool auto_transpose;
    int tone_play_type;          // TonePlayType: 0 wheel, 1 string tuner, 2 keyboard, 3 grid
    int tone_octave;             // 0 to 8
    int tone_transpose_interval; // semitones
    bool tone_transpose_key;
    bool tone_transpose_with_scale;
    bool tone_use_harm_series;
    bool auto_tone_mode_new;
    bool auto_chord_mode;
    bool manual_transpose_drones;
    bool listen_key_follow;
    bool autovib_enabled;
    float autovib_onset_delay; // seconds
    float autovib_depth;       // 0 to 0.5
    float autovib_rate;
    bool autovib_rate_auto;
    bool auto_octave_shift;
    bool auto_octave_shift_drag;
    bool grid_scroll_lock;
    bool piano_scroll_lock;
    bool grid_stats_mode;
    int piano_key_width_mode;    // 0 to 3
    int metro_drone_button_mode; // DroneButton state, 0 to 2 (2 sustained)
    bool allow_background_drone;
    int last_autoscale_brassindex;
    int last_autoscale_brassinstindex;
    bool show_autoscale_high_partials;
    bool show_autoscale_vhigh_partials;

    // Tuner
    int damp_mode;      // Family: 0 wind, 1 strings, 2 voice
    int wind_damp_mode; // damping choice: 0 slow, 1 normal, 2 fast
    int string_damp_mode;
    int voice_damp_mode;
    int skill_mode; // SkillMode of wind, 0 to 3
    int skill_mode_string;
    int skill_mode_voice;
    bool pitch_stats_fast_reset;
    double pitch_stats_fast_reset_time; // seconds
    double pitch_stats_slow_reset_time; // seconds
    float timbre_limit;
    bool use_slow_response;
    int tuning_page_type;          // 0 target tuner, 1 string tuner
    int tuner_page_tuner_style;    // 0 none, 1 target, 2 bar
    int analysis_page_tuner_style; // 0 none, 1 target, 2 bar
    bool show_tenth_cent;
    bool show_cents_display;
    bool show_notename_display;
    bool show_keyboard_tuner;
    bool show_keyboard_cents;
    bool show_keyboard_onsets;
    bool show_keyboard_note_tuner;
    bool show_pitch_wheel_tuner;
    bool show_tockwell_met; // the metronome page's animated figure (introduced once when the page first shows)
    bool show_tuner_wheel_new;
    bool show_onsets;
    bool show_percent_intune;
    bool show_phantom_face;
    bool show_smile;
    bool show_smile_surprise;
    bool show_thinking;
    bool show_bar_with_smile;
    bool show_delta_interval;
    bool show_target_onsets;
    bool show_target_timbre;
    bool show_target_volume;
    bool show_target_volume_center;
    bool show_analysis_target_timbre;
    bool show_analysis_target_volume;
    bool show_analysis_target_volume_center; // also written as "show_analysis_volume_center"
    bool show_transpose_quick;
    bool allow_autogain_newer;
    bool shown_met_tip;
    bool shown_mode_tip;
    bool shown_temp_tip;
    bool shown_tunertype_tooltip;
    bool shown_mettype_tooltip;

    // Audio, devices and network
    int input_channel; // zero-based analysed input channel
    bool inputmon_enabled;
    float inputmon_level; // linear gain
    float inputmon_pan;   // 0 to 1
    bool always_use_sysdefault_device;
    bool high_perf_mode;
    bool ableton_link_enabled;
    float bt_silence_mitigation; // linear amplitude of the keep-awake noise
    bool allow_bt_silence_mitigation;
    bool check_new_version;
    juce::String esf_key; // the text the factory sample files are enciphered with
    // Outside addresses: the support mailbox (a plain address, no "mailto:"), the
    // product web site, its privacy-policy page and the folder of the release feed.
    juce::String support_address;
    juce::String website_address;
    juce::String privacy_address;
    juce::String release_address; // https, ending in "/"; the feed is "latest.json" below it

    // Recording, playback and analysis
    bool loop_playback;
    bool analyze_playback;
    float file_playback_level; // linear gain, 0 to 2
    int file_sort_type;        // 1 by name, 2 by date
    bool recordingSidebarAlwaysOn;
    int show_active_plot; // AnalysisPage::PlotType
    bool plot_pitch;
    bool plot_wave;
    bool plot_pitch_staff;
    bool plot_wave_staff;
    bool plot_timbre_wave;
    bool plot_timbre_staff;
    int pitch_plot_size;  // 0 normal line, 1 tall line, 2 bar
    int clef_mode;        // 0 grand staff, 1 treble, 2 bass, 3 alto, 4 tenor
    int staff_color_mode; // 0 dark, 1 light
    bool filled_spectral_plot;
    double waveform_timespan; // seconds shown by the scrolling displays
    double waveform_ampscale;

    // Practice statistics. The five daily goals (0 = none) are reached by goal kind
    // through getDailyGoal.
    int daily_goal_minutes_new; // total; the older key "daily_goal_minutes" is read when missing
    int daily_met_goal_minutes;
    int daily_sound_goal_minutes;
    int daily_record_goal_count; // recordings
    int daily_analysis_goal_minutes;
    int show_streaks_mode;          // 0 never, 1 every start, 2 daily, 3 weekly
    double last_streaks_shown_time; // seconds since 1970, 0 never
    double first_launch_time;       // seconds since 1970, 0 until the first start sets it
    bool show_time_streaks;
    int tunelisttype; // session note list's sort column: 0 note, 1 tuning, 2 time
    bool tune_note_desc;
    bool tune_tuning_desc;
    bool tune_note_groupoct;
    bool tune_dur_desc;
    bool tune_hideshort;

    // Shell
    int last_used_page;             // tab index 0 to 4
    juce::String language_override; // empty: the system language
    bool enable_visual_touches;
    bool keep_screen_on;

    // Metronome
    double tempo; // BPM
    bool quantize_metro_changes;
    int metro_meter;         // beats per bar given to the engine
    int metro_meter_code;    // 0 = custom meter
    int metro_subdiv;        // subdivisions per beat given to the engine
    int metro_subdiv_code;   // read from older files, never written
    double metro_beat_scale; // 0 = the note family's default beat unit
    double metro_2beat_scale;
    double metro_4beat_scale;
    double metro_8beat_scale;
    double metro_16beat_scale;
    bool met_use_beats_only;
    int met_top_count;
    int met_note_base;
    bool subdiv_beat_sound;
    float metro_gain; // linear gain
    float metro_pan;  // 0 to 1
    bool bodybeat_metro;
    bool use_basic_met;
    bool basic_keeps_state;
    int last_main_metro_meter_code;
    int last_main_metro_subdiv_code;
    bool restore_preset_tempo;
    int tempo_adjust_commit_mode; // 0 current preset, 1 the group's range, 2 the whole group
    int tempo_popup_mode;         // 0 auto-repeat, 1 wheel, 2 slider
    int metro_increment_value;    // BPM step of "-" and "+"
    bool metro_visual_beat;
    bool metro_visual_bar;
    bool metro_curr_beat;
    double avsync_offset; // seconds added to every beat display's delay
    int met_display_mode;
    int met_display_mode_adv;
    bool met_animate_show_smile;
    bool auto_hide_meter;
    bool auto_hide_subdiv;
    bool meter_select_topbot;
    bool tap_tempo_update_every;
    int tap_tempo_average; // taps averaged, 1 to 16
    bool tap_tempo_show_circle;
    bool tap_tempo_measure_only;
    bool tap_tempo_show_tockwell;
    bool polybeat_enabled;
    bool polysubdiv_enabled;
    float polybeat_mix; // 0 all layer A to 1 all layer B
    float polysubdiv_mix;
    int polybeat_mix_mode; // 0 layer A only, 1 layer B only, -1 both
    int polysubdiv_mix_mode;
    int polymetercode; // meter code of layer B, 0 = custom
    int polybeats_per_bar;
    juce::uint64 polybeatmask;
    juce::uint64 polyaccentmask;
    int polysubdiv_code;
    int polysubdiv;
    bool polymeter_by_count;

    /** The reverb of the tone generator (child element "ReverbParams"). */
    ReverbParams reverbParams;

    /** The daily goal of a goal kind: 0 total, 1 metronome, 2 sound, 3 recordings,
        4 analysis; null for any other kind. */
    int* getDailyGoal (int kind);

private:
    void writeOptions (juce::XmlElement& element) const;
    void readOptions (const juce::XmlElement& element);
};
