/*
 * Builds the audio rows from one table and keeps them, the live config and the sound code in step.
 * User input comes in through buttonClicked and sliderValueChanged, which store the value in the
 * config first and then pass it to the controller, synth or tuner if there is one. updateState
 * runs the other way, from config to controls, without notifying. Units differ between the two
 * sides: percentages are stored as fractions, the channel counts from 0 and the silence level is a
 * linear gain, so a conversion changed in one direction must be changed in the other.
 */
#include "app/PreferencesAudioOptionsView.h"

#include "controller/ActionBridge.h"
#include "controller/ActionBridgeUtilityCallback.h"
#include "engine/AudioTuner.h"
#include "engine/SynthEngine.h"
#include "state/AppState.h"
#include "widgets/TextCase.h"

#include <cmath>

namespace
{
using Page = PreferencesAudioOptionsView;

constexpr juce::uint32 backgroundColour = 0xff1a1a1a;
constexpr int vibratoHeaderHeight = 30;
constexpr int channelBoxWidth = 60, channelBoxHeight = 28;
constexpr double silentDb = -90.0;         // at or below: no keep-awake noise at all
constexpr double noLevelDb = -160.0;       // shown for a level of 0 or less
constexpr double factorySilenceDb = -70.0; // the double-click value

enum class Kind
{
    select,
    incDec,
    slider,
    toggle,
    vibratoHeader
};

// The numbers and the suffix matter only to the incDec and slider kinds; other rows leave them at
// their defaults. The title is a translation key until the constructor passes it to
// juce::translate.
struct RowSpec
{
    Kind kind;
    int rowId;
    const char* title;
    int gap;
    double minimum = 0.0, maximum = 0.0, step = 0.0;
    const char* suffix = "";
};

// The rows in display order.
constexpr RowSpec rowSpecs[] = {
    { Kind::select, Page::audioDeviceRow, NEEDS_TRANS ("Audio Device Options..."), 10 },
    { Kind::incDec, Page::inputChannelRow, NEEDS_TRANS ("Input Channel"), 10, 1.0, 2.0, 1.0 },
    { Kind::slider, Page::instrumentLevelRow, NEEDS_TRANS ("Instrument Level"), 10, -60.0, 12.0, 1.0, " dB" },
    { Kind::toggle, Page::reverbEnabledRow, NEEDS_TRANS ("Reverb Enabled"), 12 },
    { Kind::slider, Page::roomSizeRow, NEEDS_TRANS ("Room Size"), 1, 0.0, 100.0, 1.0, "%" },
    { Kind::slider, Page::reverbLevelRow, NEEDS_TRANS ("Level"), 1, 0.0, 100.0, 1.0, "%" },
    { Kind::vibratoHeader, -1, NEEDS_TRANS ("Auto Vibrato"), 0 },
    { Kind::slider, Page::vibratoDelayRow, NEEDS_TRANS ("Start Delay"), 1, 0.0, 2.0, 0.1, " s" },
    { Kind::slider, Page::vibratoDepthRow, NEEDS_TRANS ("Depth"), 1, 0.0, 50.0, 1.0 },
    { Kind::slider, Page::vibratoRateRow, NEEDS_TRANS ("Rate"), 1, 0.0, 50.0, 1.0 },
    { Kind::toggle, Page::vibratoRateAutoRow, NEEDS_TRANS ("Auto-adjust with pitch"), 1 },
    { Kind::select, Page::vibratoResetRow, NEEDS_TRANS ("Reset to Default"), 1 },
    { Kind::toggle, Page::silenceMitigationRow, NEEDS_TRANS ("Enable Bluetooth Silence Mitigation"), 12 },
    { Kind::slider, Page::silenceLevelRow, NEEDS_TRANS ("Bluetooth Silence"), 1, -90.0, -40.0, 1.0, " dB" },
};

// Returns a reference: a copy would take the handlers' writes and lose them.
MVConfig& settings()
{
    return AppState::getInstance()->config;
}

ActionBridge* controller()
{
    return AppState::getInstance()->actionBridge;
}

KavoAudio::SynthEngine* synth()
{
    return AppState::getInstance()->synthEngine;
}

// Passes over a row without a toggle, and sends no notification, so showing a setting does not
// store it again.
void setToggle (ConfigBaseView& page, int rowId, bool on)
{
    if (auto* toggle = page.getToggleButtonById (rowId))
        toggle->setToggleState (on, juce::dontSendNotification);
}
} // namespace

