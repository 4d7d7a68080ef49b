#include "app/SoundWindow.h"

#include "app/MainComponent.h"
#include "pages/tonegen/ToneGenPage.h"
#include "state/AppState.h"

SoundWindow::SoundWindow (TonePlayType playType, juce::Rectangle<int> bounds)
    : PageWindow (juce::translate ("Sound"), true)
    , type (playType)
{
    page = ToneGenPage::create (ToneGenPage::Creator::soundWindow, type);
    showContent (*page, bounds);
    page->visibilityChanged();
}

SoundWindow::~SoundWindow()
{
    clearContentComponent();
}

MVWindowState& SoundWindow::stateFor (MVWindowLayout& layout, TonePlayType type)
{
    switch (type)
    {
    case TonePlayType::stringTuner:
        return layout.soundStringWindowState;
    case TonePlayType::keyboard:
        return layout.soundKeysWindowState;
    case TonePlayType::pitchGrid:
        return layout.soundGridWindowState;
    case TonePlayType::pitchWheel:
    default:
        return layout.soundWheelWindowState;
    }
}

void SoundWindow::userTriedToCloseWindow()
{
    storeBoundsIn (stateFor (AppState::getInstance()->config.currentWindowLayout, type));

    attachLater ([playType = type] (MainComponent& main) { main.setSoundWindowAttached (playType, true); });
}

void SoundWindow::doResized()
{
    MainComponent::nudge (*page);
}
