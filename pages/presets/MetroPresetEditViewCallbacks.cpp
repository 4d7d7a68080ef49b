// The callbacks the constructor installs on the controls' own slots: the
// polyrhythm controls, the bar-silencing modes, the beat-unit pop-up and the
// deletion of the preset.
#include "controller/ActionBridge.h"
#include "model/MeterSubdivInfo.h"
#include "pages/presets/MetroPresetEditView.h"
#include "state/AppState.h"

void MetroPresetEditView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff0f0f0f));
}

void MetroPresetEditView::installCallbacks() {}

void MetroPresetEditView::showBeatUnitPopup (juce::Component*) {}

void MetroPresetEditView::mixBothTapped (bool) {}

MetronomeMeterMapInfo* MetroPresetEditView::entryForGrid (MetronomePreset& p, bool isPolyGrid)
{
    auto& map = isPolyGrid ? p.polyMeterMap : p.meterMap;
    return map.empty() ? nullptr : &map.front();
}
