#pragma once

class MetroPresetViewButton;

/** Hears the gestures of a preset strip button. Message thread only. */
class MetroPresetViewButtonListener
{
public:
    virtual ~MetroPresetViewButtonListener() = default;

    /** Held still for 0.8 s, or a right-button or Ctrl click. */
    virtual void metroButtonLongPressed (MetroPresetViewButton*) {}
    virtual void metroButtonDoubleTapped (MetroPresetViewButton*) {}
    /** Moved 23 px up or down: once per press. */
    virtual void metroButtonSwiped (MetroPresetViewButton*) {}
    /** A tap in drone play mode switched the button's drone on or off. */
    virtual void metroButtonDroneToggled (MetroPresetViewButton*) {}
};
