/*
 * Turns drags, clicks and holds into sidebar requests, temperament changes and reference notes,
 * and builds the two sheets with their sizes. The functions keep no state of their own: what must
 * last goes into AppState's config or through its action bridge. In a drag, followEdgeSwipe takes
 * its decision from edgeSwipeStep and the hint's place from swipeHintBounds, and hideSwipeHint
 * puts the hint away.
 */
#include "pages/tuner/PageTouch.h"

#include "controller/ActionBridge.h"
#include "pages/tonegen/TransposeChooser.h"
#include "pages/tuner/ModeRangeView.h"
#include "state/AppState.h"

#include <cmath>

namespace
{
struct Sheets
{
    static constexpr int modeViewportWidth = 282, modeMaxHeight = 366;
    static constexpr int transposeWidth = 300, transposeMaxHeight = 386;
    static constexpr int pageTopMargin = 26; // the sheets keep clear of the page's top
    static constexpr int releaseArea = 5;
};

struct Swipe
{
    static constexpr int hintFollowsFrom = 4, sidebarOpensAt = 40, sidebarClosesBelow = -30;
};
} // namespace

namespace PageTouch
{
bool inArea (juce::Rectangle<float> r, juce::Point<float> p)
{
    // Half-open edges give a point on the border of two adjoining areas to just one of them.
    return r.getWidth() > 0 && r.getHeight() > 0 && p.x >= r.getX() && p.x < r.getRight() && p.y >= r.getY() &&
           p.y < r.getBottom();
}

std::optional<int> referenceNote (float pitch, const KavoAudio::PatchConfig& patch)
{
    // Beyond the MIDI range there is nothing the reference tone could sound.
    if (!std::isfinite (pitch) || pitch <= 0.0f || pitch > 256.0f)
        return std::nullopt;
    // In the default rounding mode 60.5 gives 60 and 61.5 gives 62.
    int n = (int)std::nearbyint (pitch);
    const float lowest = patch.min_pitch, highest = patch.max_pitch;
    // Bounds that are not finite or are in reverse order leave the note unmoved; with an infinite
    // lowest the first loop would not end. For a range of 40 to 76, note 30 rises to 42 and note
    // 90 drops through 78 to 66.
    if (std::isfinite (lowest) && std::isfinite (highest) && lowest <= highest)
    {
        while ((float)n < lowest)
            n += 12;
        while ((float)n > highest)
            n -= 12;
    }
    return n;
}

EdgeSwipe edgeSwipeStep (int dx, bool sidebarShown, bool recording)
{
    // At -30 the sidebar stays, at -31 it closes; drags to the right do nothing here.
    if (sidebarShown)
        return dx < Swipe::sidebarClosesBelow && !recording ? EdgeSwipe::close : EdgeSwipe::nothing;
    if (dx < Swipe::hintFollowsFrom)
        return EdgeSwipe::nothing;
    return dx >= Swipe::sidebarOpensAt ? EdgeSwipe::open : EdgeSwipe::follow;
}

juce::Rectangle<int> swipeHintBounds (juce::Rectangle<int> shownBounds, int dx)
{
    return shownBounds.withX (shownBounds.getX() + juce::jlimit (0, Swipe::sidebarOpensAt, dx));
}

EdgeSwipe followEdgeSwipe (int dx, bool sidebarShown, juce::Component& hint, juce::Rectangle<int> hintShownBounds,
                           const std::function<void()>& updateShown)
{
    auto& state = *AppState::getInstance();
    // A recording keeps its sidebar.
    const bool recording = state.actionBridge != nullptr && state.actionBridge->isRecording();
    const auto step = edgeSwipeStep (dx, sidebarShown, recording);
    if (step == EdgeSwipe::follow || step == EdgeSwipe::open)
    {
        // A running animation would go on moving the hint away from the finger; false leaves it
        // where it is instead of jumping to its destination.
        juce::Desktop::getInstance().getAnimator().cancelAnimation (&hint, false);
        hint.setBounds (swipeHintBounds (hintShownBounds, dx));
    }
    if (step == EdgeSwipe::open || step == EdgeSwipe::close)
    {
        // Stored before the call, so that updateShown can already read the new request.
        state.config.recPlaySidebarRequested = step == EdgeSwipe::open ? 1 : 0;
        updateShown();
    }
    return step;
}

void hideSwipeHint (juce::Component& hint, juce::Rectangle<int> hiddenBounds)
{
    juce::Desktop::getInstance().getAnimator().cancelAnimation (&hint, false);
    hint.setVisible (false);
    hint.setBounds (hiddenBounds);
}

void temperamentGesture (bool plainClick, juce::Component& button, int tipMs, int tipWidth,
                         const std::function<void()>& toggle, const std::function<void()>& openSheet)
{
    auto& state = *AppState::getInstance();
    auto& config = state.config;
    // A hold before the first plain click skips the tip and leaves the flag unset.
    if (plainClick && !config.shown_temp_tip)
    {
        if (auto* services = state.mainComponentServices)
            services->showPopTip (
                juce::translate ("This button toggles between Equal temperament and an alternative temperament. To "
                                 "choose the alternative temperament and key press and hold the button. Also, set the "
                                 "root key double-tapping the note on the pitch wheel."),
                tipMs, &button, tipWidth);
        config.shown_temp_tip = true;
        return;
    }
    // With tap_switch_temperament set, a click toggles and a hold opens the sheet; with it unset,
    // both comparisons turn round.
    if (plainClick == config.tap_switch_temperament)
        toggle();
    else
        openSheet();
}

void toggleTemperamentButton (juce::Button& button)
{
    const bool on = !button.getToggleState();
    button.setToggleState (on, juce::dontSendNotification);
    if (auto* bridge = AppState::getInstance()->actionBridge)
        bridge->setUseCustomTemperament (on);
}

std::unique_ptr<juce::Viewport> makeModeRangeSheet (int pageHeight)
{
    auto viewport = std::make_unique<juce::Viewport>();
    // The true hands the view to the viewport, which deletes it.
    viewport->setViewedComponent (new ModeRangeView(), true);
    viewport->setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
    viewport->setScrollBarsShown (true, false);
    // The margin comes off after the cap: a page of 400 gives 366 - 26 = 340, one of 300 gives 274
    // and the view scrolls.
    viewport->setSize (Sheets::modeViewportWidth + viewport->getScrollBarThickness(),
                       juce::jmin (pageHeight, Sheets::modeMaxHeight) - Sheets::pageTopMargin);
    return viewport;
}

std::unique_ptr<juce::Component> makeTransposeSheet (int pageHeight)
{
    auto chooser = std::make_unique<TransposeChooser>();
    chooser->setSize (Sheets::transposeWidth,
                      juce::jmin (pageHeight, Sheets::transposeMaxHeight) - Sheets::pageTopMargin);
    chooser->refreshData();
    return chooser;
}

juce::Rectangle<int> releaseArea (juce::Point<float> at)
{
    // The casts drop the fraction, so 10.9 becomes 10.
    return { (int)at.x, (int)at.y, Sheets::releaseArea, Sheets::releaseArea };
}
} // namespace PageTouch
