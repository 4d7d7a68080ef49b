#pragma once

#include "app/PreferencesActions.h"
#include "widgets/ConfigBaseView.h"

#include <memory>

/** "Audio Options": the analysed input channel, the instrument level, the
    tone generator's reverb, the automatic vibrato with its reset, and the
    keep-awake noise for wireless outputs; one row opens the audio device
    window. Every change is stored in the settings and applied to the engines
    at once; without an engine only the settings change.
    Message thread only. */
class PreferencesAudioOptionsView : public ConfigBaseView
{
public:
    enum RowId
    {
        inputChannelRow = 0,
        instrumentLevelRow = 1,
        reverbEnabledRow = 8,
        roomSizeRow = 9,
        reverbLevelRow = 10,
        vibratoDelayRow = 12,
        vibratoDepthRow = 13,
        vibratoRateRow = 14,
        vibratoRateAutoRow = 15,
        vibratoResetRow = 16,
        silenceMitigationRow = 18,
        silenceLevelRow = 19,
        audioDeviceRow = 20
    };

    PreferencesAudioOptionsView();
    ~PreferencesAudioOptionsView() override;

    void paint (juce::Graphics&) override;
    /** Every slider and switch from the settings, without notifying. */
    void updateState() override;
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;
    void configurationRowViewSelected (ConfigurationRowView*) override;

    /** The keep-awake level in dB as the slider shows it: 20 log10 (level), or
        -160 for a level of 0 or less. */
    static double silenceLevelToDb (float level);
    /** The stored level of a slider value: 10^(dB / 20) above -90 dB, else 0. */
    static float silenceDbToLevel (double dB);

    /** The controller operations of the device row; tests replace it. */
    std::unique_ptr<PreferencesActions> actions = std::make_unique<ControllerPreferencesActions>();

private:
    juce::Slider* sliderOf (int rowId);
    void resetVibrato();
    void applySilenceLevel (float level);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PreferencesAudioOptionsView)
};
