#pragma once

#include "app/AudioSettingsWindow.h"

#include <memory>

class ActionBridge;

/** Opens the controller's audio device settings window: at most one, which a second
    request brings to the front without taking the focus. Installed into the
    controller at start-up (the controller links no GUI module); the switch of the
    window it opens stores always_use_sysdefault_device and restarts the device.
    Message thread only. */
class AudioSettingsWindowOpener
{
public:
    explicit AudioSettingsWindowOpener (ActionBridge& controller);
    ~AudioSettingsWindowOpener();

    /** Sets the controller's opener and closer to a new opener, which they share;
        returned for tests. */
    static std::shared_ptr<AudioSettingsWindowOpener> install (ActionBridge& controller);

    void open (juce::AudioDeviceManager& manager);
    /** Deletes the open window, if any. */
    void close();

    /** The open window; the window's deletion empties it. */
    juce::Component::SafePointer<AudioSettingsWindow> audioSettingsWindow;

    static constexpr int restartPauseMs = 100; // between closing and reopening the device
    static juce::Rectangle<int> initialBounds() { return { 100, 100, 440, 400 }; }

private:
    void useSystemDefaults (bool on);

    ActionBridge& bridge;

    JUCE_DECLARE_NON_COPYABLE (AudioSettingsWindowOpener)
};
