#pragma once

#include "widgets/ConfigBaseView.h"

class MetronomeCountIn;

/** "Metronome Options": the metronome's sound in use, the count-in, how presets
    and tempo changes behave, the audio/visual offset, Ableton Link and the pulse
    mode. Taps on "Metronome Sound" and "Count-In Settings" push the sound page
    (main voice) and the count-in page.

    Every change is written at once: options into the settings, group options into
    the current preset group, and where a row says so into the metronome engine or
    through the controller. The page never refreshes itself: its navigation
    controller's updateState does. Message thread only. */
class MetronomeConfigMainView : public ConfigBaseView
{
public:
    /** Row ids, found again with getRowById. */
    enum RowId
    {
        soundRow = 0,
        subdivBeatSoundRow = 1,
        countInRow = 2, // choice of when, with its title toggle for on/off
        countInSettingsRow = 3,
        visualCountInRow = 4,
        presetsChangeTempoRow = 5,
        nextMeasureRow = 6,
        avSyncRow = 7,
        singleAccentRow = 8,
        tempoAdjusterRow = 9,
        simpleOwnSettingsRow = 10,
        abletonLinkRow = 11,
        pulseModeRow = 12
    };

    /** Builds and lays out the rows; the controller that shows the page fills them. */
    MetronomeConfigMainView();
    ~MetronomeConfigMainView() override;

    void paint (juce::Graphics&) override;
    /** Fills every control from the settings, the group, the engine and the
        controller, without notifying; nothing before the engine exists. */
    void updateState() override;
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;
    void configurationRowViewSelected (ConfigurationRowView*) override;
    void choiceButtonSelected (KavoChoiceButton*, int index, int id) override;

    /** What the "Metronome Sound" row says for the group's counting options and the
        sets the engine holds. */
    static juce::String soundText (bool useCount, bool countOnly, const juce::String& mainSet,
                                   const juce::String& countSet);
    /** The "Count-In" choices, each with the countin_type it stores; the count-in
        page offers the same. */
    static void addCountInTypes (KavoChoiceButton&);
    /** The choice shown for a stored countin_type: types below 2 ("none chosen"
        and "start") show as "Start". */
    static int shownCountInType (int countinType) noexcept;
    /** The count-in's length in its unit: "1 bar", "2 beats", "3 eighths". */
    static juce::String countInLengthText (const MetronomeCountIn&);

    juce::Label* soundLabel = nullptr;
    juce::Label* countInLengthLabel = nullptr;
    KavoChoiceButton* countInChoice = nullptr;
    KavoChoiceButton* tempoAdjusterChoice = nullptr;
    juce::Slider* avSyncSlider = nullptr;

    /** The A/V offset's slider alpha of the enclosing call-out while it is dragged
        with the metronome running, so the beat display behind stays in sight. */
    static constexpr float draggingCallOutAlpha = 0.75f;

private:
    juce::ToggleButton& countInToggle();
    void avSyncDragStarted();
    void avSyncDragEnded();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MetronomeConfigMainView)
};
