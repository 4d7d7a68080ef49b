/*
 * Formats a tempo, its change and the resulting tempo as text, and draws such texts for the views.
 */
#include "pages/metronome/TempoValueTexts.h"

#include <cmath>

TempoValueTexts TempoValueTexts::make (double tempo, double percent, bool roundPercent)
{
    // The unrounded percent is used, so 200 BPM with 10.4 % gives 220.8, shown rounded as 221
    // beside "+10 %".
    const double effective = tempo + tempo * percent * 0.01;
    TempoValueTexts texts;
    texts.tempo = juce::String::formatted ("%.4g", tempo);
    if (roundPercent)
    {
        texts.percent = juce::String::formatted ("%+d %%", (int)std::nearbyint (percent));
        texts.effective = juce::String::formatted ("%d", (int)std::nearbyint (effective));
    }
    else
    {
        texts.percent = juce::String::formatted ("%+4.1f %%", percent);
        texts.effective = juce::String::formatted ("%.4g", effective);
    }
    return texts;
}

void TempoValueTexts::draw (juce::Graphics& g, const juce::String& text, float fontHeight, juce::Colour colour,
                            juce::Rectangle<float> area, juce::Justification justification)
{
    g.setFont (juce::Font (fontHeight));
    g.setColour (colour);
    // The last argument turns off the ellipsis for text too wide for its area.
    g.drawText (text, area, justification, false);
}
