// The editor's rhythm rows: the meter and subdivision buttons with their pop-ups,
// the count unit, the three beat grids and the polyrhythm rows' display.
#include "controller/ActionBridge.h"
#include "model/MeterSubdivInfo.h"
#include "pages/presets/MetroPresetEditView.h"
#include "state/AppState.h"

void MetroPresetEditView::updateRhythmRowsFromPreset (MetronomePreset&) {}

bool MetroPresetEditView::rhythmButtonClicked (juce::Button*)
{
    return false;
}

void MetroPresetEditView::updateSubdivButtons() {}

void MetroPresetEditView::hideSubdivList()
{
    if (subdivCallOut != nullptr)
        subdivCallOut->dismiss();
}

void MetroPresetEditView::toggleBeat (BeatToggleGrid*, bool, bool, int) {}
void MetroPresetEditView::updateBeatButtons (BeatToggleGrid*, bool, bool) {}
void MetroPresetEditView::showSubdivList (bool, bool) {}
void MetroPresetEditView::showMeterChooser (bool, bool) {}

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
    return true;
}

bool MetroPresetEditView::beatToggleGridSegmentChanged (BeatToggleGrid*, int)
{
    return true;
}

bool MetroPresetEditView::beatToggleGridLongPressed (BeatToggleGrid* grid, int index)
{
    if (grid == &voiceGrid)
        showVoiceElementChooser (index);
    return true;
}

void MetroPresetEditView::meterChooserChanged (MeterChooser*) {}
void MetroPresetEditView::meterChooserHideChanged (MeterChooser*) {}
void MetroPresetEditView::meterChooserModeChanged (MeterChooser*) {}
void MetroPresetEditView::choiceButtonSelected (KavoChoiceButton*, int, int) {}
