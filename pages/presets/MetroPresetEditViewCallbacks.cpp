#include "controller/ActionBridge.h"
#include "pages/presets/MetroPresetEditView.h"
#include "state/AppState.h"

// The listener operations of the editor. Those whose handling the editor does
// not have yet hear nothing; what is here is the common tail of every edit and
// the level sliders.

MetronomePreset* MetroPresetEditView::editedPreset (bool inRangeOnly) const
{
    auto* group = AppState::getInstance()->config.getMetronomeGroup (groupIndex);
    if (group == nullptr)
        return nullptr;
    if (presetIndex >= 0 && presetIndex < group->getNumPresets())
        return &group->getPreset (presetIndex);
    return inRangeOnly ? nullptr : &group->defaultPreset;
}

void MetroPresetEditView::buttonClicked (juce::Button* b)
{
    droneButtonClicked (b);
}

void MetroPresetEditView::valueChanged (juce::Value& value)
{
    if (droneValueChanged (value) || updatingFromPreset)
        return;
    auto* preset = editedPreset (true);
    if (preset == nullptr)
        return;

    // The sliders show decibels; the preset keeps a linear gain, silent at -90 dB or below.
    auto gainOf = [] (double dB) { return dB <= -90.0 ? 0.0f : (float)std::pow (10.0, dB / 20.0); };
    const std::pair<juce::Slider*, float*> levels[] = { { &beatVolumeSlider, &preset->beat_volume },
                                                        { &voiceVolumeSlider, &preset->voice_volume },
                                                        { &droneVolumeSlider, &preset->drone_volume } };
    for (auto [slider, field] : levels)
        if (value.refersToSameSourceAs (slider->getValueObject()))
        {
            *field = gainOf ((double)value.getValue());
            updateAfterChange (true);
            return;
        }
}

void MetroPresetEditView::visibilityChanged() {}

void MetroPresetEditView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff0f0f0f));
}

void MetroPresetEditView::sliderValueChanged (juce::Slider*) {}
void MetroPresetEditView::textEditorTextChanged (juce::TextEditor&) {}
void MetroPresetEditView::textEditorReturnKeyPressed (juce::TextEditor&) {}
void MetroPresetEditView::changeListenerCallback (juce::ChangeBroadcaster*) {}
void MetroPresetEditView::timerCallback() {}
void MetroPresetEditView::choiceButtonSelected (KavoChoiceButton*, int, int) {}
void MetroPresetEditView::meterChooserChanged (MeterChooser*) {}
void MetroPresetEditView::meterChooserHideChanged (MeterChooser*) {}
void MetroPresetEditView::meterChooserModeChanged (MeterChooser*) {}
void MetroPresetEditView::scrollBarMoved (juce::ScrollBar*, double) {}
void MetroPresetEditView::updateSubdivButtons() {}

bool MetroPresetEditView::beatToggleGridPressed (BeatToggleGrid*, int, const juce::MouseEvent&)
{
    return false;
}

bool MetroPresetEditView::beatToggleGridMoved (BeatToggleGrid*, int, int, const juce::MouseEvent&)
{
    return false;
}

bool MetroPresetEditView::beatToggleGridReleased (BeatToggleGrid*, int, const juce::MouseEvent&, bool)
{
    return false;
}

bool MetroPresetEditView::beatToggleGridSegmentChanged (BeatToggleGrid*, int)
{
    return false;
}
bool MetroPresetEditView::beatToggleGridLongPressed (BeatToggleGrid* grid, int index)
{
    if (grid == &voiceGrid)
        showVoiceElementChooser (index);
    return true;
}
void MetroPresetEditView::mouseUp (const juce::MouseEvent&) {}

void MetroPresetEditView::sendChange (bool fullRefresh)
{
    listeners.call ([this, fullRefresh] (Listener& l)
                    { l.metroPresetEditViewPresetChanged (this, groupIndex, presetIndex, fullRefresh); });
}

void MetroPresetEditView::hideSubdivList()
{
    if (subdivCallOut != nullptr)
        subdivCallOut->dismiss();
}

void MetroPresetEditView::updateAfterChange (bool /*refresh*/)
{
    auto& state = *AppState::getInstance();
    if (auto* preset = editedPreset (true))
    {
        preset->recomputeTotalBarBeatCount();
        preset->recomputeTempoMapStartBeats();
        if (groupIndex == state.config.current_met_group && state.actionBridge != nullptr)
            state.actionBridge->updateMetronomeSequenceItems (presetIndex, 1);
    }
    sendChange (false);
}
