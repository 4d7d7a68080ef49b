/*
 * Holds the state and input handling of the harmonics plot, apart from its drawing. Touches and
 * the wheel end in setNumPartials or setFrozen, which change flags and ask for a repaint; the
 * timer repaints regularly while enabled. A snapshot is only requested here: the next paint builds
 * it and clears the request.
 */
#include "pages/analysis/HarmonicsView.h"

namespace
{
constexpr int repaintIntervalMs = 50;
}

HarmonicsView::HarmonicsView()
{
    // Requires paint to fill the whole area, as nothing behind the plot is drawn.
    setOpaque (true);
    harmonics.reserve (16); // the detector reports 16 pairs at most
}

HarmonicsView::~HarmonicsView()
{
    stopTimer();
}

//==============================================================================
void HarmonicsView::setNumPartials (int n)
{
    // The number is kept as given, while the columns use at least one: 0 is stored as 0 but shows
    // 1 partial.
    numPartials = n;
    const int shown = juce::jmax (1, n);
    if (shown == shownPartials)
        return;
    shownPartials = shown;
    // The snapshot's bars stand in the old columns.
    if (frozen)
        setFrozen (false);
    repaint();
}

void HarmonicsView::setEnabled (bool shouldRepaint)
{
    if (shouldRepaint == repaintEnabled)
        return;
    repaintEnabled = shouldRepaint;
    if (repaintEnabled)
        startTimer (repaintIntervalMs);
    else
        stopTimer();
}

void HarmonicsView::setFrozen (bool shouldBeFrozen)
{
    frozen = shouldBeFrozen;
    // Freezing again while frozen asks for a fresh snapshot, which replaces the held bars at the
    // next paint.
    captureRequested = shouldBeFrozen;
    if (!shouldBeFrozen)
    {
        heldBars.reset();
        heldFundamentalBar = {};
    }
    hints.showFrozen (frozen);
    repaint();
}

void HarmonicsView::setExpanded (bool shouldBeExpanded)
{
    expanded = shouldBeExpanded;
    hints.showExpanded (expanded);
}

void HarmonicsView::timerCallback()
{
    repaint();
}

void HarmonicsView::resized()
{
    // The held bars are in pixels of the old size and would no longer line up with the columns.
    if (frozen)
        setFrozen (false);
    hints.place (getWidth(), getHeight());
}

//==============================================================================
void HarmonicsView::mouseDown (const juce::MouseEvent& e)
{
    // The right button stands for the two-finger tap, which belongs to the page.
    if (e.mods.isPopupMenu())
        return;
    const int touch = e.source.getIndex();
    const juce::uint32 now = millisecondClock();
    pinch.touchDown (touch, e.position, now);
    // Only the first touch reaches the double-tap detector, so a second finger starting a pinch
    // cannot count as the second tap.
    if (touch == 0 && doubleTap.press (now))
        setFrozen (!frozen);
}

void HarmonicsView::mouseDrag (const juce::MouseEvent& e)
{
    // An empty result leaves the count alone; the plot's width is passed at each move.
    if (const auto partials = pinch.touchMoved (e.source.getIndex(), e.position, millisecondClock(), (float)getWidth()))
        setNumPartials (*partials);
}

void HarmonicsView::mouseUp (const juce::MouseEvent& e)
{
    pinch.touchUp (e.source.getIndex());
}

// Double taps are told apart in mouseDown, with the plot's own window.
void HarmonicsView::mouseDoubleClick (const juce::MouseEvent&) {}

void HarmonicsView::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The desktop's stand-in for the pinch.
    if (e.mods.isCtrlDown())
        setNumPartials (PartialsPinch::wheelStep (shownPartials, wheel.deltaY));
    else
        juce::Component::mouseWheelMove (e, wheel);
}
