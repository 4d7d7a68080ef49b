/*
 * Paints a centred disk and, when smiles() agrees, the smile over it, reading the current field
 * values at each paint.
 */
#include "pages/tuner/TargetSmiley.h"

#include "pages/tuner/TunerArtwork.h"
#include "state/AppState.h"

#include <cmath>

TargetSmiley::TargetSmiley()
{
    setInterceptsMouseClicks (false, false);
}

TargetSmiley::~TargetSmiley() = default;

bool TargetSmiley::smiles() const
{
    // A skill mode outside the table falls back to level 0.
    const auto level = skillMode >= 0 && skillMode < TunerDisplayState::numLevels ? (size_t)skillMode : 0;
    // The comparison is strict: with a limit of 5 cents, an offset of 4.9 either way smiles and 5
    // does not.
    return smileRangeCents[level] > std::abs (offsetCents) && AppState::getInstance()->config.show_smile;
}

void TargetSmiley::paint (juce::Graphics& g)
{
    const auto square = juce::Rectangle<float> (diameter, diameter).withCentre (getLocalBounds().toFloat().getCentre());
    g.setColour (juce::Colour (diskColour));
    g.fillEllipse (square);
    if (smiles())
        TunerArtwork::drawSmile (g, square, TunerArtwork::smileFor (holdAmount));
}
