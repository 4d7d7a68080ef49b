/*
 * Copies the exercise's settings into the panel's controls and shows or hides each section's
 * details. Data flows one way here: values are set without notification, so showing them does not
 * look like a user's edit. Nothing is positioned; resized() gives the rows their places from the
 * same settings.
 */
#include "pages/exercises/AutoExerciseOptionsView.h"

#include <algorithm>

namespace
{
void setToggle (juce::Button& b, bool on)
{
    b.setToggleState (on, juce::dontSendNotification);
}

// The pointers must not be null, so the labels and buttons have to exist before updateState()
// runs.
void showAll (bool visible, std::initializer_list<juce::Component*> components)
{
    for (auto* c : components)
        c->setVisible (visible);
}

bool isStepwise (int transposeMode)
{
    return transposeMode == 2 || transposeMode == 3; // major scale, circle of fifths: a direction only
}
} // namespace

void AutoExerciseOptionsView::updateState()
{
    const auto& e = exercise();

    // Drones: each switch shows whether its interval is listed.
    setToggle (useDronesSwitch, e.enable_drones);
    const auto& drones = e.DroneIntervalList;
    for (size_t i = 0; i < droneRows.size(); ++i)
        setToggle (*droneSwitches[i], std::find (drones.begin(), drones.end(), droneRows[i].interval) != drones.end());
    // A stored value beyond a slider's range shows at its end and stays stored.
    droneLevelSlider.setValue (e.drone_main_level, juce::dontSendNotification);
    for (size_t i = 0; i < droneRows.size(); ++i)
        showAll (e.enable_drones, { droneLabels[i].get(), droneSwitches[i].get() });
    showAll (e.enable_drones, { droneLevelLabel.get(), &droneLevelSlider });

    // Transposition.
    const int mode = e.auto_trans_mode;
    const bool stepwise = isStepwise (mode);
    setToggle (transposeSwitch, mode != 0);
    // Mode 0 is off and lights no button; mode 2 lights the button at index 1.
    for (size_t i = 0; i < transposeModeButtons.size(); ++i)
        setToggle (*transposeModeButtons[i], mode == (int)i + 1);
    // auto_trans_value has two readings. In a stepwise mode only its sign is shown, and 0 lights
    // neither button; otherwise it is the interval slider's value. The slider is left alone in
    // stepwise modes, so it is not set to a mere direction.
    if (stepwise)
    {
        setToggle (*transposeUpButton, e.auto_trans_value > 0);
        setToggle (*transposeDownButton, e.auto_trans_value < 0);
    }
    else
        intervalSlider.setValue (e.auto_trans_value, juce::dontSendNotification);
    transposeOctaveSlider.setValue (e.auto_trans_octlimit, juce::dontSendNotification);
    countLimitSlider.setValue (e.auto_trans_countlimit, juce::dontSendNotification);
    repeatSlider.setValue (e.auto_trans_repeat, juce::dontSendNotification);
    setToggle (lockKeySwitch, e.auto_trans_lock_key);
    setToggle (ignoreFermataSwitch, e.auto_trans_ignore_fermata);

    showAll (mode != 0, { transposeModeButtons[0].get(), transposeModeButtons[1].get(), transposeModeButtons[2].get(),
                          transposeOctaveLabel.get(), &transposeOctaveSlider, countLimitLabel.get(), &countLimitSlider,
                          lockKeyLabel.get(), &lockKeySwitch, ignoreFermataLabel.get(), &ignoreFermataSwitch,
                          repeatLabel.get(), &repeatSlider });
    showAll (mode != 0 && !stepwise, { intervalLabel.get(), &intervalSlider });
    // No separate test for mode 0 is needed, since stepwise is true only for modes 2 and 3.
    showAll (stepwise, { transposeDirectionLabel.get(), transposeDownButton.get(), transposeUpButton.get() });

    // Start-degree shift.
    setToggle (degreeSwitch, e.incr_degree != 0);
    // Only the sign counts: -2 lights the down button, and 0 means the shift is off.
    setToggle (*degreeUpButton, e.incr_degree > 0);
    setToggle (*degreeDownButton, e.incr_degree < 0);
    degreeOctaveSlider.setValue (e.incr_octlimit, juce::dontSendNotification);
    showAll (e.incr_degree != 0, { degreeDirectionLabel.get(), degreeDownButton.get(), degreeUpButton.get(),
                                   degreeOctaveLabel.get(), &degreeOctaveSlider });

    repaint();
}
