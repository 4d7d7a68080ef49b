#pragma once

#include "engine/PatchConfig.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <optional>

/** What the tuner and analysis pages share for their touches and sheets. Message
    thread only. */
namespace PageTouch
{
/** Half-open containment, and nothing in an empty area. */
bool inArea (juce::Rectangle<float> area, juce::Point<float> p);

/** The whole note nearest the pitch (half to even), moved by octaves into the
    patch's range; nothing for a pitch that is no note. */
std::optional<int> referenceNote (float pitch, const KavoAudio::PatchConfig& patch);

/** What a drag dx px to the right of its press does to the left-edge swipe: over a
    shown sidebar, more than 30 px to the left closes it (not while recording);
    over a hidden one, the hint follows from 4 px and the sidebar opens at 40. */
enum class EdgeSwipe
{
    nothing,
    follow,
    open,
    close
};
EdgeSwipe edgeSwipeStep (int dx, bool sidebarShown, bool recording);

/** The hint's place dx px into the swipe: it follows at most 40 px. */
juce::Rectangle<int> swipeHintBounds (juce::Rectangle<int> shownBounds, int dx);

/** One drag step of a page's left-edge swipe dx px into it: the hint follows the
    finger, and opening or closing stores the request (recPlaySidebarRequested)
    and calls updateShown; the step is returned so that the page can end the swipe. */
EdgeSwipe followEdgeSwipe (int dx, bool sidebarShown, juce::Component& hint, juce::Rectangle<int> hintShownBounds,
                           const std::function<void()>& updateShown);

/** Slides the swipe's hint out to its hidden place and hides it. */
void hideSwipeHint (juce::Component& hint, juce::Rectangle<int> hiddenBounds);

/** A gesture on a page's temperament button. The very first plain click only
    shows the first-use tip at the button (and notes it in shown_temp_tip);
    afterwards a plain click does what tap_switch_temperament chooses (toggle or
    openSheet) and a hold or pop-up click the other thing. */
void temperamentGesture (bool plainClick, juce::Component& button, int tipMs, int tipWidth,
                         const std::function<void()>& toggle, const std::function<void()>& openSheet);

/** Flips the button's toggle without notification and switches the controller's
    temperament with it; the controller posts the tuning news. */
void toggleTemperamentButton (juce::Button&);

/** The mode, range and damping sheet in a scrolling viewport, sized for a page of
    this height. */
std::unique_ptr<juce::Viewport> makeModeRangeSheet (int pageHeight);

/** The transposition sheet, refreshed and sized for a page of this height. */
std::unique_ptr<juce::Component> makeTransposeSheet (int pageHeight);

/** The 5 x 5 rectangle a sheet opened by a release points at. */
juce::Rectangle<int> releaseArea (juce::Point<float> at);
} // namespace PageTouch
