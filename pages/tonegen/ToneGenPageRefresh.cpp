// The sound page kept in step with the settings: its labels and buttons, the
// string pads of the chosen tuning, the clicks of the buttons that are not note
// input, the pop-ups, the page's own touches and its showing and hiding.
#include "pages/tonegen/ToneGenPage.h"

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
    hintsShown = true;
}

void ToneGenPage::updateKeyStringGrid()
{
    // The grid lays nothing out by itself: its pads follow its size from here.
    keyStringGrid.refreshGrid (false);
}

// What the settings put into the labels and buttons, and what the buttons and
// the page's touches do, are wired here. Until then they leave the page as it is.
void ToneGenPage::updateButtons() {}

void ToneGenPage::updateMisc() {}

void ToneGenPage::changeListenerCallback (juce::ChangeBroadcaster*) {}

void ToneGenPage::buttonClicked (juce::Button*) {}

void ToneGenPage::mouseDown (const juce::MouseEvent&) {}

void ToneGenPage::mouseUp (const juce::MouseEvent&) {}

void ToneGenPage::mouseDrag (const juce::MouseEvent&) {}

void ToneGenPage::recordPlaySidebarRequestsHidden (RecordPlaySidebar*) {}

void ToneGenPage::recordPlaySidebarRequestFileBrowseToggle (RecordPlaySidebar*) {}

void ToneGenPage::showInstrumentChooser() {}
