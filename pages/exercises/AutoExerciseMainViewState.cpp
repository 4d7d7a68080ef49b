/*
 * Brings the exercise panel's controls in line with the program's state. A refresh reads the
 * configuration, the active preset and the bridge, turns their values into texts, toggle states,
 * visibility and a note picture, and ends with a repaint. Toggles are set without notifications,
 * so a refresh does not set off the buttons' own actions. Two remembered values, the picture's
 * note length id and the mode last laid out, spare a refresh the work that has not changed. In the
 * scale kind a refresh also acts on the bridge, which recomputes its next manual step.
 */
#include "controller/ActionBridge.h"
#include "model/MeterSubdivInfo.h"
#include "model/ScaleManager.h"
#include "model/TuningManager.h"
#include "pages/exercises/AutoExerciseMainView.h"
#include "pages/exercises/ExerciseNoteNames.h"
#include "state/AppState.h"

#include <cmath>

namespace
{
constexpr juce::uint32 placeholderColour = 0xff888888;

/** The pattern names by pattern_id; other ids show only the suffixes. */
constexpr const char* patternNames[] = { NEEDS_TRANS ("Up"), NEEDS_TRANS ("Down"), NEEDS_TRANS ("Up/Down"),
                                         NEEDS_TRANS ("Down/Up") };

using ExerciseNoteNames::pitchClass;

// Semitones that the callers subtract from a sounding pitch before naming it, so that names appear
// as written for the player.
int displayTransposition (const MVConfig& config)
{
    return ExerciseNoteNames::writtenPitchOffset (config);
}

juce::String noteName (float note)
{
    return ExerciseNoteNames::withOctave (note);
}

// Returns a reference, so the default scale used without a scale manager is a static: a local one
// would be gone before the caller reads it.
const KavoAudio::ScaleInfo& currentScale (const AppState& state)
{
    static const KavoAudio::ScaleInfo fallback = KavoAudio::ScaleManager::makeDefaultScale();
    return state.scaleManager != nullptr ? state.scaleManager->getScale (state.currentScaleIndex) : fallback;
}

// Each set flag appends its own suffix, so several can follow one name: id 2 with return_to_root
// gives "Up/Down RR". The id is checked at both ends because it indexes the table.
juce::String patternText (const DroneSequencePreset& e)
{
    juce::String text;
    if (e.pattern_id >= 0 && e.pattern_id < (int)std::size (patternNames))
        text = juce::translate (patternNames[e.pattern_id]);
    if (e.return_to_root)
        text << " " << TRANS ("RR");
    if (e.double_len_tonic)
        text << "  " << TRANS ("2x Root");
    if (e.vastrel_turnaround)
        text << " " << TRANS ("Vas");
    return text;
}

// Three negative codes stand for ranges smaller than an octave, positive values count octaves (2
// gives "2 va"), and zero or another negative value gives an empty text.
juce::String rangeTextFor (int octaves)
{
    switch (octaves)
    {
    case -12:
        return TRANS ("Tonic");
    case -2:
        return TRANS ("P5");
    case -1:
        return TRANS ("P4");
    default:
        break;
    }
    return octaves > 0 ? juce::String::formatted (TRANS ("%d va"), octaves) : juce::String();
}

void showAll (bool visible, std::initializer_list<juce::Component*> components)
{
    for (auto* c : components)
        c->setVisible (visible);
}

void setToggle (juce::Button& b, bool on)
{
    b.setToggleState (on, juce::dontSendNotification);
}
} // namespace

bool AutoExerciseMainView::isAutomatic()
{
    return AppState::getInstance()->config.auto_tone_mode_new;
}

// The sustain flag is necessary but not enough: a played note or an active voice slot must back it
// up. The sustain button's text in updateState asks for played notes alone, so the two answers can
// differ when only a slot is active.
bool AutoExerciseMainView::isManualSounding() const
{
    const auto* bridge = AppState::getInstance()->actionBridge;
    if (bridge == nullptr || !bridge->isSustained())
        return false;
    if (!bridge->playedNotes.empty())
        return true;
    for (const auto& slot : bridge->voiceSlots)
        if (slot.active)
            return true;
    return false;
}

