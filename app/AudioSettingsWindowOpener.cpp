/*
 * Keeps at most one audio settings window, followed through a safe pointer that empties itself
 * when the window is deleted. The controller reaches open() and close() through two callbacks set
 * by install(), and the window's switch leads back to the controller by restarting its engine.
 */
#include "app/AudioSettingsWindowOpener.h"

#include "controller/ActionBridge.h"
#include "state/AppState.h"

AudioSettingsWindowOpener::AudioSettingsWindowOpener (ActionBridge& controller)
    : bridge (controller)
{
}

AudioSettingsWindowOpener::~AudioSettingsWindowOpener()
{
    close();
}

std::shared_ptr<AudioSettingsWindowOpener> AudioSettingsWindowOpener::install (ActionBridge& controller)
{
    auto opener = std::make_shared<AudioSettingsWindowOpener> (controller);
    // Both callbacks hold the shared pointer, so the opener lives at least as long as either of
    // them.
    controller.audioSettingsWindowOpener = [opener] (juce::AudioDeviceManager& manager) { opener->open (manager); };
    controller.audioSettingsWindowCloser = [opener] { opener->close(); };
    return opener;
}

void AudioSettingsWindowOpener::open (juce::AudioDeviceManager& manager)
{
    if (audioSettingsWindow != nullptr)
    {
        audioSettingsWindow->toFront (false);
        return;
    }

    auto* window = new AudioSettingsWindow (&manager, initialBounds());
    window->useDefaultsToggle.setToggleState (AppState::getInstance()->config.always_use_sysdefault_device,
                                              juce::dontSendNotification);
    // The raw toggle pointer holds good because the button, a member of the window, owns this
    // callback.
    window->useDefaultsToggle.onClick = [this, toggle = &window->useDefaultsToggle]
    { useSystemDefaults (toggle->getToggleState()); };
    window->setVisible (true);
    window->toFront (true);
    audioSettingsWindow = window;
}

void AudioSettingsWindowOpener::close()
{
    // Deleting null does nothing, so no open window is fine here.
    delete audioSettingsWindow.getComponent();
}

void AudioSettingsWindowOpener::useSystemDefaults (bool on)
{
    AppState::getInstance()->config.always_use_sysdefault_device = on;
    bridge.stopEngine();
    juce::Thread::sleep (restartPauseMs);
    // With the option on, the start opens the system's default devices.
    bridge.startEngine (false);
}
