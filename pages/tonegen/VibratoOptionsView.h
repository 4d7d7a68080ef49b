#pragma once

#include "widgets/ConfigBaseView.h"

/** The automatic vibrato of the sampler voices: start delay, depth and rate as
    bar sliders, whether the rate follows the pitch, and a return to the
    defaults. Each change stores its setting and goes to the synthesiser at once
    (nothing reaches it while the engine does not exist). The only page of a
    VibratoOptionsViewNav. Message thread only. */
class VibratoOptionsView : public ConfigBaseView
{
public:
    enum RowId
    {
        delayRow = 0,
        depthRow = 1,
        rateRow = 2,
        rateAutoRow = 3,
        resetRow = 4
    };

    /** The slider shows the depth in hundredths. */
    static constexpr double depthScale = 100.0;

    /** Builds the rows; the navigation that shows the page lays it out. */
    VibratoOptionsView();
    ~VibratoOptionsView() override;

    /** Nothing: the navigation's rounded background shows through. */
    void paint (juce::Graphics&) override;
    /** The sliders and the toggle from the settings, without notifying. */
    void updateState() override;
    void sliderValueChanged (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;
    /** "Reset to Default": the three values take their defaults (the toggle is left alone). */
    void configurationRowViewSelected (ConfigurationRowView*) override;
    void comboBoxChanged (juce::ComboBox*) override {}
    void choiceButtonSelected (KavoChoiceButton*, int, int) override {}

    juce::Slider* delaySlider = nullptr;
    juce::Slider* depthSlider = nullptr;
    juce::Slider* rateSlider = nullptr;
    juce::ToggleButton* rateAutoToggle = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VibratoOptionsView)
};
