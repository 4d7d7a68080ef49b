#include "model/ScaleInfo.h"

#include "model/NumberText.h"

namespace KavoAudio
{
namespace
{
// A pitch set has one bit per pitch class.
constexpr int allPitchClasses = 0xfff;

juce::String joinCents (const std::vector<float>& values)
{
    juce::StringArray parts;
    for (auto v : values)
        parts.add (NumberText::formatFloat (v));
    return parts.joinIntoString (" ");
}

/** The cents of an interval list, or false when a token is not a finite number. */
bool splitCents (const juce::String& text, std::vector<float>& values)
{
    auto tokens = juce::StringArray::fromTokens (text, " ,\t\r\n", "");
    tokens.removeEmptyStrings();
    values.clear();
    for (auto& t : tokens)
    {
        float v = 0.0f;
        if (!NumberText::parseFloat (t, v))
            return false;
        values.push_back (v);
    }
    return true;
}

/** An int attribute, `fallback` when it is missing; false when present but no number. */
bool intAttribute (const juce::XmlElement& e, const char* name, int fallback, int& value)
{
    if (!e.hasAttribute (name))
    {
        value = fallback;
        return true;
    }
    return NumberText::parseInt (e.getStringAttribute (name).trim(), value);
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
    e->setAttribute ("cents_in_octave", NumberText::formatFloat (cents_in_octave));
    e->setAttribute ("no_octave", no_octave ? 1 : 0);
    return e;
}

bool ScaleInfo::setState (const juce::XmlElement& e)
{
    if (!e.getTagName().equalsIgnoreCase (elementName))
        return false;

    // Everything is read into a fresh record first, so a refused element leaves
    // this one exactly as it was.
    ScaleInfo s;
    s.name = e.getStringAttribute ("name");
    s.description = e.getStringAttribute ("description");
    s.tags = e.getStringAttribute ("tags");
    if (!intAttribute (e, "pitch_set", 0, s.pitchSet) || s.pitchSet < 0 || s.pitchSet > allPitchClasses)
        return false;
    if (!splitCents (e.getStringAttribute ("Intervals"), s.intervals) ||
        !splitCents (e.getStringAttribute ("DescIntervals"), s.descIntervals))
        return false;
    const auto lastAscending = (int)s.intervals.size() - 1;
    const auto lastDescending = (int)s.descIntervals.size() - 1;
    if (!intAttribute (e, "use_count", lastAscending, s.use_count) ||
        !intAttribute (e, "use_desc_count", lastDescending, s.use_desc_count))
        return false;
    // Callers index the lists with these counts, so they never point past the end.
    s.use_count = juce::jmin (s.use_count, lastAscending);
    s.use_desc_count = juce::jmin (s.use_desc_count, lastDescending);
    if (e.hasAttribute ("cents_in_octave") &&
        !NumberText::parseFloat (e.getStringAttribute ("cents_in_octave").trim(), s.cents_in_octave))
        return false;
    s.no_octave = e.getBoolAttribute ("no_octave", false);

    *this = std::move (s);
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
