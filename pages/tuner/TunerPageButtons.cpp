// The tuner page's controls brought into line with the settings and the
// controller: texts, toggles and what shows. What the controls do when used
// lives with their handlers.
#include "controller/ActionBridge.h"
#include "engine/MvxTransportSource.h"
#include "model/MeterSubdivInfo.h"
#include "model/NotationType.h"
#include "model/TuningManager.h"
#include "pages/tuner/TunerPage.h"
#include "state/AppState.h"
#include "widgets/MVXLookAndFeel.h"

#include <cmath>

namespace
{
// The order is the stored one: damp_mode indexes this table directly, so 0 reads Wind and 2 reads
// Voice. NEEDS_TRANS just marks the literals for translation; nameAt() translates when the text is
// wanted.
constexpr const char* familyNames[] = { NEEDS_TRANS ("Wind"), NEEDS_TRANS ("Strings"), NEEDS_TRANS ("Voice") };
// Indexed by the stored level, which is why Wide comes last although it isn't finer than Ultra: a
// stored 3 must read Wide.
constexpr const char* levelNames[] = { NEEDS_TRANS ("Med"), NEEDS_TRANS ("Fine"), NEEDS_TRANS ("Ultra"),
                                       NEEDS_TRANS ("Wide") };

/** The translated name at index, or an empty text beyond the table. */
template <size_t N>
juce::String nameAt (const char* const (&names)[N], int index)
{
    // N is unsigned, so it is cast to int before the comparison. A negative index is caught by the
    // first test.
    return index >= 0 && index < (int)N ? juce::translate (names[index]) : juce::String();
}

constexpr juce::uint32 temperamentOnText = 0xffff994c, temperamentOffText = 0xffcccccc;
constexpr float keyDimmedAlpha = 0.5f;
// Its key is fixed by its stretch: the key line dims as for equal temperament.
constexpr const char* keylessTemperament = "Stretched Perfect 5ths";
// A transposition from this many semitones up is shown (and kept) as the one below.
constexpr int highestTransposeUp = 6;
// Up to this transposition the written key is a plain subtraction; above it an octave is added
// first.
constexpr int keyTransposeLimit = 5;

// C++ keeps the sign of the dividend in %, so -3 % 12 is -3. Adding 12 and taking the remainder
// again gives 9, an index within 0 to 11 for negative transpositions too.
int pitchClass (int semitones)
{
    return ((semitones % 12) + 12) % 12;
}

/** A setting as a whole number for a text; one that is not a finite number counts as 0. */
int wholeOf (double value, bool rounded)
{
    // Converting NaN or infinity to int is undefined behaviour, so they are sorted out before the
    // cast.
    if (!std::isfinite (value))
        return 0;
    // The limit keeps the cast below within the range of int.
    value = juce::jlimit (-1.0e6, 1.0e6, value);
    // Unrounded values lose their fraction towards zero: 119.6 gives 120 when rounded and 119 when
    // not.
    return (int)(rounded ? std::round (value) : value);
}
} // namespace

