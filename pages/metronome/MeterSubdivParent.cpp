#include "pages/metronome/MeterSubdivParent.h"

MeterSubdivParent::~MeterSubdivParent() = default;

juce::Font MeterSubdivParent::getAutoHideFont() const
{
    return juce::Font (defaultAutoHideFontHeight);
}
