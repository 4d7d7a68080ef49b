#pragma once

#include "widgets/ConfigBaseView.h"

class MetronomePreset;

/** "Tap Tempo Options": how tap tempo behaves (Beatlock mode, the consistency
    circle, the animated character, how many taps are averaged, whether the tempo
    follows every tap) and the random beat silencing of the metronome assistant's
    preset for the current mode (simple or advanced).

    The tap settings are only stored: the controller's tap tempo action reads them
    at the next tap. The silencing switches reprogram the metronome at once; the
    silence chance waits for the next reprogramming. The page is the only page of
    a TapTempoOptionsViewNav. Message thread only. */
class TapTempoOptionsView : public ConfigBaseView
{
public:
    /** Row ids, found again with getRowById. */
    enum RowId
    {
        averageRow = 0,
        updateEveryRow = 1,
        showCircleRow = 2,
        beatlockRow = 3,
        randomSilenceRow = 4,
        silenceChanceRow = 5,
        alwaysDownbeatsRow = 6,
        showTockwellRow = 7
    };

    /** Builds the rows; the navigation that shows the page lays it out and fills it. */
    TapTempoOptionsView();
    ~TapTempoOptionsView() override;

    /** Nothing: the navigation's rounded background shows through. */
    void paint (juce::Graphics&) override;
    /** Every row from the settings and the assistant preset, without notifying. */
    void updateState() override;
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;
    void configurationRowViewSelected (ConfigurationRowView*) override;
    void choiceButtonSelected (KavoChoiceButton*, int index, int id) override;

    /** Reprograms the metronome after a silencing change (the sequence items while
        presets auto-advance), refreshes and tells the metronome views. The flag is
        not used. */
    void updateAfterChange (bool = false);

    /** The text of "Average" entry n: "1 beat", "2 beats" ... */
    static juce::String averageItemText (int taps);

    static constexpr int maxAverage = 16; // taps

    KavoChoiceButton* averageChoice = nullptr;
    juce::Slider* silenceChanceSlider = nullptr;

private:
    /** The assistant preset the metronome's current mode uses. */
    static MetronomePreset& automatePreset();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TapTempoOptionsView)
};