// Copies settings and controller state into the controls without notifications, so that a refresh
// doesn't set off the handlers that called it. It also writes one setting back: a high
// transposition is folded down an octave, and the quick buttons at the end depend on that having
// happened.
void TunerPage::updateButtons()
{
    auto& state = *AppState::getInstance();
    auto& config = state.config;
    auto* bridge = state.actionBridge;

    followTunerStyle (true);

    // Mode and range: the family and its level as stored (an unknown value shows nothing).
    const int family = config.damp_mode;
    // Each family remembers its own level. A family that is neither strings nor voice, an unknown
    // one included, reads skill_mode.
    const int level = family == MVConfig::strings ? config.skill_mode_string
                      : family == MVConfig::voice ? config.skill_mode_voice
                                                  : config.skill_mode;
    const auto familyText = nameAt (familyNames, family), levelText = nameAt (levelNames, level);
    skillFamilyLabel.setText (familyText, juce::dontSendNotification);
    skillLevelLabel.setText (levelText, juce::dontSendNotification);
    modeButton.setTitle (juce::translate ("Mode and Range") + " " + familyText + " " + levelText);

    if (temperamentButton != nullptr)
        temperamentButton->setToggleState (config.use_custom_temperament, juce::dontSendNotification);
    // Without a bridge there is no state to copy, so the button keeps the one it has.
    if (metronomeButton != nullptr && bridge != nullptr)
        metronomeButton->setToggleState (bridge->isMetronomeEnabled(), juce::dontSendNotification);

    const auto tempoText = juce::String::formatted ("%d ", wholeOf (config.tempo, true)) + juce::translate ("BPM");
    metroTempoLabel.setText (tempoText, juce::dontSendNotification);
    if (metronomeButton != nullptr)
        metronomeButton->setTitle (juce::translate ("Metronome Toggle") + tempoText);

    // The button lights for playback and for recording alike, and either source may be missing.
    const bool playing = state.transportSource != nullptr && state.transportSource->isPlaying();
    showPlayRecButton.setToggleState (playing || (bridge != nullptr && bridge->isRecording()),
                                      juce::dontSendNotification);

    auto* tuning = state.tuningManager;
    // This reads the toggle set a few lines above. A page without the button therefore gets the
    // Equal text here, whatever the setting.
    const bool tempered = temperamentButton != nullptr && temperamentButton->getToggleState();
    const auto temperamentText =
        tempered && tuning != nullptr ? juce::translate (tuning->getTemperamentShortName()) : juce::translate ("Equal");
    temperamentLabel.setText (temperamentText, juce::dontSendNotification);
    if (temperamentButton != nullptr)
        temperamentButton->setTitle (juce::translate ("Temperament Toggle") + temperamentText +
                                     juce::translate ("Temperament"));

    // The equal-tempered deviation is written only while a temperament is on.
    if (config.use_custom_temperament)
    {
        // The name stays untranslated because it is compared with keylessTemperament below;
        // translation happens just for the label.
        const auto name = tuning != nullptr ? tuning->getTemperament() : juce::String();
        topTemperamentLabel.setText (juce::translate (name) + " " + juce::translate ("Temp"),
                                     juce::dontSendNotification);
        setShownIfChanged (equalCentsOffsetLabel, config.show_cents_display);
        setTextColourIfChanged (topTemperamentLabel, juce::Colour (temperamentOnText));
        setAlphaIfChanged (keyNoteLabel, name == keylessTemperament ? keyDimmedAlpha : 1.0f);
    }
    else
    {
        topTemperamentLabel.setText (juce::translate ("Equal Temp"), juce::dontSendNotification);
        setShownIfChanged (equalCentsOffsetLabel, false);
        setAlphaIfChanged (keyNoteLabel, keyDimmedAlpha);
        setTextColourIfChanged (topTemperamentLabel, juce::Colour (temperamentOffText));
    }

    // The key in written pitch: the sounding key less the transposition.
    const int t = config.transpose_note;
    // Key 7 with transposition 3 gives 4. With transposition 8 it gives 7 + 12 - 8 = 11. The value
    // used here is the one from before the folding further down.
    const double key = t <= keyTransposeLimit ? (double)config.key_note - t : (double)config.key_note + 12.0 - t;
    keyNoteLabel.setText (
        juce::translate ("Key:") + " " +
            KavoAudio::TuningManager::getNoteNameOnlyCommon (
                wholeOf (key, false), false, config.key_note_sharp ? kAccidentalsSharps : kAccidentalsFlats),
        juce::dontSendNotification);

    aRefLabel.setText (juce::String::formatted ("A = %4.1fHz", config.reference_freq), juce::dontSendNotification);

    if (config.notation_type == kNotationCarnatic || config.notation_type == kNotationHindustani)
    {
        transposeLabel.setText ("Shruti: " + KavoAudio::TuningManager::getShrutiName (config.transpose_note),
                                juce::dontSendNotification);
    }
    else
    {
        // The folded value goes into the settings themselves: 7 becomes -5 and 11 becomes -1,
        // while 6 stays. The Shruti branch above leaves the transposition as it is.
        if (config.transpose_note > highestTransposeUp)
            config.transpose_note -= 12;
        transposeLabel.setText (juce::translate ("Transpose") + ": " + objNoteNames[pitchClass (config.transpose_note)],
                                juce::dontSendNotification);
    }
    setTextColourIfChanged (transposeLabel, config.transpose_note != 0 ? nonDefaultColour : transposeNormalColour);
    // The frequency is compared after rounding, so 440.4 still counts as the default and 441
    // doesn't.
    setTextColourIfChanged (aRefLabel,
                            std::round (config.reference_freq) != 440.0 ? nonDefaultColour : transposeNormalColour);

    // The height is read before the font is replaced, so the size chosen by fitFonts() survives a
    // change of notation.
    const float noteHeight = noteNameLabel.getFont().getHeight();
    if (config.notation_type >= Layout::firstUniversalFontNotation &&
        config.notation_type <= Layout::lastUniversalFontNotation)
    {
        noteNameLabel.setFont (MVXLookAndFeel::getUniversalFont().withHeight (noteHeight));
    }
    else
    {
        // Built from scratch rather than from the label's font, which may still be the universal
        // one from an earlier notation.
        auto plain = juce::Font (noteHeight, juce::Font::plain);
        plain.setTypefaceStyle ("Regular");
        noteNameLabel.setFont (plain);
    }

    updateRecordingLabel();

    // Mic tracking and its interval voices.
    pitchref.setToggleState (bridge != nullptr && bridge->micTrackingEnabled, juce::dontSendNotification);
    optionView.updateButtons();
    const bool tracking = pitchref.getToggleState();
    // The members have different classes, and a braced list needs one element type, hence the
    // casts to the base pointer.
    for (juce::Component* c :
         { (juce::Component*)&interval1, (juce::Component*)&interval2, (juce::Component*)&interval3,
           (juce::Component*)&intervalinfolabel, (juce::Component*)&holdFirstButton, (juce::Component*)&recommendedIcon,
           (juce::Component*)&recommendedLabel })
        setShownIfChanged (*c, tracking);

    const auto* names = state.meterSubdivInfo != nullptr ? &state.meterSubdivInfo->intervalNames : nullptr;
    KavoTextButton* intervals[] = { &interval1, &interval2, &interval3 };
    for (size_t i = 0; i < std::size (intervals); ++i)
    {
        // The name table starts an octave below unison: interval -12 is entry 0, 0 is entry 12 and
        // 7 is entry 19. Limiting comes before rounding so that the conversion stays in range.
        const int index = (int)std::lround (juce::jlimit (-100.0f, 100.0f, config.listenInterval[i])) + 12;
        intervals[i]->setButtonText (names != nullptr ? (*names)[index] : juce::String());
        intervals[i]->setToggleState (config.listenIntervalEnabled[i], juce::dontSendNotification);
    }

    keyFollowButton.setToggleState (config.listen_key_follow, juce::dontSendNotification);
    // Following the key needs both: mic tracking on and a custom temperament in use.
    setShownIfChanged (keyFollowButton, tracking && config.use_custom_temperament);

    for (juce::Component* c :
         { (juce::Component*)&statsBar, (juce::Component*)&totalDurationLabel, (juce::Component*)&tapStatsLabel })
        setShownIfChanged (*c, mainTab && config.show_percent_intune);
    for (juce::Component* c :
         { (juce::Component*)&streakdayslabel, (juce::Component*)&timeCounterLabel, (juce::Component*)&streakIcon })
        setShownIfChanged (*c, mainTab && config.show_time_streaks);

    // The transposition as kept above.
    const int written = config.transpose_note;
    for (int i = 0; i < quickTransposeButtons.size(); ++i)
    {
        // The settings must hold a value for each button, since the button's index is used
        // unchecked.
        const int q = config.quick_transpose[(size_t)i];
        auto& b = *quickTransposeButtons[i];
        b.setButtonText (objNoteNames[pitchClass (q)]);
        // A button also lights for the same note an octave away. Choosing a button that holds 7
        // stores 7, which may be folded to -5 above; q == written + 12 then still finds it.
        b.setToggleState (q == written || (written >= 0 && q == written - 12) || (written < 0 && q == written + 12),
                          juce::dontSendNotification);
    }
}