// Names the note for the start and sustain buttons, after the transposition for the player is
// taken off. The fundamental of a harmonic series falls back in steps: the preset's first start
// key, the first pedal note of the chosen brass family's first instrument, then 60.
juce::String AutoExerciseMainView::getStartNoteName() const
{
    auto& state = *AppState::getInstance();
    const auto& config = state.config;
    const auto& exercise = state.config.getActiveAutomatePreset().droneSequencePreset;

    float note = 0.0f;
    // Without the harmonic series the note comes from key and octave, where octave -1 starts at 0:
    // pitch class 0 in octave 4 gives 0 + 48 + 12 = 60.
    if (config.tone_use_harm_series)
    {
        float fundamental = 60.0f;
        if (!exercise.HarmonicSeriesStartKeys.empty())
            fundamental = (float)exercise.HarmonicSeriesStartKeys.front();
        else if (brassFamilyIndex >= 0 && brassFamilyIndex < (int)brassFamilies.size())
        {
            const auto& variants = brassFamilies[(size_t)brassFamilyIndex].instruments;
            if (!variants.empty() && !variants.front().pedalNotes.empty())
                fundamental = (float)variants.front().pedalNotes.front();
        }
        const int partial = exercise.HarmonicSeriesList.empty() ? 1 : exercise.HarmonicSeriesList.front();
        note = DroneSequencePreset::noteForHarmonicSeries (fundamental, partial);
    }
    else
        note = pitchClass (config.key_note) + 12.0f * (float)config.tone_octave + 12.0f;

    return noteName (note - (float)displayTransposition (config));
}

void AutoExerciseMainView::showNoteLengthPicture (int noteLengthId)
{
    // Refreshes come often and mostly with the same id, so the picture is only looked up again
    // when the id changes.
    if (noteLengthId == shownNoteLengthId)
        return;
    shownNoteLengthId = noteLengthId;

    juce::Image picture;
    if (auto* catalogue = AppState::getInstance()->meterSubdivInfo)
    {
        // Ids from 100 up name subdivisions and 0 to 6 plain note lengths; anything else, such as
        // 7 or -1, leaves the picture invalid and clears the button below.
        if (noteLengthId >= 100)
            picture = catalogue->imageForSubdiv (noteLengthId);
        else if (noteLengthId >= 0 && noteLengthId <= 6)
            picture = catalogue->imageForNoteLength (noteLengthId);
    }
    if (!picture.isValid())
    {
        noteLengthButton.setImages (nullptr);
        return;
    }
    juce::DrawableImage drawable (picture);
    noteLengthButton.setImages (&drawable);
}

