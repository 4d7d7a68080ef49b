// What the analysis page's controls do. The temperament sheet and the switch
// between equal and the chosen temperament serve the temperament button; the two
// choosers pick the plot and the clef; the maximised plot takes the content area
// at once. The other buttons, the sliders, the plot options menu and the gestures
// are still to be wired: until then a press changes nothing.
#include "controller/ActionBridge.h"
#include "pages/analysis/AnalysisPage.h"
#include "pages/tuner/KeyTemperamentNavView.h"
#include "state/AppState.h"
#include "widgets/KavoCallOutBox.h"

#include <vector>

namespace
{
/** The key and temperament sheet's call-out: at most this wide less its margin,
    and this much shorter than the page. */
constexpr int sheetMaxWidth = 320, sheetWidthMargin = 20, sheetHeightMargin = 26;
} // namespace

void AnalysisPage::toggleTemperament()
{
    if (temperamentButton == nullptr)
        return;
    const bool on = !temperamentButton->getToggleState();
    temperamentButton->setToggleState (on, juce::dontSendNotification);
    if (auto* bridge = AppState::getInstance()->actionBridge)
        bridge->setUseCustomTemperament (on);
}

void AnalysisPage::showKeyTemperamentChooser()
{
    if (temperamentButton == nullptr)
        return;
    auto sheet = std::make_unique<KeyTemperamentNavView>();
    const int width = juce::jmin (getWidth(), sheetMaxWidth) - sheetWidthMargin;
    const int height = juce::jmin (sheet->getPreferredHeight(), getHeight() - sheetHeightMargin);
    sheet->setSize (juce::jmax (width, 1), juce::jmax (height, 1));
    auto& box = KavoCallOutBox::launchAsynchronously (std::move (sheet), temperamentButton->getBounds(), this);
    box.setDismissedInBackground (true);
    openCallOut = &box;
}

void AnalysisPage::toggleMaximizePlot()
{
    plotMaximised = !plotMaximised;
    if (plotMaximised)
    {
        // The plot comes over the readouts, and its own controls over the plot.
        std::vector<juce::Component*> raised{ plotFor (activePlot) };
        if (activePlot == waveformPitchPlot)
            raised.insert (raised.end(), { &plotOptionsButton, &ampScaleSlider, &timeSpanSlider });
        else if (activePlot == noteStaffPlot)
            raised.insert (raised.end(),
                           { &plotOptionsButton, &clefChooser, &themeButton, &ampScaleSlider, &timeSpanSlider });
        for (auto* c : raised)
            if (c != nullptr)
                c->toFront (false);
    }
    harmonicsView.setExpanded (plotMaximised);
    waveformScroller.setExpanded (plotMaximised);
    staffScroller.setExpanded (plotMaximised);
    spectralView.setExpanded (plotMaximised);
    resized();
}

void AnalysisPage::buttonClicked (juce::Button*) {}

void AnalysisPage::sliderValueChanged (juce::Slider*) {}

void AnalysisPage::choiceButtonSelected (KavoChoiceButton* chooser, int index, int)
{
    // The item index is the plot type or the clef; the ids are never used.
    auto& config = AppState::getInstance()->config;
    if (chooser != nullptr && chooser == plotTypeChooser.get())
    {
        // Only the main tab's choice is remembered: the windows and panes keep their own.
        if (mainPage)
            config.show_active_plot = index;
        setActivePlotType ((PlotType)index);
        visibilityChanged(); // the newly shown plot is activated
    }
    else if (chooser == &clefChooser)
    {
        config.clef_mode = index;
    }
}

void AnalysisPage::genericItemChooserSelected (GenericItemChooser*, int) {}

void AnalysisPage::mouseDown (const juce::MouseEvent&) {}

void AnalysisPage::mouseDrag (const juce::MouseEvent&) {}

void AnalysisPage::mouseUp (const juce::MouseEvent&) {}
