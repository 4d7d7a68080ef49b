// The sound page shown and hidden with its two hints (the mixer hint and the
// keyboard's drag hint), the broadcasters' notices, and the touches on the page
// itself: the statistics area, the transposition area and the swipe from the
// left edge that shows or hides the record/play sidebar. The page also hears the
// presses on some of its children, so every position is taken in page
// coordinates.
#include "controller/ActionBridge.h"
#include "pages/tonegen/ToneGenPage.h"
#include "pages/tuner/PageTouch.h"
#include "state/AppState.h"

using PageTouch::inArea;

void ToneGenPage::visibilityChanged()
{
    if (!isShowing())
    {
        deactivateStuff();
        hintsShown = false;
        return;
    }
    activateStuff();
    updateSidebarShownState();
    if (!hintsShown)
        startHints();
    hintsShown = true;
}

void ToneGenPage::startHints()
{
    // Each delayed step finds the page again and does nothing once it has gone.
    const auto page = juce::Component::SafePointer<ToneGenPage> (this);
    juce::Timer::callAfterDelay (
        hintTiming.mixerDelayMs,
        [page]
        {
            if (page == nullptr)
                return;
            page->hintImage.setVisible (true);
            page->hintImage.toFront (false);
            juce::Desktop::getInstance().getAnimator().animateComponent (&page->hintImage, page->hintImageBounds, 1.0f,
                                                                         page->hintTiming.slideMs, false, 1.0, 1.0);
            juce::Timer::callAfterDelay (page->hintTiming.mixerShownMs,
                                         [page]
                                         {
                                             if (page != nullptr)
                                                 juce::Desktop::getInstance().getAnimator().animateComponent (
                                                     &page->hintImage, page->hintImageHiddenBounds, 1.0f,
                                                     page->hintTiming.slideMs, false, 1.0, 1.0);
                                         });
        });

    if (playType == TonePlayType::keyboard && keyDragHintPending)
    {
        keyDragHintPending = false;
        keyDragLabel.setVisible (true);
        keyDragLabel.toFront (false);
        // The readout timer hides it (runDeadlines).
        keyDragHideTime = (juce::int64) (millisecondClock() + hintTiming.keyDragShownMs);
        if (keyDragHideTime == 0)
            keyDragHideTime = 1;
    }
}

void ToneGenPage::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto& state = *AppState::getInstance();
    if (source == &state.suspendedBroadcaster)
    {
        // The shell posts a suspension or a resume; the flag says which.
        if (!state.suspended && isShowing())
            activateStuff();
        else
            deactivateStuff();
        return;
    }
    // The octave range check refreshes the buttons and the rest of the page.
    checkOctaveRange();
}

//==============================================================================
void ToneGenPage::mouseDown (const juce::MouseEvent& event)
{
    // A press anywhere ends the note a long note-name tap left sounding, and does
    // nothing else.
    if (tappedNoteSounding)
    {
        stopNote();
        return;
    }
    noteNameTapPressed (event);

    const auto& config = AppState::getInstance()->config;
    const auto e = event.getEventRelativeTo (this);
    const auto at = e.position;
    const bool blocked = isCurrentlyBlockedByAnotherModalComponent();

    if (!statsTapArea.isEmpty() && inArea (statsTapArea, at) && !blocked)
        statsAreaPressed = true;
    else if (inArea (transposeTapArea, at) && !blocked)
        transposeAreaPressed = true;
    else if (!config.recordingSidebarAlwaysOn && fullPage && temperamentButton != nullptr &&
             at.y < (float)(temperamentButton->getY() + swipeReachBelowTemperament) && e.eventComponent != &toneWheel)
    {
        swipeStarted = true;
        const bool onControl = e.eventComponent == &keyStringGrid || e.eventComponent == &targetTunerButton ||
                               e.eventComponent == &micButton || e.eventComponent == &sustainButton ||
                               e.eventComponent == &susButton;
        if (!recPlaySidebarShown && !onControl)
        {
            recHintLabel.setVisible (true);
            juce::Desktop::getInstance().getAnimator().animateComponent (&recHintLabel, recHintShownBounds, 1.0f,
                                                                         hintTiming.slideMs, false, 1.0, 1.0);
        }
    }
    pressStartMs = millisecondClock();
}

void ToneGenPage::mouseUp (const juce::MouseEvent& event)
{
    noteNameTapReleased();

    auto& state = *AppState::getInstance();
    const auto e = event.getEventRelativeTo (this);
    const auto at = e.position;

    if (transposeAreaPressed && inArea (transposeTapArea, at))
        launchOneShotCallout (PageTouch::makeTransposeSheet (getHeight()), PageTouch::releaseArea (at));
    if (statsAreaPressed && inArea (statsTapArea, at) && e.getNumberOfClicks() == 1)
        if (auto* services = state.mainComponentServices)
        {
            if (millisecondClock() - pressStartMs < statsOptionsFromMs)
                services->showStatsChoicePopup (&pitchStatsBar);
            else
                services->showPitchStatsOptionsPopup (&pitchStatsBar);
        }
    if (swipeStarted)
        hideRecHint();
    transposeAreaPressed = statsAreaPressed = swipeStarted = false;
}

void ToneGenPage::mouseDrag (const juce::MouseEvent& event)
{
    if (!swipeStarted)
        return;
    const int dx = juce::roundToInt (event.getEventRelativeTo (this).getOffsetFromDragStart().x);
    const auto step = PageTouch::followEdgeSwipe (dx, recPlaySidebarShown, recHintLabel, recHintShownBounds,
                                                  [this] { updateSidebarShownState(); });
    if (step == PageTouch::EdgeSwipe::open)
        hideRecHint();
    if (step == PageTouch::EdgeSwipe::open || step == PageTouch::EdgeSwipe::close)
        swipeStarted = false;
}

void ToneGenPage::hideRecHint()
{
    PageTouch::hideSwipeHint (recHintLabel, recHintHiddenBounds);
}
