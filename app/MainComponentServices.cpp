// The services the rest of the program asks of the main component, and the
// statistics pop-ups over it.
#include "app/CountInOverlayAdapter.h"
#include "app/LayoutManagerWindow.h"
#include "app/MainComponent.h"
#include "app/MetronomeWindow.h"
#include "app/PlayFilesWindow.h"
#include "app/PopTipBubble.h"
#include "app/SoundWindow.h"
#include "app/TunerWindow.h"
#include "app/VisualTouchInterface.h"
#include "controller/ActionBridge.h"
#include "pages/analysis/AnalysisPage.h"
#include "pages/stats/SessionPage.h"
#include "pages/stats/StatsChoicePopup.h"
#include "pages/stats/StatsPage.h"
#include "pages/stats/StreaksOnboardView.h"
#include "pages/stats/TimerDisplayView.h"
#include "pages/tonegen/SwipeOutMixerView.h"
#include "pages/tonegen/ToneGenPage.h"
#include "pages/tuner/PitchStatsOptionsView.h"
#include "pages/tuner/TunerPage.h"
#include "state/AppState.h"
#include "widgets/DrawableComponent.h"
#include "widgets/ForegroundCheck.h"
#include "widgets/ImageSpinner.h"
#include "widgets/KavoCallOutBox.h"

