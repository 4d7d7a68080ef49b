/*
 * Puts one sound page into a window of its own and, on closing, hands over to the window command
 * of its play type. The constructor builds the page and shows it at the given bounds. Closing
 * stores the bounds in the layout state picked by stateFor, then goes through a command chosen by
 * a matching switch.
 */
#include "app/SoundWindow.h"

#include "app/MainComponent.h"
#include "app/VavaderAvazoApplication.h"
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
    // The page is a member, destroyed before the base class, so the window must let go of it
    // first.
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
    // An unlisted value counts as the pitch wheel here and in userTriedToCloseWindow; both
    // switches must agree.
    case TonePlayType::pitchWheel:
    default:
        return layout.soundWheelWindowState;
    }
}

void SoundWindow::userTriedToCloseWindow()
{
    storeBoundsIn (stateFor (AppState::getInstance()->config.currentWindowLayout, type));

    using App = VavaderAvazoApplication;
    switch (type)
    {
    case TonePlayType::stringTuner:
        closeThroughCommand (App::stringTunerWindowCommand);
        break;
    case TonePlayType::keyboard:
        closeThroughCommand (App::keyboardWindowCommand);
        break;
    case TonePlayType::pitchGrid:
        closeThroughCommand (App::pitchGridWindowCommand);
        break;
    case TonePlayType::pitchWheel:
    default:
        closeThroughCommand (App::pitchWheelWindowCommand);
        break;
    }
}

void SoundWindow::doResized()
{
    MainComponent::nudge (*page);
}
