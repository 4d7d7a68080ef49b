#include "pages/analysis/SpectralView.h"

#include <cmath>

namespace
{
constexpr int repaintIntervalMs = 50;
}

SpectralView::SpectralView()
{
    setOpaque (true);
    spectrumPoints.resize ((size_t)maxPoints);
    harmonics.reserve (16); // the detector reports 16 pairs at most
}

SpectralView::~SpectralView()
{
    stopTimer();
}

//==============================================================================
void SpectralView::setFrequencyRange (float lowHz, float highHz)
{
    if (!(std::isfinite (lowHz) && std::isfinite (highHz) && lowHz > 0.0f && highHz > lowHz))
        return;
    minFrequency = lowHz;
    maxFrequency = highHz;
    repaint();
}

void SpectralView::setActive (bool shouldBeActive)
{
    active = shouldBeActive;
    if (active)
        startTimer (repaintIntervalMs);
    else
        stopTimer();
}

void SpectralView::setFrozen (bool shouldBeFrozen)
{
    frozen = shouldBeFrozen;
    captureRequested = shouldBeFrozen;
    if (!shouldBeFrozen)
        heldSpectrum.reset();
    hints.showFrozen (frozen);
    repaint();
}

void SpectralView::setExpanded (bool shouldBeExpanded)
{
    expanded = shouldBeExpanded;
    hints.showExpanded (expanded);
}

void SpectralView::timerCallback()
{
    repaint();
}

//==============================================================================
void SpectralView::resized()
{
    // The snapshot's points belong to the old size.
    if (frozen)
        setFrozen (false);
    hints.place (getWidth(), getHeight());
}

void SpectralView::mouseDown (const juce::MouseEvent& e)
{
    // The right button stands for the two-finger tap, which belongs to the page.
    if (e.source.getIndex() != 0 || e.mods.isPopupMenu())
        return;
    if (doubleTap.press (millisecondClock()))
        setFrozen (!frozen);
}

void SpectralView::mouseDrag (const juce::MouseEvent&) {}
void SpectralView::mouseUp (const juce::MouseEvent&) {}
// Double taps are told apart in mouseDown, with the plot's own window.
void SpectralView::mouseDoubleClick (const juce::MouseEvent&) {}