namespace
{
constexpr int spinnerFrameMs = 33;
constexpr int popTipFadeOutMs = 150;
constexpr float popTipTextHeight = 12.0f;
constexpr int popTipTextWidth = 256;  // the longest line of a tip
constexpr int popTipAnchorHeight = 2; // the strip below the top edge a bubble without target points at
struct ScreenPlace
{
    int x, y, width, height;
};
constexpr ScreenPlace mediaFilesWindowPlace{ 100, 100, 480, 320 };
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

//==============================================================================
// Pop-tips.

void MainComponent::showPopTip (const juce::String& text, int timeoutMs, juce::Component* target, int width)
{
    // One bubble at a time: the previous one goes at once.
    auto bubble = std::make_unique<PopTipBubble> (popTipFadeOutMs);
    auto& tip = *bubble;
    popTip = std::move (bubble);

    // A bubble for a control in a detached window shows in that window.
    juce::Component* parent = this;
    if (target != nullptr)
    {
        parent = target->getTopLevelComponent();
        if (auto* window = dynamic_cast<juce::ResizableWindow*> (parent))
            if (auto* content = window->getContentComponent())
                parent = content;
    }
    // Added before it shows: a bubble that is not on screen as it shows would
    // ignore the click that should hide it.
    parent->addChildComponent (*popTip);

    juce::AttributedString message;
    message.setJustification (juce::Justification::centred);
    message.append (text, juce::Font (popTipTextHeight),
                    getLookAndFeel().findColour (juce::TextButton::textColourOffId));

    // The caller's width only places a tip without target; the lines always take up
    // to 256 px, narrowed only where the window is too small for a bubble that wide.
    const int room = parent->getWidth() - 2 * PopTipBubble::margin - (int)PopTipBubble::paddingX;
    tip.setMessage (message, juce::jmin (popTipTextWidth, room));
    if (target != nullptr)
        tip.showFor (*target, message, timeoutMs);
    else
        popTip->showAt (juce::Rectangle<int> (getWidth() / 2 - width / 2, 0, width, popTipAnchorHeight), message,
                        timeoutMs);
}

//==============================================================================
// Refreshing the pages on screen.

void MainComponent::nudge (juce::Component& component)
{
    const auto bounds = component.getBounds();
    component.setBounds (bounds.getX() + 1, bounds.getY() + 1, std::max (bounds.getWidth() - 2, 0),
                         std::max (bounds.getHeight() - 2, 0));
    component.setBounds (bounds);
}

void MainComponent::refreshDetachedPage (juce::ResizableWindow* window, bool relayout)
{
    auto* page = window != nullptr ? window->getContentComponent() : nullptr;
    if (page == nullptr)
        return;
    page->visibilityChanged();
    if (relayout)
        nudge (*page);
}

void MainComponent::refreshSoundWindow (SoundWindow* window, bool relayout)
{
    if (window == nullptr)
        return;
    window->getPage().visibilityChanged();
    if (relayout)
        window->doResized();
}

void MainComponent::updateStuff (bool relayout)
{
    if (tabbedComponent != nullptr)
        visibilityChangedForTab (tabbedComponent->getCurrentTabIndex());

    for (auto* window : analysisWindows)
        refreshDetachedPage (window, relayout);

    // The detached page windows, each while it exists. The preferences and custom
    // layout windows are not refreshed here.
    refreshDetachedPage (tunerWindow.get(), relayout);
    refreshSoundWindow (soundWheelWindow.get(), relayout);
    refreshSoundWindow (soundKeysWindow.get(), relayout);
    refreshDetachedPage (layoutManagerWindow.get(), false);
    refreshSoundWindow (soundStringWindow.get(), relayout);
    refreshSoundWindow (soundGridWindow.get(), relayout);
    refreshDetachedPage (metronomeWindow.get(), relayout);

    if (mixerShown && swipeOutMixer != nullptr)
        swipeOutMixer->updateAll();

    if (relayout && tabbedComponent != nullptr)
        nudge (*tabbedComponent);
}

//==============================================================================
// File dialogs.

void MainComponent::launchFileDialog (const FileDialog& dialog, std::function<void (const juce::URL&)> chosen)
{
    // A new dialog replaces one still open, which then never answers.
    const int serial = ++fileDialogSerial;
    fileChooser = nullptr;

    auto answer = [self = juce::Component::SafePointer<MainComponent> (this), serial,
                   chosen = std::move (chosen)] (const juce::URL& url)
    {
        if (self == nullptr || self->fileDialogSerial != serial)
            return;
        ++self->fileDialogSerial; // answered: nothing more comes from this dialog
        if (chosen)
            chosen (url);
    };

    if (fileDialogAnswerer)
    {
        fileDialogAnswerer (dialog, std::move (answer));
        return;
    }

    // On Linux JUCE shows zenity's or kdialog's dialog where one is installed, else
    // its own.
    const int flags = dialog.saving
                          ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                                juce::FileBrowserComponent::warnAboutOverwriting
                          : juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    fileChooser = std::make_unique<juce::FileChooser> (dialog.title, dialog.initialFile, dialog.wildcard, true);
    fileChooser->launchAsync (flags, [answer = std::move (answer)] (const juce::FileChooser& chooser)
                              { answer (chooser.getURLResult()); });
}

//==============================================================================
// The sound page's exercise panel.

void MainComponent::showAutoExerciseView (bool show)
{
    if (soundPage != nullptr)
        soundPage->showAutoExerciseView (show);
}

void MainComponent::applyInstrumentRangeToSoundPages()
{
    for (auto* page : { soundPage.get(), stringTunerPage.get() })
        if (page != nullptr)
            page->applyInstrumentRange();
    for (auto* window :
         { soundWheelWindow.get(), soundStringWindow.get(), soundKeysWindow.get(), soundGridWindow.get() })
        if (window != nullptr)
            window->getPage().applyInstrumentRange();
}

//==============================================================================
// Record/play sidebars and the media files window.

void MainComponent::updateSidebarShownState()
{
    AppState::getInstance()->config.recPlaySidebarRequested = 0;
    if (tunerPage != nullptr)
        tunerPage->updateSidebarShownState();
    if (stringTunerPage != nullptr)
        stringTunerPage->updateSidebarShownState();
    if (soundPage != nullptr)
        soundPage->updateSidebarShownState();
    if (analysisPage != nullptr)
        analysisPage->updateSidebarShownState();
    // The main sidebar's own strip shows or goes.
    resized();
}

void MainComponent::recordPlaySidebarRequestFileBrowseToggle (RecordPlaySidebar*)
{
    if (playFilesWindow == nullptr)
    {
        constexpr auto place = mediaFilesWindowPlace;
        playFilesWindow =
            std::make_unique<PlayFilesWindow> (juce::Rectangle<int> (place.x, place.y, place.width, place.height));
    }
    playFilesWindow->setVisible (true);
    playFilesWindow->toFront (true);
}

//==============================================================================
// Files dropped on the window.

bool MainComponent::isInterestedInFileDrag (const juce::StringArray&)
{
    return true;
}

void MainComponent::fileDragEnter (const juce::StringArray&, int, int)
{
    if (dropHighlight == nullptr)
        return;
    // Over the statistics pop-ups too, which may have come to the front since.
    dropHighlight->setVisible (true);
    dropHighlight->toFront (false);
    keepTouchOverlayOnTop();
}

void MainComponent::fileDragExit (const juce::StringArray&)
{
    if (dropHighlight != nullptr)
        dropHighlight->setVisible (false);
}

void MainComponent::filesDropped (const juce::StringArray& files, int, int)
{
    if (dropHighlight != nullptr)
        dropHighlight->setVisible (false);
    auto* bridge = AppState::getInstance()->actionBridge;
    if (bridge == nullptr)
        return;
    // Nothing is filtered here: the importer tells each kind apart and reports
    // every file in a pop-tip.
    for (const auto& path : files)
        bridge->doImportFile (path, false);
}

void MainComponent::keepTouchOverlayOnTop()
{
    if (touchOverlay != nullptr)
        touchOverlay->toFront (false);
}

//==============================================================================
// Statistics pop-ups.

void MainComponent::showStatsChoicePopup (juce::Component* anchor)
{
    StatsChoicePopup::show (anchor);
}

void MainComponent::showPracticeTimerPopup (juce::Component* anchor)
{
    TimerDisplayView::showPopup (*this, anchor);
}

void MainComponent::showPitchStatsOptionsPopup (juce::Component* anchor)
{
    PitchStatsOptionsView::showPopup (*this, anchor);
}

namespace
{
constexpr int overlayFadeMs = 300;

/** Shows a whole-window view, fading it in over 300 ms with animate. */
void showFadingIn (juce::Component& view, bool animate)
{
    view.toFront (false);
    if (!animate)
    {
        view.setVisible (true);
        return;
    }
    view.setAlpha (0.0f);
    view.setVisible (true);
    juce::Desktop::getInstance().getAnimator().fadeIn (&view, overlayFadeMs);
}

/** Takes a whole-window view out of its parent; with animate a snapshot of it
    fades out over 300 ms, so the view itself can be deleted at once. */
template <typename View>
void removeFadingOut (juce::Component& parent, std::unique_ptr<View>& view, bool animate)
{
    if (animate)
        juce::Desktop::getInstance().getAnimator().fadeOut (view.get(), overlayFadeMs);
    parent.removeChildComponent (view.get());
    view = nullptr;
}
} // namespace

void MainComponent::showOnboardView (bool show, bool animate, bool firstTime)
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
        streaksCard->setBounds (getLocalBounds());
        streaksCard->setStartText (firstTime ? TRANS ("Let's Get Started") : TRANS ("Get Back To It"));
        showFadingIn (*streaksCard, animate);
        keepTouchOverlayOnTop();
        return;
    }

    if (streaksCard != nullptr)
    {
        // Also unanimated: a hidden card never stays on screen.
        removeFadingOut (*this, streaksCard, animate);
        AppState::getInstance()->touchOverlayBroadcaster.sendChangeMessage();
    }
    streaksCardShowing = false;
}

