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
constexpr juce::uint32 temperamentOnText = 0xffff994c, temperamentOffText = 0xffcccccc;
// A transposition from this many semitones up is shown (and kept) as the one below.
constexpr int highestTransposeUp = 6;
} // namespace

void TunerPage::updateButtons()
{
    auto& state = *AppState::getInstance();
    auto& config = state.config;
    auto* bridge = state.actionBridge;

    followTunerStyle (true);

    // Mode and range: the family and its level as stored (an unknown value shows nothing).
    const auto mode = TunerReadout::modeTexts (config);
    skillFamilyLabel.setText (mode.family, juce::dontSendNotification);
    skillLevelLabel.setText (mode.level, juce::dontSendNotification);
    modeButton.setTitle (juce::translate ("Mode and Range") + " " + mode.family + " " + mode.level);

    if (temperamentButton != nullptr)
        temperamentButton->setToggleState (config.use_custom_temperament, juce::dontSendNotification);
    // Without the metronome engine the toggle stays as it was.
    if (metronomeButton != nullptr && bridge != nullptr && state.metronome != nullptr)
        metronomeButton->setToggleState (bridge->isMetronomeEnabled(), juce::dontSendNotification);

    const auto tempoText = TunerReadout::tempoText (config);
    metroTempoLabel.setText (tempoText, juce::dontSendNotification);
    if (metronomeButton != nullptr)
        metronomeButton->setTitle (juce::translate ("Metronome Toggle") + tempoText);

    const bool playing = state.transportSource != nullptr && state.transportSource->isPlaying();
    showPlayRecButton.setToggleState (playing || (bridge != nullptr && bridge->isRecording()),
                                      juce::dontSendNotification);

    auto* tuning = state.tuningManager;
    const bool tempered = temperamentButton != nullptr && temperamentButton->getToggleState();
    const auto temperament = TunerReadout::temperamentTexts (tempered, tuning);
    temperamentLabel.setText (temperament.label, juce::dontSendNotification);
    if (temperamentButton != nullptr)
        temperamentButton->setTitle (temperament.title);

    // The equal-tempered deviation is written only while a temperament is on.
    if (config.use_custom_temperament)
    {
        const auto name = tuning != nullptr ? tuning->getTemperament() : juce::String();
        topTemperamentLabel.setText (juce::translate (name) + " " + juce::translate ("Temp"),
                                     juce::dontSendNotification);
        setShownIfChanged (equalCentsOffsetLabel, config.show_cents_display);
        setTextColourIfChanged (topTemperamentLabel, juce::Colour (temperamentOnText));
        setAlphaIfChanged (keyNoteLabel, TunerReadout::keyLabelAlpha (config, tuning));
    }
    else
    {
        topTemperamentLabel.setText (juce::translate ("Equal Temp"), juce::dontSendNotification);
        setShownIfChanged (equalCentsOffsetLabel, false);
        setAlphaIfChanged (keyNoteLabel, TunerReadout::keyLabelAlpha (config, tuning));
        setTextColourIfChanged (topTemperamentLabel, juce::Colour (temperamentOffText));
    }

    keyNoteLabel.setText (TunerReadout::keyText (config), juce::dontSendNotification);

    aRefLabel.setText (juce::String::formatted ("A = %4.1fHz", config.reference_freq), juce::dontSendNotification);

    if (config.notation_type == kNotationCarnatic || config.notation_type == kNotationHindustani)
    {
        transposeLabel.setText ("Shruti: " + KavoAudio::TuningManager::getShrutiName (config.transpose_note),
                                juce::dontSendNotification);
    }
    else
    {
        if (config.transpose_note > highestTransposeUp)
            config.transpose_note -= 12;
        transposeLabel.setText (juce::translate ("Transpose") + ": " +
                                    TunerReadout::transposeName (config.transpose_note),
                                juce::dontSendNotification);
    }
    setTextColourIfChanged (transposeLabel, config.transpose_note != 0 ? nonDefaultColour : transposeNormalColour);
    setTextColourIfChanged (aRefLabel,
                            std::round (config.reference_freq) != 440.0 ? nonDefaultColour : transposeNormalColour);

    const float noteHeight = noteNameLabel.getFont().getHeight();
    if (config.notation_type >= Layout::firstUniversalFontNotation &&
        config.notation_type <= Layout::lastUniversalFontNotation)
    {
        noteNameLabel.setFont (MVXLookAndFeel::getUniversalFont().withHeight (noteHeight));
    }
    else
    {
        auto plain = juce::Font (noteHeight, juce::Font::plain);
        plain.setTypefaceStyle ("Regular");
        noteNameLabel.setFont (plain);
    }

    updateRecordingLabel();

    // Mic tracking and its interval voices.
    pitchref.setToggleState (bridge != nullptr && bridge->micTrackingEnabled, juce::dontSendNotification);
    optionView.updateButtons();
    const bool tracking = pitchref.getToggleState();
    for (juce::Component* c :
         { (juce::Component*)&interval1, (juce::Component*)&interval2, (juce::Component*)&interval3,
           (juce::Component*)&intervalinfolabel, (juce::Component*)&holdFirstButton, (juce::Component*)&recommendedIcon,
           (juce::Component*)&recommendedLabel })
        setShownIfChanged (*c, tracking);

    const auto* names = state.meterSubdivInfo != nullptr ? &state.meterSubdivInfo->intervalNames : nullptr;
    KavoTextButton* intervals[] = { &interval1, &interval2, &interval3 };
    for (size_t i = 0; i < std::size (intervals); ++i)
    {
        const int index = (int)std::lround (juce::jlimit (-100.0f, 100.0f, config.listenInterval[i])) + 12;
        intervals[i]->setButtonText (names != nullptr ? (*names)[index] : juce::String());
        intervals[i]->setToggleState (config.listenIntervalEnabled[i], juce::dontSendNotification);
    }

    keyFollowButton.setToggleState (config.listen_key_follow, juce::dontSendNotification);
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
        const int q = config.quick_transpose[(size_t)i];
        auto& b = *quickTransposeButtons[i];
        b.setButtonText (TunerReadout::transposeName (q));
        b.setToggleState (q == written || (written >= 0 && q == written - 12) || (written < 0 && q == written + 12),
                          juce::dontSendNotification);
    }
}
