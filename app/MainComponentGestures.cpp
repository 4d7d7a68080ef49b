// The main window's two gestures: the pull-down metronome from near the top of the
// Tuner, Sound and Analysis tabs, and the sound-levels mixer swiped in from the right
// edge. This component receives the mouse events of the pull-down page and of the
// first four tabs, their children included; positions are in its own coordinates.
#include "app/MainComponent.h"
#include "app/VisualTouchInterface.h"
#include "pages/analysis/IntervalTrainerCell.h"
#include "pages/analysis/IntervalTrainerComponent.h"
#include "pages/analysis/IntervalTrainerView.h"
#include "pages/analysis/IntervalTrainerViewport.h"
#include "pages/metronome/MetronomePage.h"
#include "pages/tonegen/CustomPianoKeyboard.h"
#include "pages/tonegen/SwipeOutMixerView.h"
#include "pages/tonegen/ToneGrid.h"
#include "pages/tonegen/ToneWheel.h"

namespace
{
using G = MainComponent::GestureMetrics;
using L = MainComponentLayout::Metrics;

/** The component, or one of its parents below top, is a T. */
template <typename... T>
bool isWithinAnyOf (const juce::Component* c, const juce::Component* top)
{
    // The walk begins with the component itself and stops before top, so top is never tested. With
    // a null top it climbs to the outermost parent, and a null c gives false at once. The cast
    // also accepts classes derived from T.
    for (; c != nullptr && c != top; c = c->getParentComponent())
        if ((... || (dynamic_cast<const T*> (c) != nullptr)))
            return true;
    return false;
}

} // namespace

bool MainComponent::isMixerSwipeExcluded (const juce::Component* c)
{
    // Controls that take sideways drags of their own.
    return isWithinAnyOf<juce::Button, CustomPianoKeyboard, ToneGrid, IntervalTrainerComponent, IntervalTrainerView,
                         IntervalTrainerCell, IntervalTrainerViewport> (c, nullptr);
}

void MainComponent::mouseDown (const juce::MouseEvent& e)
{
    // The event may come from a child, so its position is converted before it is compared with
    // this component's edges.
    const auto at = e.getEventRelativeTo (this).getPosition();
    const auto* c = e.originalComponent;
    pullDownTracking = false;
    mixerSwipeTracking = false;

    // The order of these tests matters. A slider wins even inside the pull-down page, and the page
    // itself may be dragged from any height, while a tone wheel rules out both gestures.
    if (isWithinAnyOf<juce::Slider> (c, this))
        pullDownTracking = false;
    else if (c != nullptr && pullDownMetronomePage != nullptr &&
             (c == pullDownMetronomePage.get() || pullDownMetronomePage->isParentOf (c)))
        pullDownTracking = true;
    else if (isWithinAnyOf<ToneWheel> (c, this))
        pullDownTracking = false;
    else
    {
        if (at.y <= G::pullDownStartMaxY)
            pullDownTracking = true;
        // The strip excludes its own left border: with a width of 400 and an edge of 20, x = 381
        // is the first to count. A press in the top right corner can start both gestures.
        mixerSwipeTracking = at.x > getWidth() - G::mixerEdgeWidth;
        if (mixerSwipeTracking && isMixerSwipeExcluded (c))
            mixerSwipeTracking = false;
        else if (mixerSwipeTracking && swipeOutMixer != nullptr)
        {
            // The mixer is refreshed and raised before the drag brings it into view. Raising it
            // puts it above its siblings, so the touch overlay has to be lifted again afterwards.
            swipeOutMixer->updateAll();
            swipeOutMixer->toFront (false);
            keepTouchOverlayOnTop();
        }
    }

    // The Metro tab is a metronome already.
    if (tabbedComponent != nullptr && tabbedComponent->getCurrentTabIndex() == metroTab)
        pullDownTracking = false;
}

// Asked again on each drag event, because the tempo choice can open after mouseDown() has already
// set pullDownTracking.
bool MainComponent::pullDownPageHoldsItsDrags() const
{
    // Its volume slider and its tempo choice, opened by a long press on the
    // page, keep their drags.
    return pullDownMetronomePage != nullptr &&
           (pullDownMetronomePage->isVolumeSliderHeld() || pullDownMetronomePage->isTempoChoiceViewShowing());
}

