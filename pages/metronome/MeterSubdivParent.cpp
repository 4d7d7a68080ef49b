/*
 * Supplies the base's fallback font and resolves a custom meter's code 0 to a plain meter.
 */
#include "pages/metronome/MeterSubdivParent.h"

MeterSubdivParent::~MeterSubdivParent() = default;

juce::Font MeterSubdivParent::getAutoHideFont() const
{
    return juce::Font (defaultAutoHideFontHeight);
}

int MeterSubdivParent::effectiveMeterCode (int meterCode, int noteBase) noexcept
{
    struct NoteBaseMeter
    {
        int noteBase, meterCode;
    };
    // Code 0 with base 8 gives 301; base 4 has no row and falls through to 203.
    static constexpr NoteBaseMeter noteBaseMeters[] = { { 2, 103 }, { 16, 504 }, { 8, 301 } };
    if (meterCode != 0)
        return meterCode;
    for (const auto& m : noteBaseMeters)
        if (m.noteBase == noteBase)
            return m.meterCode;
    return 203; // 4/4
}
