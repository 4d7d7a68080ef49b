/*
 * Draws a cent scale mirrored about the middle of the component. On each paint the width alone
 * decides how many divisions fit, isLabelled then thins out their labels, and rangeStart and
 * rangeEnd turn division numbers into cents. No layout is kept between paints.
 */
#include "pages/tuner/PitchTunerBarLegend.h"

#include <cmath>

namespace
{
constexpr juce::uint32 tickColour = 0x40808080;
constexpr float labelWidth = 24.0f, labelHeight = 12.0f;
constexpr float endLabelInset = 3.0f; // the outermost labels keep this far from the ends
constexpr float topTickY = 0.75f;
} // namespace

PitchTunerBarLegend::PitchTunerBarLegend()
{
    setInterceptsMouseClicks (false, false);
}

PitchTunerBarLegend::~PitchTunerBarLegend() = default;

// Tries the finest split first. At width 200 the half is 100 and 100 / 4 = 25 px passes; at width
// 150, 75 / 4 = 18.75 fails and 75 / 3 = 25 gives three divisions.
PitchTunerBarLegend::Divisions PitchTunerBarLegend::divisionsFor (float width)
{
    const float half = width / 2.0f;
    for (int n : { 4, 3, 2 })
        if (half / (float)n >= minSpacing)
            return { n, half / (float)n };
    return { 1, half };
}

// The factors amount to a spacing above 32 px for even divisions and above 40 px for the outermost
// one. With 4 divisions of 25 px, only 1 and 3 are labelled.
bool PitchTunerBarLegend::isLabelled (int i, const Divisions& d)
{
    return (0.75f * d.spacing > minSpacing || i % 2 == 1) && (0.6f * d.spacing > minSpacing || i < d.count);
}

void PitchTunerBarLegend::paint (juce::Graphics& g)
{
    const float w = (float)getWidth(), h = (float)getHeight();
    const float half = w / 2.0f;
    const auto divisions = divisionsFor (w);
    const float step = (rangeStart - rangeEnd) / (float)divisions.count;
    const float tick = juce::jmin (0.1f * h, 10.0f);

    g.setColour (juce::Colour (tickColour));
    for (int i = 0; i <= divisions.count; ++i)
    {
        const bool centre = i == 0;
        const float length = centre ? 1.5f * tick : tick;
        const float width = centre ? 2.0f : 1.0f;
        for (float x : { half - (float)i * divisions.spacing, half + (float)i * divisions.spacing })
        {
            g.fillRect (x - width / 2.0f, topTickY, width, length);
            g.fillRect (x - width / 2.0f, h - tick - 1.0f, width, length);
        }
    }

    g.setColour (textColour);
    g.setFont (font);
    const float labelY = h / 2.0f - labelHeight / 2.0f;
    for (int i = 1; i <= divisions.count; ++i)
    {
        if (!isLabelled (i, divisions))
            continue;
        const bool outermost = i == divisions.count;
        const float offset = (float)i * divisions.spacing;
        // Centred on its tick, the outermost left label would start at -12 px and lose half its
        // width.
        const float leftX = outermost ? endLabelInset : half - offset - labelWidth / 2.0f;
        const float rightX = outermost ? w - labelWidth - endLabelInset : half + offset - labelWidth / 2.0f;
        // lround takes halves away from zero, so both sides stay symmetric: 50 cents over 4
        // divisions is a step of 12.5, shown as -13 and +13.
        const int leftCents = (int)std::lround (-step * (float)i - rangeEnd);
        const int rightCents = (int)std::lround (step * (float)i + rangeEnd);
        for (auto [x, cents] : { std::pair{ leftX, leftCents }, std::pair{ rightX, rightCents } })
            g.drawFittedText (juce::String::formatted ("%+d", cents),
                              juce::Rectangle<float> (x, labelY, labelWidth, labelHeight).toNearestInt(),
                              juce::Justification::centred, 1);
    }
}
