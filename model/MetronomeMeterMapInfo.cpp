/*
 * Saves a meter entry to XML and loads it back through one shared attribute table, and works out
 * its beats per bar. The voice elements are kept as a child list beside the attributes.
 */
#include "model/MetronomeMeterMapInfo.h"

#include "model/MeterSubdivInfo.h"
#include "model/RecordLimits.h"
#include "model/RecordXml.h"

namespace
{
using M = MetronomeMeterMapInfo;

const RecordXml::Attribute<M> attributes[] = {
    { "meter", &M::meter, 0.0, RecordLimits::maxCode },
    { "subdiv", &M::subdiv, 0.0, RecordLimits::maxCode },
    { "beatmask64", &M::beatmask64 },
    { "accentmask64", &M::accentmask64 },
    { "voicemask64", &M::voicemask64 },
    { "voiceaccentmask", &M::voiceaccentmask },
    { "barcount", &M::barcount, 0.0, RecordLimits::maxBarCount },
    { "topcount", &M::topcount, 0.0, RecordLimits::maxTopCount },
    { "notebase", &M::notebase, 0.0, 64.0 },
    { "beatsonly", &M::beatsonly },
    { "beatscale", &M::beatscale, 0.0, 64.0 },
    { "bardur", &M::bardur, 0.0, RecordLimits::maxBarCount },
};
} // namespace

// The caller picks the tag, so the same contents can be stored as a main or a polyrhythm meter.
std::unique_ptr<juce::XmlElement> MetronomeMeterMapInfo::getStateAs (const char* tag) const
{
    auto e = std::make_unique<juce::XmlElement> (tag);
    RecordXml::writeAttributes (*e, *this, attributes);
    e->addChildElement (RecordXml::makeIntList ("VoiceElements", "VoiceElem", VoiceElements).release());
    return e;
}

bool MetronomeMeterMapInfo::setState (const juce::XmlElement& e)
{
    // Either tag is accepted, and any other element leaves this object unchanged.
    if (!RecordXml::isElement (e, elementName) && !RecordXml::isElement (e, polyElementName))
        return false;
    MetronomeMeterMapInfo m;
    RecordXml::readAttributes (e, m, attributes);
    m.VoiceElements = RecordXml::readIntList (e, "VoiceElements", "VoiceElem", 0, RecordLimits::maxVoiceElement,
                                              RecordLimits::maxListEntries);
    *this = std::move (m);
    return true;
}

// A beats-only entry counts by topcount, raised to at least 1 because 0 is within the stored
// range. Otherwise the meter code alone decides: 301 gives 6.
int MetronomeMeterMapInfo::getBeatsPerBar() const noexcept
{
    if (beatsonly)
        return juce::jmax (1, topcount);
    return MeterSubdivInfo::getBeatsPerBarForMeterCode (meter);
}
