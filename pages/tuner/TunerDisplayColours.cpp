/*
 * Turns display ratios and timbres into colours held as float components. The offset rule may
 * leave components outside 0 to 1, and pack limits them when the final colour is made.
 */
#include "pages/tuner/TunerDisplayColours.h"

#include "engine/TimbreColor.h"

#include <algorithm>

namespace
{
constexpr TunerDisplayColours::Rgba onsetBase{ 0.1f, 0.75f, 0.95f, 1.0f };
constexpr float onsetLift = 0.2f;
} // namespace

void TunerDisplayColours::setOffsetColour (Rgba& rgba, float ratio, float cents) noexcept
{
    if (ratio <= greenRatio)
    {
        rgba[0] = 0.0f;
        rgba[1] = 1.0f;
        rgba[2] = 0.0f;
        return;
    }
    // Rescales the rest of the range, so ratio 0.625 gives t = 0.5. Ratios above 1 push t past 1,
    // and pack then clamps the components.
    const float t = (ratio - greenRatio) / (1.0f - greenRatio);
    if (cents > 0.0f)
    {
        rgba[0] = 0.7f + 0.3f * t;
        rgba[1] = 0.4f * (1.0f - t);
        rgba[2] = 0.69f + 0.08f * (1.0f - t);
    }
    else
    {
        // At t = 0.5 this gives (1, 0.35, 0), an orange halfway to red.
        rgba[0] = 1.0f;
        rgba[1] = 0.7f * (1.0f - t);
        rgba[2] = 0.0f;
    }
}

TunerDisplayColours::Rgba TunerDisplayColours::onsetColour (float timbre, float timbreLimit) noexcept
{
    auto rgba = onsetBase;
    KavoAudio::getColorForTimbre (timbre, timbreLimit, rgba.data());
    // Stops before the alpha component; a channel at 0.9 is capped at 1 instead of reaching 1.1.
    for (size_t k = 0; k < 3; ++k)
        rgba[k] = std::min (rgba[k] + onsetLift, 1.0f);
    return rgba;
}

juce::Colour TunerDisplayColours::timbreColour (float timbre, float timbreLimit) noexcept
{
    Rgba rgba{ 0.0f, 0.0f, 0.0f, 1.0f };
    KavoAudio::getColorForTimbre (timbre, timbreLimit, rgba.data());
    return pack (rgba);
}

juce::Colour TunerDisplayColours::pack (const Rgba& rgba) noexcept
{
    return juce::Colour::fromFloatRGBA (std::clamp (rgba[0], 0.0f, 1.0f), std::clamp (rgba[1], 0.0f, 1.0f),
                                        std::clamp (rgba[2], 0.0f, 1.0f), std::clamp (rgba[3], 0.0f, 1.0f));
}
