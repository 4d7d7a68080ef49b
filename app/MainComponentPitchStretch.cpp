// The tempo and pitch panel of the playback file, in a call-out over the window.
#include "app/MainComponent.h"

namespace
{
/** The panel's size: the smaller of this and the main component, less the inset. */
struct PanelSize
{
    int maxWidth, maxHeight, widthInset, heightInset;
};
constexpr PanelSize pitchStretchPanel{ 276, 326, 20, 26 };
} // namespace

void MainComponent::showPitchStretchView (juce::Component* anchor)
{
    if (anchor == nullptr)
        return;

    if (pitchStretchView == nullptr)
        pitchStretchView = std::make_unique<PitchStretchViewNav>();
    constexpr auto size = pitchStretchPanel;
    pitchStretchView->setSize (juce::jmax (0, juce::jmin (getWidth(), size.maxWidth) - size.widthInset),
                               juce::jmax (0, juce::jmin (getHeight(), size.maxHeight) - size.heightInset));

    // The anchor may lie in a detached window: the call-out shows in that window.
    auto* topLevel = anchor->getTopLevelComponent();
    const auto anchorArea = topLevel->getLocalArea (anchor, anchor->getLocalBounds());
    const auto fitArea = KavoCallOutBox::getSafeCalloutFitArea (topLevel);

    // The new box takes the panel over from the old one before the old one goes;
    // neither owns it.
    pitchStretchCallOut = std::make_unique<KavoCallOutBox> (*pitchStretchView, anchorArea, topLevel);
    pitchStretchCallOut->setDismissalMouseClicksAreAlwaysConsumed (true);
    pitchStretchCallOut->updatePosition (anchorArea, fitArea);
    // Modal, so that a click outside closes it (the box hides and stays here until
    // the next call replaces it).
    pitchStretchCallOut->enterModalState (true, nullptr, false);
}
