// What the analysis page's controls do: its buttons and the sheets they open, the
// two sliders, the plot and clef choosers, the plot options menu, the temperament
// button's two operations and the maximised plot. The touches are in
// AnalysisPageGestures.cpp.
#include "controller/ActionBridge.h"
#include "pages/analysis/AnalysisPage.h"
#include "pages/tuner/KeyTemperamentNavView.h"
#include "pages/tuner/PageTouch.h"
#include "state/AppState.h"
#include "widgets/KavoCallOutBox.h"

#include <vector>

namespace
{
/** The key and temperament sheet's call-out: at most this wide less its margin,
    and this much shorter than the page. */
constexpr int sheetMaxWidth = 320, sheetWidthMargin = 20, sheetHeightMargin = 26;
constexpr int plotMenuMaxWidth = 1000, plotMenuRowHeight = 32;
constexpr int maximiseMs = 200; // the animation, and the delay of the relayout after it

/** The plot options menu's rows: the note staff has only the last two. */
enum PlotMenuRow : int
{
    noPitchRow = 0,
    normalPitchRow = 1, // + "pitch_plot_size"
    showWaveformRow = 4,
    showToneRow = 5,
    staffWaveformRow = 0,
    staffToneRow = 1
};

juce::Array<GenericItemChooserItem> plotMenuItems (bool staff)
{
    juce::Array<GenericItemChooserItem> items;
    if (!staff)
    {
        items.add (GenericItemChooserItem (juce::translate ("No Pitch")));
        items.add (GenericItemChooserItem (juce::translate ("Normal Pitch Line")));
        items.add (GenericItemChooserItem (juce::translate ("Tall Pitch Line")));
        items.add (GenericItemChooserItem (juce::translate ("Pitch Bar")));
    }
    items.add (GenericItemChooserItem (juce::translate ("Show Waveform")));
    items.add (GenericItemChooserItem (juce::translate ("Show Tone")));
    return items;
}
} // namespace

void AnalysisPage::updatePlotMenuSelState (juce::SparseSet<int>& rows)
{
    const auto& config = AppState::getInstance()->config;
    rows.clear();
    if (activePlot == noteStaffPlot)
    {
        if (config.plot_wave_staff)
            rows.addRange ({ staffWaveformRow, staffWaveformRow + 1 });
        if (config.plot_timbre_staff)
            rows.addRange ({ staffToneRow, staffToneRow + 1 });
        return;
    }
    const int pitchRow = config.plot_pitch ? normalPitchRow + juce::jlimit (0, 2, config.pitch_plot_size) : noPitchRow;
    rows.addRange ({ pitchRow, pitchRow + 1 });
    if (config.plot_wave)
        rows.addRange ({ showWaveformRow, showWaveformRow + 1 });
    if (config.plot_timbre_wave)
        rows.addRange ({ showToneRow, showToneRow + 1 });
}

void AnalysisPage::showPlotOptionsMenu()
{
    auto menu = std::make_unique<GenericItemChooser> (plotMenuItems (activePlot == noteStaffPlot), 0, true);
    menu->addListener (this);
    menu->setRowHeight (plotMenuRowHeight);
    menu->setSize (juce::jmin (menu->getAutoWidth(), plotMenuMaxWidth), menu->getHeight());
    juce::SparseSet<int> rows;
    updatePlotMenuSelState (rows);
    menu->setSelectionState (rows, false);
    auto& box = KavoCallOutBox::launchAsynchronously (std::move (menu), plotOptionsButton.getBounds(), this);
    box.setDismissedInBackground (true);
    openCallOut = &box;
}

void AnalysisPage::showModeSheet()
{
    auto& box = KavoCallOutBox::launchAsynchronously (PageTouch::makeModeRangeSheet (getHeight()),
                                                      modeButton.getBounds(), this);
    box.setDismissedInBackground (true);
    openCallOut = &box;
}

