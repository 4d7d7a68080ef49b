// Placeholder for the drone and count-in rows and the spoken-count chooser to come.
#include "pages/presets/MetroPresetEditView.h"

void MetroPresetEditView::updateDroneRowsFromPreset() {}

bool MetroPresetEditView::droneButtonClicked (juce::Button*)
{
    return false;
}

bool MetroPresetEditView::droneValueChanged (juce::Value&)
{
    return false;
}

void MetroPresetEditView::showVoiceElementChooser (int) {}

void MetroPresetEditView::handleNoteOn (juce::MidiKeyboardState*, int, int, float) {}
void MetroPresetEditView::handleNoteOff (juce::MidiKeyboardState*, int, int, float) {}
void MetroPresetEditView::genericItemChooserSelected (GenericItemChooser*, int) {}
void MetroPresetEditView::genericItemChooserSelectionChanged (GenericItemChooser*, int) {}
