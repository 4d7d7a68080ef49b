/*
 * Drives the count-in view for the controller and listens for presses on it, recording them in the
 * dismissed flag.
 */
#include "app/CountInOverlayAdapter.h"

#include "widgets/CountInView.h"

CountInOverlayAdapter::CountInOverlayAdapter (CountInView& countInView)
    : view (countInView)
{
    // With true, presses on the view's children, such as the count label, are reported too.
    view.addMouseListener (this, true);
}

CountInOverlayAdapter::~CountInOverlayAdapter()
{
    view.removeMouseListener (this);
}

void CountInOverlayAdapter::setCount (const juce::String& text, float textHeight)
{
    view.countLabel.setText (text, juce::dontSendNotification);
    view.countLabel.setFont (juce::Font (textHeight));
}

void CountInOverlayAdapter::setProgress (float fraction)
{
    view.updateProgress (fraction);
}

// Raised only on going from hidden to shown, so repeated calls leave the stacking order alone.
void CountInOverlayAdapter::setShown (bool shown)
{
    // Over the pages and the pull-down metronome, which may have come forward since.
    if (shown && !view.isVisible())
        view.toFront (false);
    view.setVisible (shown);
}

int CountInOverlayAdapter::getWidth() const
{
    return view.getWidth();
}

void CountInOverlayAdapter::mouseDown (const juce::MouseEvent&)
{
    dismissed = true;
}
