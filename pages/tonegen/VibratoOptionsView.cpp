/*
 * Moves three vibrato values and one switch between the settings, their widgets and the
 * synthesiser. Settings reach the widgets through updateState, which is silent; user edits go the
 * other way, first into the settings and then to the engine if there is one. The settings are
 * therefore complete even without an engine. Construction builds the rows but does not fill them,
 * so updateState has to follow before the page is shown.
 */
#include "pages/tonegen/VibratoOptionsView.h"

#include "engine/SynthEngine.h"
#include "state/AppState.h"

namespace
{
constexpr int headerHeight = 26, rowHeight = 36, firstGap = 1;

/** One bar slider: its range, step and default as shown. */
struct SliderSpec
{
    int rowId;
    const char* title;
    double maximum, step, shownDefault;
    const char* suffix;
};
// Matched by position with the sliders array in the constructor, so both must keep the order
// delay, depth, rate. The depth default is scaled here because a double-click sets a slider value,
// not a setting.
const SliderSpec sliderSpecs[] = {
    { VibratoOptionsView::delayRow, NEEDS_TRANS ("Start Delay"), 2.0, 0.1, (double)MVConfig::factoryVibratoOnsetDelay,
      " s" },
    { VibratoOptionsView::depthRow, NEEDS_TRANS ("Depth"), 50.0, 1.0,
      (double)MVConfig::factoryVibratoDepth* VibratoOptionsView::depthScale, "" },
    { VibratoOptionsView::rateRow, NEEDS_TRANS ("Rate"), 50.0, 1.0, (double)MVConfig::factoryVibratoRate, "" },
};

// Fetched afresh at each use and may be null, so callers check it.
KavoAudio::SynthEngine* synth()
{
    return AppState::getInstance()->synthEngine;
}
} // namespace

VibratoOptionsView::VibratoOptionsView()
{
    title = TRANS ("Vibrato Options");
    shortTitle = TRANS ("Vibrato Options");

    addHeaderRow (TRANS ("AUTO VIBRATO"), headerHeight);
    juce::Slider** sliders[] = { &delaySlider, &depthSlider, &rateSlider };
    for (size_t i = 0; i < std::size (sliderSpecs); ++i)
    {
        const auto& spec = sliderSpecs[i];
        auto* slider = addSliderRow (spec.rowId, juce::translate (spec.title), firstGap, rowHeight);
        slider->setRange (0.0, spec.maximum, spec.step);
        slider->setTextValueSuffix (spec.suffix);
        // A double-click, or a click with Alt held, returns to the default.
        slider->setDoubleClickReturnValue (true, spec.shownDefault, juce::ModifierKeys::altModifier);
        *sliders[i] = slider;
    }
    rateAutoToggle = addToggleButtonRow (rateAutoRow, TRANS ("Auto-adjust with pitch"), firstGap, rowHeight);
    rateAutoToggle->addListener (this);
    addSelectionRow (resetRow, TRANS ("Reset to Default"), firstGap, rowHeight);
}

VibratoOptionsView::~VibratoOptionsView()
{
    rateAutoToggle->removeListener (this);
}

void VibratoOptionsView::paint (juce::Graphics&) {}

void VibratoOptionsView::updateState()
{
    const auto& config = AppState::getInstance()->config;
    // No notifications here: a slider rounds to its step, so a delay of 0.25 s would otherwise be
    // written back changed.
    delaySlider->setValue (config.autovib_onset_delay, juce::dontSendNotification);
    depthSlider->setValue (config.autovib_depth * depthScale, juce::dontSendNotification);
    rateSlider->setValue (config.autovib_rate, juce::dontSendNotification);
    rateAutoToggle->setToggleState (config.autovib_rate_auto, juce::dontSendNotification);
}

void VibratoOptionsView::sliderValueChanged (juce::Slider* slider)
{
    auto& config = AppState::getInstance()->config;
    auto* engine = synth();
    const auto value = (float)slider->getValue();
    if (slider == delaySlider)
    {
        config.autovib_onset_delay = value;
        if (engine != nullptr)
            engine->setAutoVibratoOnsetDelay (value);
    }
    else if (slider == depthSlider)
    {
        // Back from hundredths: a slider at 25 stores 0.25, and the engine gets that stored
        // fraction, not the 25.
        config.autovib_depth = value / (float)depthScale;
        if (engine != nullptr)
            engine->setAutoVibratoDepth (config.autovib_depth);
    }
    else if (slider == rateSlider)
    {
        config.autovib_rate = value;
        if (engine != nullptr)
            engine->setAutoVibratoRate (value);
    }
}

void VibratoOptionsView::buttonClicked (juce::Button* button)
{
    if (button != rateAutoToggle)
        return;
    auto& config = AppState::getInstance()->config;
    // The button has already flipped when this is called, so its state is the new choice.
    config.autovib_rate_auto = rateAutoToggle->getToggleState();
    if (auto* engine = synth())
        engine->setAutoVibratoRateAuto (config.autovib_rate_auto);
}

void VibratoOptionsView::configurationRowViewSelected (ConfigurationRowView* row)
{
    if (row == nullptr || row->rowId != resetRow)
        return;
    auto& config = AppState::getInstance()->config;
    config.autovib_onset_delay = MVConfig::factoryVibratoOnsetDelay;
    config.autovib_depth = MVConfig::factoryVibratoDepth;
    config.autovib_rate = MVConfig::factoryVibratoRate;
    // The engine is told directly, because updateState moves the sliders without notifying and so
    // does not lead to sliderValueChanged.
    if (auto* engine = synth())
    {
        engine->setAutoVibratoOnsetDelay (config.autovib_onset_delay);
        engine->setAutoVibratoDepth (config.autovib_depth);
        engine->setAutoVibratoRate (config.autovib_rate);
    }
    updateState();
}
