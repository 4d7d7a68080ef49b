// Detachable pages and their windows, and the command target of the window commands.
#include "app/ContainerComponent.h"
#include "app/MainComponent.h"
#include "pages/tonegen/ToneGenPage.h"
#include "pages/tuner/TunerPage.h"
#include "state/AppState.h"

void MainComponent::closeWindow (juce::ResizableWindow* window)
{
    analysisWindows.removeObject (window, true);
    customLayoutWindows.removeObject (window, true);
}

bool MainComponent::isAnySoundTabAttached() const
{
    const auto& layout = AppState::getInstance()->config.currentWindowLayout;
    return layout.soundWheelWindowState.attached || layout.soundKeysWindowState.attached ||
           layout.soundGridWindowState.attached;
}

void MainComponent::showTargetTuner (bool)
{
    showInTunerTab (false);
}

void MainComponent::showStringTuner (bool)
{
    showInTunerTab (true);
}

void MainComponent::showInTunerTab (bool stringTuner)
{
    auto& container = *getTabContainer (tunerTab);
    juce::Component& wanted = stringTuner ? (juce::Component&)*stringTunerPage : *tunerPage;
    juce::Component& other = stringTuner ? (juce::Component&)*tunerPage : *stringTunerPage;
    container.removeChildComponent (&other);
    other.setVisible (false);
    wanted.setVisible (true);
    container.addChildComponent (wanted);
    container.resized();
    container.repaint();

    tunerPage->visibilityChanged();
    stringTunerPage->visibilityChanged();
    AppState::getInstance()->config.tuning_page_type = stringTuner ? 1 : 0;
    updateTabImages();
}

//==============================================================================
// The window commands (attaching and detaching the pages) join here with the
// command table; until then the main component answers none.

juce::ApplicationCommandTarget* MainComponent::getNextCommandTarget()
{
    return findFirstTargetParentComponent();
}

void MainComponent::getAllCommands (juce::Array<juce::CommandID>&) {}

void MainComponent::getCommandInfo (juce::CommandID, juce::ApplicationCommandInfo&) {}

bool MainComponent::perform (const InvocationInfo&)
{
    return false;
}