void MainComponent::mouseDrag (const juce::MouseEvent& e)
{
    // The offset counts from the press, not from the previous event, so the positions below are
    // set outright and do not add up.
    const auto offset = e.getOffsetFromDragStart();
    const int dx = offset.x, dy = offset.y;

    if (pullDownTracking && pullDownMetronomePage != nullptr && !pullDownPageHoldsItsDrags())
    {
        auto& page = *pullDownMetronomePage;
        const int ph = pullDownHiddenBounds.getHeight();
        // Without the pullOpening test, the second event of an opening pull would find the page
        // visible and lowered, and take it for a page being closed.
        const bool openPageClosing = page.isVisible() && page.getY() > pullDownHiddenBounds.getY() && !pullOpening;
        if (openPageClosing)
        {
            if (dy <= -G::pullCloseMinDrag)
            {
                pullClosing = true;
                pullOpening = false;
                // False stops a running slide where it is instead of jumping to its end; otherwise
                // the animator would keep moving the page against the finger.
                juce::Desktop::getInstance().getAnimator().cancelAnimation (&page, false);
                // The top edge follows the finger: dy = -120 puts it at y = -120.
                page.setTopLeftPosition (page.getX(), std::min (dy, 0));
            }
        }
        else if (dy >= G::pullOpenMinDrag)
        {
            pullOpening = true;
            juce::Desktop::getInstance().getAnimator().cancelAnimation (&page, false);
            // The page hangs from the top by the distance pulled and stops at 0. With ph = 600, dy
            // = 150 gives y = -450, and dy = 700 gives 0.
            page.setTopLeftPosition (page.getX(), std::min (-ph + std::max (dy, 0), 0));
            page.setVisible (true);
        }
    }

    if (mixerSwipeTracking && swipeOutMixer != nullptr)
    {
        // The travel is limited to the mixer's width. In a window 400 wide with a mixer of 300, dx
        // = -100 gives x = 300, while dx = -500 still gives 100.
        const int x = getWidth() + std::max (dx, -L::mixerWidth);
        // A mixer already open is not moved by the drag, but the arming below is still worked out.
        if (!mixerShown)
        {
            swipeOutMixer->setVisible (true);
            swipeOutMixer->setBounds (mixerBounds (false).withX (x));
        }
        // Worked out anew on each event, so swiping back towards the edge before release disarms
        // the opening.
        mixerOpenArmed = getWidth() - x >= G::mixerArmTravel;
    }
}

void MainComponent::mouseUp (const juce::MouseEvent&)
{
    if (pullDownTracking && pullDownMetronomePage != nullptr)
    {
        auto& page = *pullDownMetronomePage;
        // Opening compares the part still hidden with this length, closing the part still visible.
        // With a share of 0.5 and a height of 600, an opening page released at y = -350 goes back
        // up, and one at -250 opens. If neither flag is set, the page stays put.
        const float keep = G::pullKeepShare * (float)page.getHeight();
        // Released with most of the page still above the edge, it slides back up
        // and hides once there; otherwise it opens fully.
        if (pullOpening)
            settlePullDownPage ((float)(0 - page.getY()) > keep, G::pullReturnMs, G::pullHideAfterOpenMs);
        else if (pullClosing)
            settlePullDownPage ((float)(page.getY() + page.getHeight()) < keep, G::pullCloseMs,
                                G::pullHideAfterCloseMs);
    }

    if (mixerSwipeTracking && swipeOutMixer != nullptr)
    {
        // A press without a drag finds the value left by the last swipe or by
        // closeSwipeOutMixer().
        if (mixerOpenArmed)
        {
            swipeOutMixer->toFront (false);
            keepTouchOverlayOnTop();
            animateGesture (*swipeOutMixer, mixerBounds (true), G::mixerSlideMs);
            mixerShown = true;
            // The check keeps an already running refresh timer from being restarted when the mixer
            // is open.
            if (!swipeOutMixer->refreshRunning)
            {
                swipeOutMixer->startTimer (SwipeOutMixerView::refreshIntervalMs);
                swipeOutMixer->refreshRunning = true;
            }
        }
        else
        {
            closeSwipeOutMixer();
        }
    }

    // Cleared even when the page or mixer is missing, since mouseDrag() relies on pullOpening
    // being false when a new drag begins.
    pullDownTracking = false;
    mixerSwipeTracking = false;
    pullOpening = false;
    pullClosing = false;
}

// The page must exist: it is dereferenced unchecked, and mouseUp() has tested it before calling.
void MainComponent::settlePullDownPage (bool slideUp, int slideUpMs, int hideAfterMs)
{
    auto& page = *pullDownMetronomePage;
    pullDownShown = !slideUp;
    if (slideUp)
    {
        animateGesture (page, pullDownHiddenBounds, slideUpMs);
        // The animation runs on after this call returns, so hiding is left to a timer; hiding here
        // would cut the slide short.
        startTimer (pullDownHideTimerId, hideAfterMs);
    }
    else
    {
        animateGesture (page, pullDownShownBounds, G::pullOpenMs);
    }
}

void MainComponent::closeSwipeOutMixer()
{
    if (swipeOutMixer == nullptr)
        return;
    // It stays visible just beyond the right edge.
    animateGesture (*swipeOutMixer, mixerBounds (false), G::mixerSlideMs);
    mixerOpenArmed = false;
    mixerShown = false;
    // The refresh runs only while the mixer is open. The flag pairs each stop with a start, so
    // closing a closed mixer leaves the timer alone.
    if (swipeOutMixer->refreshRunning)
    {
        swipeOutMixer->stopTimer();
        swipeOutMixer->refreshRunning = false;
    }
}

juce::Rectangle<int> MainComponent::mixerBounds (bool shown) const
{
    // Taking the bounds from the layout computation, with shown set as asked, gives the open or
    // closed place without changing mixerShown.
    MainComponentLayout::State s;
    s.width = getWidth();
    s.height = getHeight();
    s.mixerShown = shown;
    return MainComponentLayout::compute (s).mixer;
}

void MainComponent::animateGesture (juce::Component& component, juce::Rectangle<int> target, int durationMs)
{
    // A gestureAnimation callback, when set, replaces the desktop animator entirely. Otherwise the
    // component itself is moved, without a proxy image, ending fully opaque and with zero start
    // and end speed.
    if (gestureAnimation)
        gestureAnimation (component, target, durationMs);
    else
        juce::Desktop::getInstance().getAnimator().animateComponent (&component, target, 1.0f, durationMs, false, 0.0,
                                                                     0.0);
}
