#include "app/AudioSettingsWindow.h"

namespace
{
struct AudioWindowLayout
{
    int margin = 4;        // around the content and the switch
    int toggleHeight = 36; // at most
    int noticeHeight = 28;
    int minSelectorWidth = 300;                    // narrower, the viewport scrolls sideways
    int minSelectorBottom = 344, selectorTop = 44; // asks for at least 300 high
    int minWidth = 300, minHeight = 300, maxWidth = 600, maxHeight = 800;
};
constexpr AudioWindowLayout layout;

constexpr juce::uint32 noticeColour = 0xffe6b450; // amber: a state to know about, not an error

// The selector's channel choices: one or two of each, listed singly, no MIDI lists,
// the rate and buffer shown at once.
constexpr int minInputChannels = 1, maxInputChannels = 2;
constexpr int minOutputChannels = 1, maxOutputChannels = 2;

// JUCE's selector shows and translates this label itself when there is more than
// one device type (ALSA and JACK here).
[[maybe_unused]] constexpr const char* deviceTypeLabel = NEEDS_TRANS ("Audio device type:");
} // namespace

AudioSettingsWindow::AudioSettingsWindow (juce::AudioDeviceManager* manager, juce::Rectangle<int> bounds)
    : juce::ResizableWindow (TRANS ("Audio Device Settings"), juce::Colour (backgroundColour), false)
    , deviceManager (*manager)
{
    jassert (manager != nullptr);
    selector = std::make_unique<juce::AudioDeviceSelectorComponent> (deviceManager, minInputChannels, maxInputChannels,
                                                                     minOutputChannels, maxOutputChannels, false, false,
                                                                     false, false);
    selector->setBounds (bounds); // until the window lays it out
    viewport.setViewedComponent (selector.get(), false);

    useDefaultsToggle.setButtonText (TRANS ("Use System Default Devices Only"));
    noDeviceNotice.setText (TRANS ("No audio device is open: the program runs without sound."),
                            juce::dontSendNotification);
    noDeviceNotice.setColour (juce::Label::textColourId, juce::Colour (noticeColour));
    noDeviceNotice.setJustificationType (juce::Justification::centredLeft);
    noDeviceNotice.setMinimumHorizontalScale (1.0f); // wraps rather than squeezes

    container.addAndMakeVisible (viewport);
    container.addAndMakeVisible (useDefaultsToggle);
    container.addChildComponent (noDeviceNotice);

    setResizeLimits (layout.minWidth, layout.minHeight, layout.maxWidth, layout.maxHeight);
    setContentNonOwned (&container, false);
    setBounds (bounds);

    deviceManager.addChangeListener (this);
    showDeviceState();
    addToDesktop (getDesktopWindowStyleFlags());
}

AudioSettingsWindow::~AudioSettingsWindow()
{
    deviceManager.removeChangeListener (this);
    clearContentComponent();
    viewport.setViewedComponent (nullptr, false);
}

void AudioSettingsWindow::userTriedToCloseWindow()
{
    delete this;
}

int AudioSettingsWindow::getDesktopWindowStyleFlags() const
{
    return juce::ResizableWindow::getDesktopWindowStyleFlags() | juce::ComponentPeer::windowHasTitleBar |
           juce::ComponentPeer::windowIsResizable | juce::ComponentPeer::windowHasCloseButton;
}

void AudioSettingsWindow::resized()
{
    juce::ResizableWindow::resized();

    const int w = juce::jmax (getWidth() - 2 * layout.margin, 0);
    const int h = juce::jmax (getHeight() - 2 * layout.margin, 0);
    container.setBounds (layout.margin, layout.margin, w, h);

    const int t = juce::jmin (h, layout.toggleHeight);
    useDefaultsToggle.setBounds (layout.margin, layout.margin, w, t);
    // The notice, while it shows, takes a line between the switch and the viewport.
    const int n = noDeviceNotice.isVisible() ? juce::jmin (layout.noticeHeight, h - t) : 0;
    noDeviceNotice.setBounds (layout.margin, t + layout.margin, w, n);
    viewport.setBounds (layout.margin, t + layout.margin + n, w, h - t - n);

    // At the top of the viewport: the viewport takes its viewed component's position
    // as the scroll offset, so a selector placed lower would lose its last rows to
    // the scroll range. Its height is its own: the selector fits itself to its rows.
    if (selector != nullptr)
        selector->setBounds (0, 0, juce::jmax (viewport.getWidth(), layout.minSelectorWidth),
                             juce::jmax (viewport.getHeight(), layout.minSelectorBottom) - layout.selectorTop);
}

void AudioSettingsWindow::changeListenerCallback (juce::ChangeBroadcaster*)
{
    showDeviceState();
}

void AudioSettingsWindow::showDeviceState()
{
    const bool noDevice = deviceManager.getCurrentAudioDevice() == nullptr;
    if (noDevice == noDeviceNotice.isVisible())
        return;
    noDeviceNotice.setVisible (noDevice);
    resized();
}
