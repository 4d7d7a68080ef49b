// The drone and count-in rows as the edited preset has them. Which rows show
// follows the preset at the next layout.
#include "model/MetronomePreset.h"
#include "pages/presets/KeyChangeRules.h"
#include "pages/presets/MetroPresetEditView.h"
#include "state/AppState.h"

void MetroPresetEditView::updateDroneRowsFromPreset()
{
    auto* preset = editedPreset (true);
    if (preset == nullptr)
        return;
    const auto& p = *preset;
    const auto& drone = p.droneSequencePreset;
    const auto show = [] (juce::Button& b, bool on) { b.setToggleState (on, juce::dontSendNotification); };
    const auto load = [this, &p] (juce::Slider& s) { showValue (s, droneSliderValue (p, s)); };

    show (autoTransOffButton, drone.auto_trans_mode == 0);
    show (autoTransEveryLoopButton, drone.auto_trans_mode != 0 && !drone.auto_trans_every_bar);
    show (autoTransEveryBarButton, drone.auto_trans_mode != 0 && drone.auto_trans_every_bar);
    show (droneSustainButton, p.sustaindrone);
    show (droneLengthButton, !p.sustaindrone);
    show (repeatEachBarSwitch, p.dronerepeatbar);
    load (droneBeatsSlider);
    keyTemperamentButton.setButtonText (
        KeyChangeRules::buttonLabel (startKeyOf (p), AppState::getInstance()->config.transpose_note));
    scaleButton.setButtonText (drone.auto_trans_scale_name);
    show (ignorePrevTransposeSwitch, drone.auto_trans_ignore_when_off);
    show (autoTransIntervalButton, drone.auto_trans_mode == 1);
    show (autoTransScaleButton, drone.auto_trans_mode == 2);
    show (autoTransCircleButton, drone.auto_trans_mode == 3);
    load (octaveLimitSlider);
    show (transposeRootKeySwitch, drone.auto_trans_lock_key);
    show (directionDownButton, drone.auto_trans_value < 0);
    show (directionUpButton, drone.auto_trans_value >= 0);
    load (intervalSlider);
    show (*droneNoteButton, droneKeyboardShown);
    show (*droneAddButton, droneAddMode);
    updateDroneButtonState (false);

    show (countInSustainButton, p.sustaincountindrone);
    show (countInLengthButton, !p.sustaincountindrone);
    show (countInSameAsMainButton, p.usemaindroneforcountin);
    show (countInSpecifyButton, !p.usemaindroneforcountin);
    load (countInBeatsSlider);
    show (*countInNoteButton, countInKeyboardShown);
    show (*countInAddButton, countInAddMode);
    updateDroneButtonState (true);
}