void AnalysisPage::toggleTemperament()
{
    if (temperamentButton == nullptr)
        return;
    PageTouch::toggleTemperamentButton (*temperamentButton);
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
    auto* plot = plotFor (activePlot);
    if (plot != nullptr)
    {
        auto& animator = juce::Desktop::getInstance().getAnimator();
        if (plotMaximised)
        {
            animator.animateComponent (plot, dummyParent.getBounds(), 1.0f, maximiseMs, false, 1.0, 1.0);
        }
        else
        {
            // The plot comes over the readouts, and its own controls over the plot.
            std::vector<juce::Component*> raised{ plot };
            if (activePlot == waveformPitchPlot)
                raised.insert (raised.end(), { &plotOptionsButton, &ampScaleSlider, &timeSpanSlider });
            else if (activePlot == noteStaffPlot)
                raised.insert (raised.end(),
                               { &plotOptionsButton, &clefChooser, &themeButton, &ampScaleSlider, &timeSpanSlider });
            for (auto* c : raised)
                c->toFront (false);
            animator.animateComponent (plot, getLocalBounds(), 1.0f, maximiseMs, false, 1.0, 1.0);
        }
    }
    plotMaximised = !plotMaximised;
    harmonicsView.setExpanded (plotMaximised);
    waveformScroller.setExpanded (plotMaximised);
    staffScroller.setExpanded (plotMaximised);
    spectralView.setExpanded (plotMaximised);
    // The layout follows once the animation has ended (the tick watches for it).
    relayoutAt = juce::jmax<juce::uint32> (millisecondCounter() + (juce::uint32)maximiseMs, 1);
}

void AnalysisPage::buttonClicked (juce::Button* button)
{
    auto& state = *AppState::getInstance();
    auto& config = state.config;
    auto* bridge = state.actionBridge;

    if (button == &modeButton)
    {
        showModeSheet();
    }
    else if (button == &plotOptionsButton)
    {
        showPlotOptionsMenu();
    }
    else if (metronomeButton != nullptr && button == metronomeButton.get())
    {
        if (!config.shown_met_tip)
        {
            // The first press teaches the swipe and leaves the metronome alone.
            config.shown_met_tip = true;
            if (auto* services = state.mainComponentServices)
                services->showPopTip (juce::translate ("To access a full metronome control panel for easy changes, "
                                                       "swipe down from the metronome button or near the top of any "
                                                       "page. Swipe back up to dismiss it quickly."),
                                      Timing::tipMs, metronomeButton.get(), Timing::tipWidth);
        }
        else if (bridge != nullptr)
        {
            bridge->setMetronomeEnabled (!bridge->isMetronomeEnabled(), 0);
            tempoFlasher.updateFlashing();
        }
    }
    else if (button == &themeButton)
    {
        config.staff_color_mode = (config.staff_color_mode + 1) % 2;
        staffScroller.setLightTheme (config.staff_color_mode == 1);
    }
    updateButtons();
}

void AnalysisPage::sliderValueChanged (juce::Slider* slider)
{
    auto& config = AppState::getInstance()->config;
    if (slider == &timeSpanSlider)
    {
        config.waveform_timespan = timeSpanSlider.getValue();
        waveformScroller.setTimeSpan ((float)config.waveform_timespan);
        staffScroller.setTimeSpan ((float)config.waveform_timespan);
    }
    else if (slider == &ampScaleSlider)
    {
        config.waveform_ampscale = ampScaleSlider.getValue();
        for (auto* scroller : { &waveformScroller, &staffScroller })
        {
            scroller->ampScale = (float)config.waveform_ampscale;
            // A running plot takes the new scale with its next frame; a frozen one only now.
            if (scroller->isFrozen())
                scroller->repaint();
        }
    }
}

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

void AnalysisPage::genericItemChooserSelected (GenericItemChooser* chooser, int row)
{
    auto& config = AppState::getInstance()->config;
    if (activePlot == noteStaffPlot)
    {
        if (row == staffWaveformRow)
            config.plot_wave_staff = !config.plot_wave_staff;
        else if (row == staffToneRow)
            config.plot_timbre_staff = !config.plot_timbre_staff;
        staffScroller.showWaveform = config.plot_wave_staff;
        staffScroller.colourByTimbre = config.plot_timbre_staff;
    }
    else
    {
        // The waveform and the pitch are never both off: each refuses to go while the other is off.
        if (row == noPitchRow)
        {
            if (config.plot_wave)
                config.plot_pitch = false;
        }
        else if (row >= normalPitchRow && row < showWaveformRow)
        {
            config.plot_pitch = true;
            config.pitch_plot_size = row - normalPitchRow;
        }
        else if (row == showWaveformRow)
        {
            config.plot_wave = config.plot_pitch ? !config.plot_wave : true;
        }
        else if (row == showToneRow)
        {
            config.plot_timbre_wave = !config.plot_timbre_wave;
        }
        waveformScroller.showWaveform = config.plot_wave;
        waveformScroller.showPitch = config.plot_pitch;
        waveformScroller.colourByTimbre = config.plot_timbre_wave;
        waveformScroller.setPitchPlotSize (config.pitch_plot_size);
        waveformScroller.repaint();
    }
    staffScroller.repaint();

    // The open menu shows the new state at once.
    if (chooser != nullptr)
    {
        juce::SparseSet<int> rows;
        updatePlotMenuSelState (rows);
        chooser->setSelectionState (rows, false);
    }
}
