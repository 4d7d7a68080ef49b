/*
 * Stateless drawing helpers for plots. Fonts and name offsets read the global notation on every
 * call, so a changed notation shows at the next paint that asks.
 */
#include "pages/analysis/AnalysisPlotStyle.h"

#include "engine/TimbreColor.h"
#include "model/NotationType.h"
#include "state/MVConfig.h"
#include "widgets/MVXLookAndFeel.h"

#include <cmath>

void AnalysisPlotStyle::drawFrame (juce::Graphics& g, juce::Rectangle<int> bounds)
{
    g.setColour (juce::Colour (frameColour));
    g.drawRect (bounds, frameLine / 2);
}

juce::Font AnalysisPlotStyle::noteFont (float height)
{
    const bool japanese = gNotationType >= kNotationJapanese1 && gNotationType <= kNotationJapanese2Flat;
    return japanese ? MVXLookAndFeel::getUniversalFont().withHeight (height) : juce::Font (height);
}

int AnalysisPlotStyle::nameOffset (const MVConfig& config)
{
    const int notation = gNotationType;
    if (notation != kNotationMoveableDo && notation != kNotationMoveableDoAsc && notation != kNotationMoveableDoDesc)
        return config.transpose_note;

    float key = std::fmod (config.key_note, 12.0f);
    // An infinite key turns into NaN in fmod, and converting that to int would be undefined.
    if (!std::isfinite (key))
        return 0;
    key = key < 0.0f ? key + 12.0f : key;
    // Key 7 gives -5 and key 6 stays 6; -6 was first raised to 6. The cast drops any fraction.
    return (int)(key > 6.0f ? key - 12.0f : key);
}

juce::Colour AnalysisPlotStyle::timbreColour (float timbre, float limit)
{
    float rgb[3] = {};
    KavoAudio::getColorForTimbre (timbre, limit, rgb);
    return juce::Colour::fromFloatRGBA (rgb[0], rgb[1], rgb[2], 1.0f);
}
