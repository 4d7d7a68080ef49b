#include "model/ScaleInfo.h"

namespace KavoAudio
{
namespace
{
juce::String joinCents (const std::vector<float>& values)
{
    juce::StringArray parts;
    for (auto v : values)
        parts.add (juce::String (v, 4).trimCharactersAtEnd ("0").trimCharactersAtEnd ("."));
    return parts.joinIntoString (" ");
}

std::vector<float> splitCents (const juce::String& text)
{
    std::vector<float> values;
    auto tokens = juce::StringArray::fromTokens (text, " ,", "");
    tokens.removeEmptyStrings();
    for (auto& t : tokens)
    {
        auto v = t.getFloatValue();
        values.push_back (std::isfinite (v) ? v : 0.0f);
    }
    return values;
}
} // namespace

std::unique_ptr<juce::XmlElement> ScaleInfo::getState() const
{
    auto e = std::make_unique<juce::XmlElement> (elementName);
    e->setAttribute ("name", name);
    e->setAttribute ("description", description);
    e->setAttribute ("tags", tags);
    e->setAttribute ("pitch_set", pitchSet);
    e->setAttribute ("Intervals", joinCents (intervals));
    e->setAttribute ("DescIntervals", joinCents (descIntervals));
    e->setAttribute ("use_count", use_count);
    e->setAttribute ("use_desc_count", use_desc_count);
    e->setAttribute ("cents_in_octave", cents_in_octave);
    e->setAttribute ("no_octave", no_octave);
    return e;
}

bool ScaleInfo::setState (const juce::XmlElement& e)
{
    if (! e.hasTagNameIgnoringNamespace (elementName) && ! e.getTagName().equalsIgnoreCase (elementName))
        return false;

    name = e.getStringAttribute ("name");
    description = e.getStringAttribute ("description");
    tags = e.getStringAttribute ("tags");
    pitchSet = e.getIntAttribute ("pitch_set", 0);
    intervals = splitCents (e.getStringAttribute ("Intervals"));
    descIntervals = splitCents (e.getStringAttribute ("DescIntervals"));
    use_count = e.getIntAttribute ("use_count", (int) intervals.size() - 1);
    use_desc_count = e.getIntAttribute ("use_desc_count", (int) descIntervals.size() - 1);
    cents_in_octave = (float) e.getDoubleAttribute ("cents_in_octave", 1200.0);
    no_octave = e.getBoolAttribute ("no_octave", false);
    return true;
}

void ScaleInfo::computeSymmetricDescending()
{
    if (intervals.size() < 2)
        return;
    const auto top = intervals.back();
    descIntervals.clear();
    for (auto it = intervals.rbegin(); it != intervals.rend(); ++it)
        descIntervals.push_back (top - *it);
}
} // namespace KavoAudio
