// The analysis page coming and going: the page timer runs while it shows, and the
// quick transpositions name their notes. The plots' registration in the analysis
// chain, the readout of the timer, the broadcasters and the other refreshes of the
// controls are still to be wired: until then the controls keep the texts they
// were built with.
#include "model/NotationType.h"
#include "model/TuningManager.h"
#include "pages/analysis/AnalysisPage.h"
#include "state/AppState.h"

void AnalysisPage::visibilityChanged()
{
    if (!isShowing())
    {
        deactivateStuff();
        mixerHintScheduled = false;
        return;
    }
    activateStuff();
    updateSidebarShownState();
}

void AnalysisPage::activateStuff()
{
    updateMisc();
    updateButtons();
    startTimer (Timing::tickMs);
}

void AnalysisPage::deactivateStuff()
{
    stopTimer();
}

void AnalysisPage::timerCallback() {}

void AnalysisPage::changeListenerCallback (juce::ChangeBroadcaster*) {}

void AnalysisPage::updateButtons()
{
    updateQuickTransposeButtons();
}

void AnalysisPage::updateQuickTransposeButtons()
{
    constexpr int middleC = 60;
    const auto& config = AppState::getInstance()->config;
    const int t = config.transpose_note;
    for (size_t i = 0; i < quickTransposeButtons.size(); ++i)
    {
        const int v = config.quick_transpose[i];
        auto& b = *quickTransposeButtons[i];
        b.setButtonText (KavoAudio::TuningManager::getNoteNameOnly (v + middleC, true, gNotationType, kAccidentalsOwn));
        // The same pitch class an octave away counts as the same transposition.
        b.setToggleState (v == t || (t >= 0 && v == t - 12) || (t < 0 && v == t + 12), juce::dontSendNotification);
    }
}

void AnalysisPage::updateMisc() {}

void AnalysisPage::recordPlaySidebarRequestsHidden (RecordPlaySidebar*) {}

void AnalysisPage::recordPlaySidebarRequestFileBrowseToggle (RecordPlaySidebar*) {}
