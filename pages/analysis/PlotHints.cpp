/*
 * Puts two text labels on a plot and swaps their wording as the plot's state changes. The
 * constructor styles both and sets their first texts; place must follow each change of size, since
 * nothing else here gives the labels bounds.
 */
#include "pages/analysis/PlotHints.h"

#include "pages/analysis/AnalysisPlotStyle.h"

PlotHints::PlotHints (juce::Component& plot)
{
    for (auto* hint : { &freezeHint, &expandHint })
    {
        hint->setJustificationType (juce::Justification::centred);
        hint->setFont (juce::Font (AnalysisPlotStyle::hintFontHeight));
        hint->setColour (juce::Label::textColourId, juce::Colour (AnalysisPlotStyle::hintText));
        hint->setBufferedToImage (true);
        hint->setInterceptsMouseClicks (false, false);
        plot.addAndMakeVisible (*hint);
    }
    showFrozen (false);
    showExpanded (false);
}

juce::String PlotHints::freezeText (bool frozen)
{
    return juce::translate (frozen ? "Double-Click to Unfreeze" : "Double-Click to Freeze");
}

juce::String PlotHints::expandText (bool expanded)
{
    return juce::translate (expanded ? "Right-Click to Shrink" : "Right-Click to Expand");
}

void PlotHints::showFrozen (bool frozen)
{
    freezeHint.setText (freezeText (frozen), juce::dontSendNotification);
}

void PlotHints::showExpanded (bool expanded)
{
    expandHint.setText (expandText (expanded), juce::dontSendNotification);
}

void PlotHints::place (int width, int height)
{
    using L = Layout;
    // Each label gets half the width less an inset at both ends: a 300 by 200 plot gives y 182 and
    // w 142, so they span 4 to 146 and 154 to 296.
    const int y = height - L::fromBottom, w = width / 2 - 2 * L::inset;
    freezeHint.setBounds (L::inset, y, w, L::height);
    expandHint.setBounds (width / 2 + L::inset, y, w, L::height);
}