PreferencesAudioOptionsView::PreferencesAudioOptionsView()
{
    title = TRANS ("Audio Options");
    shortTitle = TRANS ("Audio");

    for (const auto& spec : rowSpecs)
    {
        const auto text = juce::translate (spec.title);
        switch (spec.kind)
        {
        case Kind::select:
            addSelectionRow (spec.rowId, text, spec.gap, 0);
            break;
        case Kind::toggle:
            addToggleButtonRow (spec.rowId, text, spec.gap, 0);
            break;
        case Kind::vibratoHeader:
            addHeaderRow (TextCase::upper (text), vibratoHeaderHeight);
            break;
        case Kind::incDec:
        case Kind::slider:
        {
            auto* slider = addSliderRow (spec.rowId, text, spec.gap, 0);
            // The range must be in place before updateState: setValue limits to it and snaps to
            // its step, so setting it later could leave wrong values showing.
            slider->setRange (spec.minimum, spec.maximum, spec.step);
            slider->setTextValueSuffix (spec.suffix);
            break;
        }
        }
    }

    getRowById (audioDeviceRow)->setDisclosureType (ConfigurationRowView::DisclosureArrow);
    getRowById (vibratoResetRow)->setDisclosureType (ConfigurationRowView::DisclosureNone);

    // The channel is a stepper beside its title, its number on a clear box.
    auto* channel = sliderOf (inputChannelRow);
    channel->setSliderStyle (juce::Slider::IncDecButtons);
    channel->setTextBoxStyle (juce::Slider::TextBoxLeft, true, channelBoxWidth, channelBoxHeight);
    channel->setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::transparentBlack);
    channel->setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    auto* channelRow = getRowById (inputChannelRow);
    channelRow->controlOverTitle = false;
    channelRow->updateLayout();

    sliderOf (instrumentLevelRow)->setDoubleClickReturnValue (true, 0.0);
    sliderOf (silenceLevelRow)->setDoubleClickReturnValue (true, factorySilenceDb);

    // Comes after all rows exist, since updateState uses sliderOf's result without a null test.
    updateState();
    updateLayout();
}

PreferencesAudioOptionsView::~PreferencesAudioOptionsView() = default;

void PreferencesAudioOptionsView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
}

juce::Slider* PreferencesAudioOptionsView::sliderOf (int rowId)
{
    auto* row = getRowById (rowId);
    return row != nullptr ? dynamic_cast<juce::Slider*> (row->control.get()) : nullptr;
}

double PreferencesAudioOptionsView::silenceLevelToDb (float level)
{
    // The test for a positive level keeps 0, negatives and NaN from the logarithm, and isfinite
    // keeps infinity out. 0.001 gives -60 dB; 0 gives -160, which the slider's range then limits
    // to -90.
    return level > 0.0f && std::isfinite (level) ? 20.0 * std::log10 ((double)level) : noLevelDb;
}

float PreferencesAudioOptionsView::silenceDbToLevel (double dB)
{
    // Inverse of silenceLevelToDb above the slider's lowest step: -60 gives 0.001 and -89 about
    // 0.0000355, while -90 gives exactly 0 instead of about 0.0000316.
    return dB > silentDb ? (float)std::pow (10.0, dB / 20.0) : 0.0f;
}

void PreferencesAudioOptionsView::updateState()
{
    const auto& config = settings();
    const auto show = [this] (int rowId, double value)
    { sliderOf (rowId)->setValue (value, juce::dontSendNotification); };

    // Stored from 0, shown from 1: input_channel 0 appears as 1.
    show (inputChannelRow, config.input_channel + 1);
    show (instrumentLevelRow, config.instrument_level);
    // The slider's step of 1 also hides float rounding: 0.35 stored as a float, times 100, is a
    // little under 35 and snaps to 35.
    show (roomSizeRow, config.reverbParams.room_size * 100.0);
    show (reverbLevelRow, config.reverb_send * 100.0);
    show (vibratoDelayRow, config.autovib_onset_delay);
    show (vibratoDepthRow, config.autovib_depth * 100.0);
    show (vibratoRateRow, config.autovib_rate);
    show (silenceLevelRow, silenceLevelToDb (config.bt_silence_mitigation));
    setToggle (*this, reverbEnabledRow, config.reverbParams.active);
    setToggle (*this, vibratoRateAutoRow, config.autovib_rate_auto);
    setToggle (*this, silenceMitigationRow, config.allow_bt_silence_mitigation);
}

