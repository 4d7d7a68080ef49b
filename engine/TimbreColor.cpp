/*
 * Blends two fixed tones in hue, saturation and value by the ratio of timbre to limit, then
 * converts the result to RGB. Because the hue itself is blended, the middle of the range passes
 * through green: a ratio of 0.5 gives about (0.25, 0.95, 0.21).
 */
#include "engine/TimbreColor.h"

#include <algorithm>
#include <cmath>

namespace KavoAudio
{
namespace
{
struct Hsv
{
    float hue, saturation, value; // each 0..1
};

constexpr Hsv darkTone{ 0.58f, 0.70f, 0.90f };   // blue
constexpr Hsv brightTone{ 0.07f, 0.85f, 1.00f }; // orange
constexpr float noToneGrey = 0.5f;

void hsvToRgb (const Hsv& c, float* rgb) noexcept
{
    const float h = (c.hue - std::floor (c.hue)) * 6.0f;
    // A tiny negative hue can round to a full turn, making h 6; the cap keeps the table index
    // within its six rows.
    const int sector = std::min (5, (int)h);
    const float f = h - (float)sector;
    const float p = c.value * (1.0f - c.saturation);
    const float q = c.value * (1.0f - c.saturation * f);
    const float t = c.value * (1.0f - c.saturation * (1.0f - f));
    const float table[6][3] = { { c.value, t, p }, { q, c.value, p }, { p, c.value, t },
                                { p, q, c.value }, { t, p, c.value }, { c.value, p, q } };
    std::copy (table[sector], table[sector] + 3, rgb);
}
} // namespace

void getColorForTimbre (float timbre, float limit, float* rgb) noexcept
{
    // Without a positive limit there is nothing to divide by, so only the sign of timbre decides.
    // NaN fails the comparison and becomes -1, which ends in grey.
    float ratio = limit > 0.0f ? timbre / limit : (timbre >= 0.0f ? 1.0f : -1.0f);
    if (!(ratio >= 0.0f)) // negative, or not a number
    {
        rgb[0] = rgb[1] = rgb[2] = noToneGrey;
        return;
    }
    ratio = std::min (ratio, 1.0f);
    const Hsv mixed{ darkTone.hue + (brightTone.hue - darkTone.hue) * ratio,
                     darkTone.saturation + (brightTone.saturation - darkTone.saturation) * ratio,
                     darkTone.value + (brightTone.value - darkTone.value) * ratio };
    hsvToRgb (mixed, rgb);
}
} // namespace KavoAudio
