/*
 * Lays out a message and picks the side of a control on which its bubble is shown. setMessage must
 * come before showFor, because getContentSize and paintContent read the stored layout, not the
 * text handed to showFor. showFor measures that layout, then tries above, below, left and right in
 * that order before leaving the place to the framework.
 */
#include "app/PopTipBubble.h"

PopTipBubble::PopTipBubble (int fadeOutMs)
    : juce::BubbleMessageComponent (fadeOutMs)
{
}

void PopTipBubble::setMessage (const juce::AttributedString& text, int maxWidth)
{
    // A width of zero or less is raised to 1, so the layout gets a positive width.
    layout.createLayoutWithBalancedLineLengths (text, (float)juce::jmax (1, maxWidth));
}

void PopTipBubble::getContentSize (int& w, int& h)
{
    w = (int)(paddingX + layout.getWidth());
    h = (int)(paddingY + layout.getHeight());
}

void PopTipBubble::paintContent (juce::Graphics& g, int w, int h)
{
    g.setColour (findColour (juce::TooltipWindow::textColourId));
    layout.draw (g, { paddingX / 2.0f, paddingY / 2.0f, (float)w - paddingX, (float)h - paddingY });
}

void PopTipBubble::showFor (juce::Component& target, const juce::AttributedString& text, int timeoutMs)
{
    auto* parent = getParentComponent();
    if (parent == nullptr)
    {
        showAt (&target, text, timeoutMs);
        return;
    }
    int w = 0, h = 0;
    getContentSize (w, h);
    const int totalW = w + 2 * margin, totalH = h + 2 * margin;
    const auto r = parent->getLocalArea (&target, target.getLocalBounds());
    const auto area = parent->getLocalBounds();

    // The arrow sits in the middle of the bubble's side: it may point at the part of
    // the target whose distance from the parent's edges leaves room for half the bubble.
    const juce::Range<int> xs (juce::jmax (r.getX(), totalW / 2),
                               juce::jmin (r.getRight(), area.getWidth() - totalW / 2));
    const juce::Range<int> ys (juce::jmax (r.getY(), totalH / 2),
                               juce::jmin (r.getBottom(), area.getHeight() - totalH / 2));
    const bool fitsAbove = r.getY() >= totalH, fitsBelow = area.getHeight() - r.getBottom() >= totalH;
    const bool fitsLeft = r.getX() >= totalW, fitsRight = area.getWidth() - r.getRight() >= totalW;

    // A Range cannot have a negative length: a target from 0 to 40 with totalW 130 gives start 65
    // and end 40, which becomes an empty range, so the sides are tried.
    if (xs.getLength() > 0 && (fitsAbove || fitsBelow))
    {
        setAllowedPlacement (fitsAbove ? above : below);
        // One pixel wide at the first allowed x, so that a bubble centred on it stays inside the
        // parent.
        showAt (juce::Rectangle<int> (xs.getStart(), r.getY(), 1, r.getHeight()), text, timeoutMs);
    }
    else if (ys.getLength() > 0 && (fitsLeft || fitsRight))
    {
        setAllowedPlacement (fitsLeft ? left : right);
        showAt (juce::Rectangle<int> (r.getX(), ys.getStart(), r.getWidth(), 1), text, timeoutMs);
    }
    else
    {
        showAt (&target, text, timeoutMs);
    }
}
