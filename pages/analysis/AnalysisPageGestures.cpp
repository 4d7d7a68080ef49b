// Touches on the analysis page and on the children it listens to (its plots and
// the plot chooser): the statistics and time-counter taps, the transposition tap,
// the note tap that sounds the detected note, the swipe from the left edge that
// opens the page's own record/play sidebar and the right-button press on a plot
// that maximises it. Every position is taken in page coordinates, against the
// touch areas of the last layout.
#include "controller/ActionBridge.h"
#include "pages/analysis/AnalysisPage.h"
#include "pages/tuner/PageTouch.h"
#include "state/AppState.h"
#include "widgets/KavoCallOutBox.h"

using PageTouch::inArea;

namespace
{
struct Gestures
{
    static constexpr int swipeReachFromTemperament = 80; // a swipe starts left of the temperament button's x + this
    static constexpr int hintSlideMs = 300;
    static constexpr juce::uint32 shortNoteMs = 999; // a release this soon ends the note; a longer hold keeps it
    static constexpr int referenceVoice = 0, voiceSlots = 29;
};
} // namespace

void AnalysisPage::stopNote()
{
    auto* bridge = AppState::getInstance()->actionBridge;
    if (bridge != nullptr && !bridge->isSustained())
        bridge->stopNote (Gestures::referenceVoice, false);
    notePlaying = false;
}

void AnalysisPage::playDetectedNote()
{
    auto& state = *AppState::getInstance();
    auto* bridge = state.actionBridge;
    if (bridge == nullptr)
        return;
    if (bridge->isSustained())
    {
        bridge->setSustained (false);
        return;
    }
    if (state.currentPatch == nullptr || lastDetectedPitch <= 0.0f)
        return;
    if (const auto note = PageTouch::referenceNote (lastDetectedPitch, *state.currentPatch))
    {
        bridge->playNoteWithVelocity ((float)*note, 1.0f, Gestures::referenceVoice, false, Gestures::voiceSlots, false);
        notePlaying = true;
        noteStartMillis = (juce::int64)millisecondCounter();
    }
}

void AnalysisPage::openTransposeSheet (juce::Point<float> at)
{
    auto& box = KavoCallOutBox::launchAsynchronously (PageTouch::makeTransposeSheet (getHeight()),
                                                      PageTouch::releaseArea (at), this);
    box.setDismissedInBackground (true);
    openCallOut = &box;
}

void AnalysisPage::hideRecHint()
{
    juce::Desktop::getInstance().getAnimator().cancelAnimation (&recHintLabel, false);
    recHintLabel.setVisible (false);
    recHintLabel.setBounds (recHintHiddenBounds);
}

void AnalysisPage::mouseDown (const juce::MouseEvent& event)
{
    if (notePlaying)
    {
        // A note held past the short press ends with the next press, which does nothing else.
        stopNote();
        return;
    }

    const auto& config = AppState::getInstance()->config;
    const auto e = event.getEventRelativeTo (this);
    const auto at = e.position;
    const bool blocked = isCurrentlyBlockedByAnotherModalComponent();
    const bool onPage = event.eventComponent == this;

    if (inArea (statsArea, at) && !blocked)
    {
        statsTapArmed = true;
    }
    else if (config.show_time_streaks && inArea (timeCounterArea, at) && !blocked)
    {
        statsTapArmed = true;
    }
    else if (!config.recordingSidebarAlwaysOn && temperamentButton != nullptr &&
             at.x < (float)(temperamentButton->getX() + Gestures::swipeReachFromTemperament))
    {
        // Only pages with full controls have the temperament button the zone is measured from.
        edgeSwipeArmed = true;
        if (!sidebarShown && event.eventComponent != plotTypeChooser.get())
        {
            recHintLabel.setVisible (true);
            juce::Desktop::getInstance().getAnimator().animateComponent (&recHintLabel, recHintShownBounds, 1.0f,
                                                                         Gestures::hintSlideMs, false, 1.0, 1.0);
        }
    }
    else if (onPage)
    {
        if (inArea (transposeArea, at) && !blocked)
            transposeTapArmed = true;
        else if (inArea (noteArea, at) && !blocked)
            playDetectedNote();
    }
    else if (e.mods.isRightButtonDown())
    {
        // The right button stands for the two-finger tap on a plot.
        maximiseTapArmed = true;
    }

    if (inArea (transposeArea, at) && !blocked)
        transposeTapArmed = true;
    const int source = e.source.getIndex();
    if (source >= 0 && source < (int)activeTouches.size())
        activeTouches.set ((size_t)source);
}

void AnalysisPage::mouseDrag (const juce::MouseEvent& event)
{
    if (!edgeSwipeArmed)
        return;
    auto& state = *AppState::getInstance();
    const int dx = juce::roundToInt (event.getEventRelativeTo (this).getOffsetFromDragStart().x);
    // A recording keeps its sidebar.
    const bool recording = state.actionBridge != nullptr && state.actionBridge->isRecording();

    switch (const auto step = PageTouch::edgeSwipeStep (dx, sidebarShown, recording))
    {
    case PageTouch::EdgeSwipe::nothing:
        break;
    case PageTouch::EdgeSwipe::close:
        state.config.recPlaySidebarRequested = 0;
        updateSidebarShownState();
        edgeSwipeArmed = false;
        swipeConsumed = true;
        break;
    case PageTouch::EdgeSwipe::follow:
    case PageTouch::EdgeSwipe::open:
        juce::Desktop::getInstance().getAnimator().cancelAnimation (&recHintLabel, false);
        swipeConsumed = true;
        // Only x follows the finger; the label keeps its row and size.
        recHintLabel.setBounds (PageTouch::swipeHintBounds (recHintShownBounds, dx)
                                    .withY (recHintLabel.getY())
                                    .withSize (recHintLabel.getWidth(), recHintLabel.getHeight()));
        if (step == PageTouch::EdgeSwipe::open)
        {
            state.config.recPlaySidebarRequested = 1;
            updateSidebarShownState();
            hideRecHint();
            edgeSwipeArmed = false;
        }
        break;
    }
}

void AnalysisPage::mouseUp (const juce::MouseEvent& event)
{
    auto& state = *AppState::getInstance();
    const auto e = event.getEventRelativeTo (this);
    const auto at = e.position;

    if (event.eventComponent == this || swipeConsumed)
    {
        if (inArea (transposeArea, at) && transposeTapArmed && !swipeConsumed)
            openTransposeSheet (at);
        if (notePlaying && (juce::int64)millisecondCounter() - noteStartMillis <= (juce::int64)Gestures::shortNoteMs)
            stopNote();
        if (edgeSwipeArmed)
            hideRecHint();
        if (statsTapArmed && e.getNumberOfClicks() == 1)
        {
            if (auto* services = state.mainComponentServices)
            {
                if (inArea (statsArea, at))
                    services->showStatsChoicePopup (&pitchStatsBar);
                else if (state.config.show_time_streaks && inArea (timeCounterArea, at))
                    services->showStatsChoicePopup (&timeCounterLabel);
            }
        }
        transposeTapArmed = edgeSwipeArmed = statsTapArmed = false;
    }
    else if (maximiseTapArmed)
    {
        toggleMaximizePlot();
    }

    // A press on a plot in the edge zone that never became a swipe must not leave the hint out.
    if (edgeSwipeArmed)
    {
        hideRecHint();
        edgeSwipeArmed = false;
    }
    const int source = e.source.getIndex();
    if (source >= 0 && source < (int)activeTouches.size())
        activeTouches.reset ((size_t)source);
    if (activeTouches.none())
        maximiseTapArmed = false;
    swipeConsumed = false;
}
