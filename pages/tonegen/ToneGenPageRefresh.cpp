// The sound page kept in step with the settings: its labels and buttons, the
// string pads of the chosen tuning, the clicks of the buttons that are not note
// input, the pop-ups, the page's own touches and its showing and hiding.
#include "pages/tonegen/InstrumentChooser.h"
#include "pages/tonegen/ToneGenPage.h"
#include "state/AppState.h"
#include "widgets/KavoCallOutBox.h"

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

// What the settings put into the labels and buttons, what the buttons other than
// the note buttons do and the page's other tap areas are wired here. Until then
// they leave the page as it is.
void ToneGenPage::updateButtons() {}

void ToneGenPage::updateMisc() {}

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

void ToneGenPage::buttonClicked (juce::Button* button)
{
    // The note buttons; the others join them here once wired.
    noteButtonClicked (button);
}

void ToneGenPage::mouseDown (const juce::MouseEvent& e)
{
    // A press anywhere ends the note a long note-name tap left sounding, and does
    // nothing else.
    if (tappedNoteSounding)
    {
        stopNote();
        return;
    }
    noteNameTapPressed (e);
}

void ToneGenPage::mouseUp (const juce::MouseEvent&)
{
    noteNameTapReleased();
}

void ToneGenPage::mouseDrag (const juce::MouseEvent&) {}

void ToneGenPage::recordPlaySidebarRequestsHidden (RecordPlaySidebar*) {}

void ToneGenPage::recordPlaySidebarRequestFileBrowseToggle (RecordPlaySidebar*) {}

void ToneGenPage::showInstrumentChooser()
{
    // 280 wide; on a low page it leaves 80 px of the page free, else it is 450 high.
    const int height = getHeight() < 530 ? juce::jmax (0, getHeight() - 80) : 450;
    auto chooser = std::make_unique<InstrumentChooser>();
    chooser->setSize (280, height);
    chooser->refreshData();
    const auto target = getLocalArea (&instrumentButton, instrumentButton.getLocalBounds());
    auto& box = launchOneShotCallout (std::move (chooser), target);
    box.setDismissalMouseClicksAreAlwaysConsumed (true);
    box.updatePosition (target, KavoCallOutBox::getSafeCalloutFitArea (this));
}
