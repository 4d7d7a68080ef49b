// The services the rest of the program asks of the main component, and the
// statistics pop-ups over it.
#include "app/CountInOverlayAdapter.h"
#include "app/MainComponent.h"
#include "pages/stats/StatsPage.h"
#include "pages/stats/StreaksOnboardView.h"
#include "state/AppState.h"
#include "widgets/ImageSpinner.h"

namespace
{
constexpr int spinnerFrameMs = 33;
} // namespace

//==============================================================================
MainComponentServices::CountInOverlay* MainComponent::getCountInOverlay()
{
    return countInOverlay.get();
}

//==============================================================================
void MainComponent::setActivitySpinnerActive (bool active)
{
    if (activitySpinner == nullptr)
        return;
    if (active)
    {
        activitySpinner->turnsPerMinute = spinnerTurnsPerMinute;
        activitySpinner->angle = 0.0f;
        activitySpinner->lastTickMs = juce::Time::getMillisecondCounter();
        activitySpinner->startTimer (spinnerFrameMs);
    }
    else
    {
        activitySpinner->stopTimer();
    }
    activitySpinner->setVisible (active);
}

juce::Rectangle<int> MainComponent::getMainWindowBounds() const
{
    // The window's own bounds, as the start-up gives them back to it.
    if (auto* window = findParentComponentOfClass<juce::DocumentWindow>())
        return window->getBounds();
    return getScreenBounds();
}

// The pop-tip, the page refresh, the file dialogs, the media files window, the
// file drop and the sound page's exercise panel come with the main component's
// services; until then they do nothing.

void MainComponent::showPopTip (const juce::String&, int, juce::Component*, int) {}

void MainComponent::updateStuff (bool) {}

void MainComponent::launchFileDialog (const FileDialog&, std::function<void (const juce::URL&)>) {}

void MainComponent::showAutoExerciseView (bool) {}

void MainComponent::recordPlaySidebarRequestFileBrowseToggle (RecordPlaySidebar*) {}

bool MainComponent::isInterestedInFileDrag (const juce::StringArray&)
{
    return false;
}

void MainComponent::filesDropped (const juce::StringArray&, int, int) {}

// The tab icons come with the tab bar's icon set.
void MainComponent::updateTabImages() {}

// The detached windows, the Custom tab's panes and the current tab are stored here
// once the windows exist; until then the stored layout is written back as it was read.
void MainComponent::saveWindowsState (MVWindowLayout&) {}

void MainComponent::updateSidebarShownState()
{
    AppState::getInstance()->config.recPlaySidebarRequested = 0;
    // Each page's own sidebar follows the setting here once the pages have one.
    resized();
}

//==============================================================================
// Statistics pop-ups.

void MainComponent::showStatsChoicePopup (juce::Component*)
{
    // The statistics chooser opens here, in a call-out beside the anchor.
}

void MainComponent::showPitchStatsOptionsPopup (juce::Component*)
{
    // A new PitchStatsOptionsView opens here in a call-out at the anchor, sized
    // min(width - 20, 256) x min(height - 26, 200).
}

void MainComponent::showOnboardView (bool show, bool, bool firstTime)
{
    if (show)
    {
        streaksCardShowing = true;
        if (streaksCard == nullptr)
        {
            streaksCard = std::make_unique<StreaksOnboardView> (
                [this]
                {
                    // Deferred: the card must not delete itself inside its own mouse event.
                    juce::MessageManager::callAsync (
                        [self = juce::Component::SafePointer<MainComponent> (this)]
                        {
                            if (self != nullptr)
                                self->showOnboardView (false, true, false);
                        });
                });
            addChildComponent (*streaksCard);
        }
        streaksCard->startText = firstTime ? juce::translate ("Let's Get Started") : juce::translate ("Get Back To It");
        streaksCard->setBounds (getLocalBounds());
        streaksCard->toFront (false);
        streaksCard->setVisible (true);
        return;
    }

    if (streaksCard != nullptr)
    {
        streaksCard = nullptr;
        AppState::getInstance()->touchOverlayBroadcaster.sendChangeMessage();
    }
    streaksCardShowing = false;
}

void MainComponent::showStatsView (bool show, bool)
{
    if (!show)
    {
        statsPage = nullptr;
        return;
    }
    if (statsPage == nullptr)
    {
        statsPage = std::make_unique<StatsPage>();
        addChildComponent (*statsPage);
    }
    statsPage->setBounds (getLocalBounds());
    statsPage->toFront (false);
    statsPage->setVisible (true);
}

//==============================================================================
MainComponent::CustomTooltipWindow::CustomTooltipWindow (MainComponent& mainComponent, juce::Component* parent)
    : juce::TooltipWindow (parent, delayMs)
    , owner (mainComponent)
{
    setName ("tooltip");
}

MainComponent::CustomTooltipWindow::~CustomTooltipWindow()
{
    // Deleted by its parent window rather than by the main component: the main
    // component forgets it first.
    if (owner.tooltipWindow.get() == this)
        (void)owner.tooltipWindow.release();
}

juce::String MainComponent::CustomTooltipWindow::getTipFor (juce::Component& c)
{
    if (owner.popTip != nullptr && owner.popTip->isShowing())
        return {};
    return juce::TooltipWindow::getTipFor (c);
}
