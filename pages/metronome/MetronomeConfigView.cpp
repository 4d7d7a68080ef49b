/*
 * Hosts the metronome's settings pages as a navigation stack and puts a play/stop toggle into its
 * title bar. The constructor adds the toggle before it pushes the first page, because that push
 * already lays out and fills both. On each layout the base class builds the title bar first, and
 * its last item is then exchanged for the toggle. A click switches the metronome through the
 * controller, reads the state back for the image and has the other metronome views refreshed;
 * without a controller the toggle shows "play" and does nothing.
 */
#include "pages/metronome/MetronomeConfigView.h"

#include "controller/ActionBridge.h"
#include "pages/metronome/MetronomeConfigCountinView.h"
#include "pages/metronome/MetronomeConfigMainView.h"
#include "pages/metronome/MetronomeConfigSoundView.h"
#include "state/AppState.h"
#include "widgets/ResourceDrawings.h"

namespace
{
constexpr juce::uint32 backgroundColour = 0xff000000;

std::unique_ptr<ConfigBaseView> firstPageFor (MetConfigViewMode mode, bool polyVoice)
{
    switch (mode)
    {
    case metConfigSounds:
        return std::make_unique<MetronomeConfigSoundView> (polyVoice);
    case metConfigCountIn:
        return std::make_unique<MetronomeConfigCountinView>();
    case metConfigOptions:
        break;
    }
    return std::make_unique<MetronomeConfigMainView>();
}

ActionBridge* controller()
{
    return AppState::getInstance()->actionBridge;
}
} // namespace

MetronomeConfigView::MetronomeConfigView (MetConfigViewMode viewMode, bool polyVoice)
    : ConfigNavigationController (TRANS ("Metronome Options"))
    , mode (viewMode)
    , playButton (std::make_unique<KavoDrawableButton> ("play", juce::DrawableButton::ImageFitted))
    , playImage (ResourceDrawings::create (playImageName))
    , stopImage (ResourceDrawings::create (stopImageName))
{
    addAndMakeVisible (*playButton);
    playButton->addListener (this);
    touchOverlay.layOut(); // the overlay stays above the toggle

    // The push lays out the title bar and fills the page and the toggle.
    pushBaseView (nullptr, firstPageFor (mode, polyVoice));
}

// Runs while playButton is still alive, since members are destroyed after this body.
MetronomeConfigView::~MetronomeConfigView()
{
    playButton->removeListener (this);
}

void MetronomeConfigView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
}

void MetronomeConfigView::updateLayout()
{
    ConfigNavigationController::updateLayout();

    // The kit builds the title bar only when it shows; its last item is the page's
    // right-hand component or an empty slot, which the toggle takes.
    const bool titleBarBuilt = mainBox.items.size() > 1;
    // Without a title bar there is no item to exchange, and removing one would damage the layout.
    if (!titleBarBuilt || titleBox.items.isEmpty())
        return;
    titleBox.items.removeLast();
    titleBox.items.add (juce::FlexItem ((float)playButtonSize, (float)playButtonSize, *playButton)
                            .withMinWidth ((float)playButtonSize)
                            .withMinHeight ((float)playButtonSize)
                            .withMargin (juce::FlexItem::Margin (1.0f)));
}

void MetronomeConfigView::updateState()
{
    auto* bridge = controller();
    const bool running = bridge != nullptr && bridge->isMetronomeEnabled();
    playButton->setImages (running ? stopImage.get() : playImage.get());
    ConfigNavigationController::updateState();
}

void MetronomeConfigView::buttonClicked (juce::Button* b)
{
    // The base class sees every click first, so its own buttons keep working; only the toggle is
    // handled below.
    ConfigNavigationController::buttonClicked (b);
    if (b != playButton.get())
        return;
    auto* bridge = controller();
    if (bridge == nullptr)
        return;
    bridge->setMetronomeEnabled (!bridge->isMetronomeEnabled(), 0);
    // Asks the controller again instead of assuming success, so the image shows the state the
    // metronome really reached.
    updateState();
    bridge->updateMetronomeViews();
}

void MetronomeConfigView::wasDismissed()
{
    if (auto* bridge = controller())
        bridge->updateMetronomeViews();
}
