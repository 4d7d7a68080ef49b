/*
 * Saves a count-in to an XML element and loads it back. One attribute table drives both
 * directions, so a simple field added there is written and read alike, while the list of spoken
 * elements travels as a child element.
 */
#include "model/MetronomeCountIn.h"

#include "model/RecordLimits.h"
#include "model/RecordXml.h"

namespace
{
using C = MetronomeCountIn;
// One limit shared by the beat, bar and eighth counts.
constexpr double maxLength = RecordLimits::maxCountInLength;

const RecordXml::Attribute<C> attributes[] = {
    { "unit", &C::unit },
    { "beatcount", &C::beatcount, 0.0, maxLength },
    { "barcount", &C::barcount, 0.0, maxLength },
    { "eighthcount", &C::eighthcount, 0.0, maxLength },
    { "beatmask64", &C::beatmask64 },
    { "accentmask", &C::accentmask },
    { "voicemask64", &C::voicemask64 },
    { "voiceaccentmask", &C::voiceaccentmask },
    { "use_subdiv", &C::use_subdiv },
    { "allow_accent", &C::allow_accent },
    { "use_barcount", &C::use_barcount },
    { "force_beat_quarter", &C::force_beat_quarter },
    { "sampleset_name", &C::sampleset_name },
    { "word_sampleset_name", &C::word_sampleset_name },
};
} // namespace

std::unique_ptr<juce::XmlElement> MetronomeCountIn::getState() const
{
    auto e = std::make_unique<juce::XmlElement> (elementName);
    RecordXml::writeAttributes (*e, *this, attributes);
    // The parent element takes ownership of the child, hence the release.
    e->addChildElement (RecordXml::makeIntList ("VoiceElements", "VoiceElem", VoiceElements).release());
    return e;
}

bool MetronomeCountIn::setState (const juce::XmlElement& e)
{
    if (!RecordXml::isElement (e, elementName))
        return false;
    // Reads into a fresh object so that no earlier value of this one survives the load.
    MetronomeCountIn c;
    RecordXml::readAttributes (e, c, attributes);
    c.VoiceElements = RecordXml::readIntList (e, "VoiceElements", "VoiceElem", 0, RecordLimits::maxVoiceElement,
                                              RecordLimits::maxListEntries);
    *this = std::move (c);
    return true;
}
