/*
 * Carries three slider values between the page and AppState. A move enters sliderValueChanged,
 * which stores the value and then passes it to the transport or the action bridge if there is one.
 * In the other direction updateState copies the stored values into the sliders without a
 * notification, so the two directions do not feed each other. Both rely on the slider pointers
 * that the constructor keeps.
 */
#include "pages/analysis/PitchStretchView.h"

#include "controller/ActionBridge.h"
#include "engine/MvxTransportSource.h"
#include "state/AppState.h"

/** One slider row: its id, title, gap above (pixels) and range (step 1). */
struct PitchStretchView::SliderRow
{
    RowId id;
    const char* title;
    int gapAbove;
    double minimum, maximum;
};

namespace
{
constexpr double sliderStep = 1.0;
constexpr double resetValue = 0.0;
constexpr int defaultRowHeight = 0; // the page's own
} // namespace

PitchStretchView::PitchStretchView()
{
    static constexpr SliderRow speed{ speedRow, "Speed", 1, -75.0, 100.0 };
    static constexpr SliderRow halfSteps{ halfStepsRow, "Half-Steps", 12, -12.0, 12.0 };
    static constexpr SliderRow fineTune{ fineTuneRow, "Fine Tune", 12, -100.0, 100.0 };

    title = shortTitle = juce::translate ("Tempo + Pitch");
    addHeaderRow (juce::translate ("Tempo Adjust"), defaultRowHeight);
    speedSlider = addStretchSlider (speed);
    addHeaderRow (juce::translate ("Pitch Adjust"), defaultRowHeight);
    halfStepsSlider = addStretchSlider (halfSteps);
    fineTuneSlider = addStretchSlider (fineTune);
    addFooterRow (juce::translate ("Double-tap any slider to reset"), defaultRowHeight);
}

PitchStretchView::~PitchStretchView()
{
    // getInstance would make a new AppState if the old one were already gone, as can happen at
    // shutdown. The broadcaster is a part of the state, so without a state there is no list to
    // leave.
    if (auto* state = AppState::getInstanceWithoutCreating())
        state->playbackFileBroadcaster.removeChangeListener (this);
}

juce::Slider* PitchStretchView::addStretchSlider (const SliderRow& spec)
{
    const auto rowTitle = juce::translate (spec.title);
    auto* slider = addSliderRow (spec.id, rowTitle, spec.gapAbove, defaultRowHeight);
    slider->setRange (spec.minimum, spec.maximum, sliderStep);
    // JUCE's double-click value also answers a click with Alt held.
    slider->setDoubleClickReturnValue (true, resetValue);
    slider->setTextBoxIsEditable (false);
    // This title is for accessibility: a screen reader announces it for the slider.
    slider->setTitle (rowTitle);
    if (auto* row = getRowById (spec.id))
    {
        row->titleProportion = controlWidth;
        row->setTitleFontsize (titleFontHeight);
        row->updateLayout();
    }
    return slider;
}

void PitchStretchView::updateState()
{
    const auto& state = *AppState::getInstance();
    // A slider fits a value to its range and step. With a notification the fitted value could go
    // back through sliderValueChanged and overwrite the stored one.
    speedSlider->setValue (state.playbackTempoScale, juce::dontSendNotification);
    halfStepsSlider->setValue (state.playbackHalfSteps, juce::dontSendNotification);
    fineTuneSlider->setValue (state.playbackFineTune, juce::dontSendNotification);
}

void PitchStretchView::sliderValueChanged (juce::Slider* slider)
{
    auto& state = *AppState::getInstance();
    const double value = slider->getValue();
    // The values are kept also without a transport; the transport and the
    // controller take them up only once the engine exists.
    if (slider == speedSlider)
    {
        // A percentage, not a factor: half as fast again is 50, not 1.5, and 0 leaves the speed as
        // it is. The transport gets the same number.
        state.playbackTempoScale = value;
        if (state.transportSource != nullptr)
            state.transportSource->setTempoScale (value);
    }
    else if (slider == halfStepsSlider)
    {
        state.playbackHalfSteps = value;
        if (state.actionBridge != nullptr)
            state.actionBridge->setHalfStepsScale (value);
    }
    else if (slider == fineTuneSlider)
    {
        state.playbackFineTune = value;
        if (state.actionBridge != nullptr)
            state.actionBridge->setFineTuneScale (value);
    }
}

void PitchStretchView::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // The notice carries no values and may stand for several changes at once, so all three are
    // read afresh.
    updateState();
}
