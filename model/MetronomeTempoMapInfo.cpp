/*
 * Writes one tempo map entry as an XML element holding only attributes, and reads it back through
 * the same table.
 */
#include "model/MetronomeTempoMapInfo.h"

#include "model/RecordLimits.h"
#include "model/RecordXml.h"

namespace
{
using T = MetronomeTempoMapInfo;
constexpr auto maxTempo = RecordLimits::maxTempo;
// Transition beats count from the preset's start; a preset holds at most
// maxBarCount bars of maxTopCount beats.
constexpr double maxBeat = (double)RecordLimits::maxBarCount * RecordLimits::maxTopCount;

// A field must be listed here to be saved and loaded at all. The range of tempo_adj reaches below
// zero because a stepped change can also slow down.
const RecordXml::Attribute<T> attributes[] = {
    { "starting_tempo", &T::starting_tempo, RecordLimits::minTempo, maxTempo, true },
    { "tempo", &T::tempo, RecordLimits::minTempo, maxTempo, true },
    { "tempo_adj", &T::tempo_adj, -maxTempo, maxTempo },
    { "tempo_style", &T::tempo_style },
    { "transition", &T::transition },
    { "transition_anchor", &T::transition_anchor },
    { "transition_start", &T::transition_start, 0.0, maxBeat },
    { "transition_len", &T::transition_len, 0.0, maxBeat },
    { "transition_end_bar", &T::transition_end_bar, 0.0, RecordLimits::maxBarCount },
    { "transition_end_beat", &T::transition_end_beat, 0.0, maxBeat },
    { "beat_unit", &T::beat_unit, 0.0, 64.0 },
    { "beat_unit_note", &T::beat_unit_note, 0.0, 64.0 },
};
} // namespace

std::unique_ptr<juce::XmlElement> MetronomeTempoMapInfo::getState() const
{
    auto e = std::make_unique<juce::XmlElement> (elementName);
    RecordXml::writeAttributes (*e, *this, attributes);
    return e;
}

bool MetronomeTempoMapInfo::setState (const juce::XmlElement& e)
{
    if (!RecordXml::isElement (e, elementName))
        return false;
    // Reading into a fresh entry means an absent attribute returns to its default instead of
    // keeping the old value: without `transition`, an entry that was gradual becomes 0. It also
    // leaves this object untouched until reading is done.
    MetronomeTempoMapInfo t;
    RecordXml::readAttributes (e, t, attributes);
    *this = t;
    return true;
}