void AutoExerciseMainView::updateState()
{
    auto& state = *AppState::getInstance();
    auto& config = state.config;
    auto* bridge = state.actionBridge;
    // Looked up afresh: a chooser or a load may have replaced the preset.
    const auto& exercise = config.getActiveAutomatePreset().droneSequencePreset;
    const bool automatic = config.auto_tone_mode_new;
    const bool running = bridge != nullptr && bridge->isMetronomeEnabled();
    const bool harmonic = config.tone_use_harm_series;
    // The harmonic series wins over the scale flag, so the three kinds exclude each other even
    // when both flags are set.
    const bool scaleKind = !harmonic && config.tone_transpose_with_scale;

    // 1, 2: running state and the controls of the mode.
    setToggle (*startButton, running);
    setToggle (*manualButton, !automatic);
    setToggle (*automaticButton, automatic);
    // This sets visibility by mode alone. Later steps narrow it for the chord toggle, and for
    // range and pattern with lip slurs, so they must stay after these two calls.
    showAll (automatic, { startButton.get(), &countInButton, &noteLengthButton, &loopButton, patternButton.get(),
                          rangeButton.get(), &metronomeToggle, tempoCaption.get(), &tempoField, rangeCaption.get(),
                          rangeText.get() });
    showAll (!automatic, { sustainButton.get(), upButton.get(), downButton.get(), &keyChangeToggle, &chordToggle });

    // 3: the manual exercise sounds.
    const bool sounding = isManualSounding();
    for (auto* b : { upButton.get(), downButton.get() })
    {
        // Up and down move a sounding exercise, so they are dimmed and dead while nothing sounds.
        b->setEnabled (sounding);
        b->setAlpha (sounding ? 1.0f : 0.5f);
    }
    setToggle (*sustainButton, sounding);
    setToggle (*setupButton, false);

    // 4: the exercise kind.
    modeButton->setButtonText (harmonic    ? TRANS ("Harmonic Series (Lip Slurs)")
                               : scaleKind ? TRANS ("Scale")
                                           : TRANS ("Interval"));

    // 5: the tempo, also kept as the placeholder that an empty field commits.
    if (config.tempo > 0.0)
    {
        // Four significant digits without trailing zeros: 120.0 shows as "120" and 92.5 as "92.5".
        const auto text = juce::String::formatted ("%.4g", config.tempo);
        tempoField.setText (text, false);
        tempoField.setTextToShowWhenEmpty (text, juce::Colour (placeholderColour));
    }
    else
        tempoField.setText ({}, false);

    // 6 to 8: pattern, range and note length.
    patternButton->setButtonText (patternText (exercise));
    rangeText->setText (rangeTextFor (exercise.octaves), juce::dontSendNotification);
    showNoteLengthPicture (exercise.note_length_id);
    // The picture shows one note length only; the plus sign tells that the preset's list holds two
    // or more.
    noteLengthButton.setButtonText (exercise.NoteLengthList.size() >= 2 ? "+" : "");

    // 9: start.
    const auto startNote = getStartNoteName();
    // The sum binds tighter than the choice, so the note name follows "START from" only and never
    // "STOP".
    startButton->setButtonText (running ? TRANS ("STOP") : TRANS ("START from ") + startNote);
    setToggle (*startButton, running);

    // 10: the options button lights when an option changes what plays.
    bool optionsOn = config.manual_transpose_drones;
    // In automatic mode the manual option no longer counts. A degree shift counts only in the
    // scale kind, and drones only with an interval listed: enabled drones with an empty list leave
    // the button dark.
    if (automatic)
        optionsOn = exercise.auto_trans_mode != 0 || (scaleKind && exercise.incr_degree != 0) ||
                    (exercise.enable_drones && !exercise.DroneIntervalList.empty());
    setToggle (optionsButton, optionsOn);

    // 11, 12: toggles.
    setToggle (chordToggle, config.auto_chord_mode);
    // Overrides the visibility given by mode above: a scale of five intervals shows the toggle,
    // one of seven hides it.
    chordToggle.setVisible (!automatic && currentScale (state).intervals.size() < 6);
    setToggle (keyChangeToggle, config.tone_transpose_key);
    // Count-in and loop belong to the metronome group; without one the two buttons keep their
    // former state.
    if (const auto* group = config.getCurrentMetronomeGroup())
    {
        setToggle (countInButton, group->do_countin);
        setToggle (loopButton, group->loop_presets);
    }
    setToggle (metronomeToggle, exercise.allow_met);

    // 13: lip slurs have no range or pattern.
    if (automatic)
        showAll (!harmonic, { rangeButton.get(), rangeText.get(), rangeCaption.get(), patternButton.get() });

    // 14: sustain.
    const bool held = bridge != nullptr && bridge->isSustained() && !bridge->playedNotes.empty();
    sustainButton->setButtonText (held ? TRANS ("Stop Sustain") : TRANS ("Sustain") + " " + startNote);

    // 15: the next manual step follows the current scale.
    if (scaleKind && bridge != nullptr)
        bridge->updateManualAecIntervalForNextScaleStep();

    // 16: setup.
    setupButton->shouldFlash (false);
    if (harmonic)
    {
        const auto& keys = exercise.HarmonicSeriesStartKeys;
        const auto& partials = exercise.HarmonicSeriesList;
        // A series needs both a fundamental and partials, so either list being empty asks for
        // setup. The flashing was switched off above, which ends it once both are filled.
        if (keys.empty() || partials.empty())
        {
            setupButton->setButtonText (TRANS ("Setup Partials..."));
            setupButton->shouldFlash (true);
        }
        else
        {
            const float fundamental = (float)(keys.front() - displayTransposition (config));
            juce::String text;
            for (size_t i = 0; i < partials.size(); ++i)
            {
                const auto name = noteName (DroneSequencePreset::noteForHarmonicSeries (fundamental, partials[i]));
                if (i > 0)
                    text << juce::String (juce::CharPointer_UTF8 (" \xe2\x86\x92 "));
                // The number shown is the stored partial plus one, so a list of 1, 2 reads "2
                // (name) → 3(name)", each name worked out from the same fundamental.
                text << juce::String::formatted ("%d", partials[i] + 1) << (i == 0 ? " (" : "(") << name << ")";
            }
            setupButton->setButtonText (text);
        }
    }
    else if (scaleKind)
        setupButton->setButtonText (config.scale_name);
    else
    {
        juce::String name;
        if (auto* catalogue = state.meterSubdivInfo)
            name = catalogue->getLongAbsoluteIntervalNameForInterval (config.tone_transpose_interval);
        // Covers both a missing catalogue and an interval for which the catalogue gives an empty
        // name.
        setupButton->setButtonText (name.isEmpty() ? TRANS ("No Interval") : name);
    }

    // The layout depends on the mode, which a load or a command may have changed.
    if (automatic != laidOutAutomatic)
    {
        // Changing visibility leaves the panel's bounds alone, so JUCE would not call resized() by
        // itself; it is called here, and only when the mode differs from the one last laid out.
        laidOutAutomatic = automatic;
        resized();
    }

    // 17.
    repaint();
}