void PreferencesAudioOptionsView::buttonClicked (juce::Button* button)
{
    auto& config = settings();
    const bool on = button->getToggleState();
    switch (getRowIdOfControl (button))
    {
    case reverbEnabledRow:
        // Must precede sendReverbParams, which takes no arguments and so cannot be handed the new
        // value; the same order holds for configureBluetooth below.
        config.reverbParams.active = on;
        if (auto* bridge = controller())
            bridge->sendReverbParams();
        break;
    case vibratoRateAutoRow:
        config.autovib_rate_auto = on;
        if (auto* engine = synth())
            engine->setAutoVibratoRateAuto (on);
        break;
    case silenceMitigationRow:
        config.allow_bt_silence_mitigation = on;
        if (auto* bridge = controller())
            bridge->configureBluetooth();
        break;
    default:
        break;
    }
}

void PreferencesAudioOptionsView::sliderValueChanged (juce::Slider* slider)
{
    auto& config = settings();
    auto* bridge = controller();
    auto* engine = synth();
    const double value = slider->getValue();

    switch (getRowIdOfControl (slider))
    {
    case inputChannelRow:
        // roundToInt makes a whole number of the slider's double; the range 1 to 2 becomes channel
        // 0 or 1.
        config.input_channel = juce::roundToInt (value) - 1;
        if (auto* tuner = AppState::getInstance()->audioTuner)
            tuner->inputChannel = config.input_channel;
        break;
    case instrumentLevelRow:
        // In dB on both sides, so it is stored as shown, unlike the reverb's percentages.
        config.instrument_level = (float)value;
        if (bridge != nullptr)
            bridge->setInstrumentVolumeDb ((float)value);
        break;
    case roomSizeRow:
        config.reverbParams.room_size = (float)(value * 0.01);
        if (bridge != nullptr)
            bridge->sendReverbParams();
        break;
    case reverbLevelRow:
        config.reverb_send = (float)(value * 0.01);
        if (bridge != nullptr)
            bridge->sendReverbParams();
        break;
    case vibratoDelayRow:
        config.autovib_onset_delay = (float)value;
        if (engine != nullptr)
            engine->setAutoVibratoOnsetDelay (config.autovib_onset_delay);
        break;
    case vibratoDepthRow:
        // The slider's 0 to 50 becomes 0 to 0.5, whereas the rate below is stored unscaled.
        config.autovib_depth = (float)(value * 0.01);
        if (engine != nullptr)
            engine->setAutoVibratoDepth (config.autovib_depth);
        break;
    case vibratoRateRow:
        config.autovib_rate = (float)value;
        if (engine != nullptr)
            engine->setAutoVibratoRate (config.autovib_rate);
        break;
    case silenceLevelRow:
        // Converted before storing, since the config and noiseGain both take the linear level, not
        // dB.
        applySilenceLevel (silenceDbToLevel (value));
        break;
    default:
        break;
    }
}

void PreferencesAudioOptionsView::applySilenceLevel (float level)
{
    settings().bt_silence_mitigation = level;
    auto* bridge = controller();
    // The bridge can be there without its callback, so each is tested; the config keeps the level
    // even when nothing takes it.
    if (bridge != nullptr && bridge->utilityCallback != nullptr)
        bridge->utilityCallback->noiseGain.store (level);
}

void PreferencesAudioOptionsView::configurationRowViewSelected (ConfigurationRowView* row)
{
    // Accepts a row only if it is this page's own, as a row from elsewhere could carry the same
    // id.
    if (row == nullptr || getRowById (row->rowId) != row)
        return;
    if (row->rowId == audioDeviceRow)
        actions->showAudioSettingsDialog();
    else if (row->rowId == vibratoResetRow)
        resetVibrato();
}

void PreferencesAudioOptionsView::resetVibrato()
{
    // The rate's automatic adjustment is a choice of its own and stays.
    auto& config = settings();
    // The config is written whether or not there is a synth; the engine is then given the same
    // values from it.
    config.autovib_onset_delay = MVConfig::factoryVibratoOnsetDelay;
    config.autovib_depth = MVConfig::factoryVibratoDepth;
    config.autovib_rate = MVConfig::factoryVibratoRate;
    if (auto* engine = synth())
    {
        engine->setAutoVibratoOnsetDelay (config.autovib_onset_delay);
        engine->setAutoVibratoDepth (config.autovib_depth);
        engine->setAutoVibratoRate (config.autovib_rate);
    }
    // Moves the sliders without notifying, so sliderValueChanged does not run; the engine
    // therefore has to be told directly above.
    updateState();
}