void MainComponent::showStatsView (bool show, bool animate)
{
    if (!show)
    {
        // The page goes at once, with its data model and cache.
        if (statsPage != nullptr)
            removeFadingOut (*this, statsPage, animate);
        return;
    }
    if (statsPage == nullptr)
    {
        statsPage = std::make_unique<StatsPage>();
        addChildComponent (*statsPage);
    }
    statsPage->setBounds (KavoCallOutBox::getSafeCalloutFitArea (this));
    showFadingIn (*statsPage, animate);
    keepTouchOverlayOnTop();
}

bool MainComponent::isStatsViewShowing() const
{
    return statsPage != nullptr && statsPage->isVisible();
}

void MainComponent::openSessionView (TimestampRange range, bool live, juce::int64 eventId)
{
    if (sessionPage == nullptr)
    {
        sessionPage = std::make_unique<SessionPage> (range, eventId);
        addChildComponent (*sessionPage);
    }
    auto& body = sessionPage->getBody();
    body.setRange (range);
    sessionPage->setEventId (eventId);
    if (body.isLiveSession() != live)
    {
        body.setLiveSession (live);
        body.visibilityChanged();
        body.resized();
    }
    sessionPage->setBounds (KavoCallOutBox::getSafeCalloutFitArea (this));
    sessionPage->toFront (false);
    body.requestUpdateStats (true);

    // Over a visible statistics page the session page takes its place at once.
    if (isStatsViewShowing())
    {
        sessionPage->setAlpha (1.0f);
        sessionPage->setVisible (true);
        statsPage->setVisible (false);
    }
    else
        showFadingIn (*sessionPage, true);
    keepTouchOverlayOnTop();
    if (sessionPage->isVisible())
        body.grabNothingFocus();
}

void MainComponent::closeSessionView (bool animate)
{
    if (sessionPage != nullptr)
        removeFadingOut (*this, sessionPage, animate);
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
    // No tooltip over a pop-tip; a hidden bubble no longer counts.
    if (owner.popTip != nullptr && owner.popTip->isShowing())
        return {};

    // The framework's rule, with the foreground check the kit shares (the
    // framework asks the system, which a headless display never puts in front).
    if (!ForegroundCheck::isForeground() || juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        return {};
    if (auto* client = dynamic_cast<juce::TooltipClient*> (&c);
        client != nullptr && !c.isCurrentlyBlockedByAnotherModalComponent())
        return client->getTooltip();
    return {};
}
