/*
 * Builds small tables of (cents, ratio) points and reads ratios back by linear interpolation;
 * points must be added from the largest cents down, because the lookup takes the first one below
 * the offset as its segment's lower end.
 */
#include "pages/tuner/TunerRatioTable.h"

#include <cmath>

TunerRatioTable TunerRatioTable::linear (float fullScaleCents)
{
    TunerRatioTable table;
    table.add (fullScaleCents, 1.0f);
    table.add (0.0f, 0.0f);
    return table;
}

TunerRatioTable TunerRatioTable::withInTuneQuarter (float fullScaleCents, float inTuneCents)
{
    TunerRatioTable table;
    table.add (fullScaleCents, 1.0f);
    table.add (inTuneCents, 0.25f);
    table.add (0.0f, 0.0f);
    return table;
}

void TunerRatioTable::add (float cents, float ratio)
{
    if (count < maxPoints)
        points[(size_t)count++] = { cents, ratio };
}

float TunerRatioTable::ratioFor (float cents) const
{
    if (count < 2)
        return 0.0f;

    const float x = std::abs (cents);
    for (int i = 1; i < count; ++i)
    {
        const auto& lower = points[(size_t)i];
        if (lower.cents < x)
        {
            // Past the first point this extrapolates with the first segment's slope.
            const auto& upper = points[(size_t)i - 1];
            // With withInTuneQuarter (50, 5), an offset of 10 gives 0.25 + 5 * 0.75 / 45, about
            // 0.33.
            return lower.ratio + (x - lower.cents) * (upper.ratio - lower.ratio) / (upper.cents - lower.cents);
        }
    }
    return 0.0f;
}
