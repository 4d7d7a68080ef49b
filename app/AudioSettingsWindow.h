#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

/** "Audio Device Settings": a desktop window with JUCE's device selector for the
    controller's device manager (device type, input and output devices, channels,
    rate and buffer) and the switch "Use System Default Devices Only". Choices in
    the selector go straight to the device manager; the window saves nothing.

    While the manager has no open device (no sound card, a device that failed, a
    JACK type without server) a line in the window says the program runs silent.
    Closing the window deletes it. Message thread only. */
class AudioSettingsWindow : public juce::ResizableWindow, private juce::ChangeListener
{
public:
    /** Builds the selector and the content and shows the window on the desktop at
        bounds; the caller sets the switch's state and its click action. */
    AudioSettingsWindow (juce::AudioDeviceManager* manager, juce::Rectangle<int> bounds);
    ~AudioSettingsWindow() override;

    /** Deletes the window. */
    void userTriedToCloseWindow() override;
    void resized() override;
    /** A title bar, resizable, with a close button. */
    int getDesktopWindowStyleFlags() const override;

    static constexpr juce::uint32 backgroundColour = 0xff0a0a0a;

    /** Scrolls the selector; does not own it. */
    juce::Viewport viewport;
    /** The window's content, owned here: the switch, the viewport and the notice. */
    juce::Component container;
    std::unique_ptr<juce::AudioDeviceSelectorComponent> selector;
    juce::ToggleButton useDefaultsToggle;
    /** Shown while the manager has no current device. */
    juce::Label noDeviceNotice;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void showDeviceState();

    juce::AudioDeviceManager& deviceManager;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioSettingsWindow)
};
