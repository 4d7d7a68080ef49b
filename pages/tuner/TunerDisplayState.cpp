/*
 * Keeps the ratio tables and the last shown offsets and colours, recolouring only when the display
 * would change. Limits are turned into tables on construction and again by loadRangeLevels.
 * levelRatio reads the active table, while takeOffset and takeOnset receive a ratio from their
 * caller.
 */
#include "pages/tuner/TunerDisplayState.h"

#include "state/MVConfig.h"

#include <cmath>

TunerDisplayState::TunerDisplayState (TableShape tableShape, float initialOnsetRatio)
    : onsetRatio (initialOnsetRatio)
    , shape (tableShape)
{
    buildTables (placeholderThinkingCents);
}

int TunerDisplayState::activeLevel() const noexcept
{
    // skillMode can hold anything, so a value such as 7 falls back to level 0 and never indexes
    // outside the tables.
    return skillMode >= 1 && skillMode < numLevels ? skillMode : 0;
}

float TunerDisplayState::levelRatio (float cents) const
{
    const float r = ratioTables[(size_t)activeLevel()].ratioFor (cents);
    return std::isfinite (r) ? r : 0.0f;
}

void TunerDisplayState::loadRangeLevels (const MVConfig& config, int family)
{
    skillMode = config.getSkillLevel (family);
    LevelValues thinkingCents{};
    for (int level = 0; level < numLevels; ++level)
    {
        const auto t = config.getTunerThresholds (family, level);
        const auto k = (size_t)level;
        inTuneRangeCents[k] = t.inTuneCents;
        smileRangeCents[k] = t.smileCents;
        thinkingCents[k] = t.thinkingCents;
    }
    // Must follow the loop, because the quarter-shaped tables also read inTuneRangeCents. Thinking
    // limits are not kept; they survive only inside the tables.
    buildTables (thinkingCents);
}

void TunerDisplayState::buildTables (const LevelValues& thinkingCents)
{
    for (size_t k = 0; k < (size_t)numLevels; ++k)
        ratioTables[k] = shape == TableShape::linear
                             ? TunerRatioTable::linear (thinkingCents[k])
                             : TunerRatioTable::withInTuneQuarter (thinkingCents[k], inTuneRangeCents[k]);
}

bool TunerDisplayState::takeOffset (float r, float cents, bool otherChange)
{
    // Moving from +10 to -10 cents at the same ratio gives a negative product, so the colour is
    // renewed.
    if (!otherChange && TunerDisplayColours::sameDisplay (ratio, offsetCents, r, cents))
    {
        offsetCents = cents;
        return false;
    }
    ratio = r;
    offsetCents = cents;
    TunerDisplayColours::setOffsetColour (indicatorRgba, r, cents);
    indicatorColour = TunerDisplayColours::pack (indicatorRgba);
    return true;
}

bool TunerDisplayState::takeOnset (float r, float cents, float timbre)
{
    const bool changed = !TunerDisplayColours::sameDisplay (onsetRatio, onsetCents, r, cents);
    if (changed)
    {
        onsetRatio = r;
        onsetRgba = TunerDisplayColours::onsetColour (timbre, timbreLimit);
        onsetColour = TunerDisplayColours::pack (onsetRgba);
    }
    // Stored after the comparison above, which needs the previous offset to detect a change of
    // side.
    onsetCents = cents;
    return changed;
}
