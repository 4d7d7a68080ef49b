#pragma once

#include "widgets/ConfigBaseView.h"

/** The tempo and pitch panel's page: the playback file's speed in percent, its
    transposition in half steps and its fine tuning in cents, one slider row each.
    It keeps no values of its own: they live in AppState, and every move goes at
    once to the transport (speed) or the controller (pitch). A double click, or a
    click with Alt held, puts a slider back to 0. Refreshed from AppState by
    updateState, which the loading of a playback file triggers through
    playbackFileBroadcaster. Message thread only. */
class PitchStretchView : public ConfigBaseView, public juce::ChangeListener
{
public:
    enum RowId
    {
        speedRow = 0,
        halfStepsRow = 1,
        fineTuneRow = 2
    };

    PitchStretchView();
    /** Leaves playbackFileBroadcaster. */
    ~PitchStretchView() override;

    /** The three sliders from AppState, without notification. */
    void updateState() override;
    void sliderValueChanged (juce::Slider*) override;
    /** Any notice (a playback file was loaded) refreshes the sliders. */
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    static constexpr float controlWidth = 0.5f; // of the row, in place of the pages' usual quarter
    static constexpr float titleFontHeight = 14.0f;

    juce::Slider* speedSlider = nullptr;     // percent of speed change, -75 to 100
    juce::Slider* halfStepsSlider = nullptr; // semitones, -12 to 12
    juce::Slider* fineTuneSlider = nullptr;  // cents, -100 to 100

private:
    struct SliderRow;
    juce::Slider* addStretchSlider (const SliderRow&);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PitchStretchView)
};
