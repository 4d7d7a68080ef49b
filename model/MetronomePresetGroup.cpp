/*
 * Stores and loads a group of presets and keeps the presets' numbers and start bars consistent
 * with their order. Reading assembles a new group, renumbers it and then moves it into place,
 * while insertPreset and removePreset renumber after each change. The presets vector is public, so
 * code that reorders it or edits a meter map directly must call recomputeBarNumbers itself.
 */
#include "model/MetronomePresetGroup.h"

#include "model/RecordLimits.h"
#include "model/RecordXml.h"

namespace
{
constexpr const char* randomSampleSetsTag = "RandomSamplesets";
constexpr const char* sampleSetTag = "SampleSet";
constexpr double minLevel = -160.0, maxLevel = 40.0; // dB

using G = MetronomePresetGroup;
const RecordXml::Attribute<G> attributes[] = {
    { "name", &G::name },
    { "do_countin", &G::do_countin },
    { "countin_type", &G::countin_type },
    { "metro_countin_level", &G::metro_countin_level, minLevel, maxLevel },
    { "metro_use_count", &G::metro_use_count },
    { "metro_count_unit", &G::metro_count_unit },
    { "metro_count_only", &G::metro_count_only },
    { "metro_count_level", &G::metro_count_level, minLevel, maxLevel },
    { "loop_presets", &G::loop_presets },
    { "eighth_equals_eighth", &G::eighth_equals_eighth },
    { "accent_allowed", &G::accent_allowed },
    { "samplesetName", &G::samplesetName },
    { "polySamplesetName", &G::polySamplesetName },
    { "random_sound", &G::random_sound },
    { "random_sound_everybar", &G::random_sound_everybar },
    { "random_sound_in_order", &G::random_sound_in_order },
    { "poly_random_sound", &G::poly_random_sound },
    { "subdiv_beat_sound", &G::subdiv_beat_sound },
    { "secondary_accent_primary", &G::secondary_accent_primary },
    { "drone_enabled", &G::drone_enabled },
};
} // namespace

MetronomePresetGroup::MetronomePresetGroup() = default;

std::unique_ptr<juce::XmlElement> MetronomePresetGroup::getState() const
{
    auto e = std::make_unique<juce::XmlElement> (elementName);
    RecordXml::writeAttributes (*e, *this, attributes);

    // The container element is written even when the list is empty.
    auto sets = std::make_unique<juce::XmlElement> (randomSampleSetsTag);
    for (auto& setName : randomSamplesets)
        sets->createNewChildElement (sampleSetTag)->setAttribute ("name", setName);

    RecordXml::ChildList children;
    children.push_back (std::move (sets));
    children.push_back (countIn.getState());
    for (auto& p : presets)
        children.push_back (p.getState());
    RecordXml::attachChildren (*e, children);
    return e;
}

bool MetronomePresetGroup::setState (const juce::XmlElement& e)
{
    if (!RecordXml::isElement (e, elementName))
        return false;

    MetronomePresetGroup g;
    RecordXml::readAttributes (e, g, attributes);

    // An entry without a name attribute is skipped, and names beyond the limit are dropped while
    // the rest of the group is still read.
    if (auto* sets = e.getChildByName (randomSampleSetsTag))
        for (auto* s : sets->getChildWithTagNameIterator (sampleSetTag))
            if (s->hasAttribute ("name") && g.randomSamplesets.size() < RecordLimits::maxSampleSets)
                g.randomSamplesets.add (s->getStringAttribute ("name"));

    if (auto* c = e.getChildByName (MetronomeCountIn::elementName))
        g.countIn.setState (*c);

    for (auto* child : e.getChildWithTagNameIterator (MetronomePreset::elementName))
    {
        if (g.getNumPresets() >= RecordLimits::maxPresetsPerGroup)
            break;
        // The preset is built with its defaults and then read in place, so attributes missing from
        // the element keep those defaults.
        g.presets.emplace_back();
        g.presets.back().setState (*child);
    }

    g.recomputeBarNumbers();
    *this = std::move (g);
    return true;
}

bool MetronomePresetGroup::load (const juce::String& path)
{
    return RecordXml::loadRecordFile (*this, path, elementName);
}

int MetronomePresetGroup::insertPreset (int index, const MetronomePreset& preset)
{
    if (index < 0 || index > getNumPresets())
        index = getNumPresets();
    // Inserting may reallocate the vector, so references obtained earlier from getPreset must not
    // be used afterwards. `preset` may itself be an element of this group, as vector::insert
    // allows for that.
    presets.insert (presets.begin() + index, preset);
    recomputeBarNumbers();
    return index;
}

void MetronomePresetGroup::removePreset (int index)
{
    if (index < 0 || index >= getNumPresets())
        return;
    presets.erase (presets.begin() + index);
    recomputeBarNumbers();
}

void MetronomePresetGroup::recomputeBarNumbers()
{
    double runningBar = 1.0;
    // Kept apart from runningBar, which has already moved past the set by the time its subset
    // presets are reached. For lengths of 4, 2 (a subset) and 8 bars, the numbers are 1, 1, 2, the
    // sub-indexes 1, 2, 1 and the start bars 1, 1, 5: the subset's own 2 bars do not push the next
    // preset back.
    double setStartBar = 1.0;
    int number = 0;
    int subIndex = 0;
    for (auto& p : presets)
    {
        // The totals are recomputed here so that a meter map edited in place (as
        // the drill-chart import does) is numbered by its current length.
        p.recomputeTotalBarBeatCount();
        if (p.issubset && number > 0)
        {
            ++subIndex;
        }
        else
        {
            // A subset preset with no preset before it starts the first set.
            ++number;
            subIndex = 1;
            setStartBar = runningBar;
            // Label bars can be fractional, so a preset of 2.75 bars starting at 1 puts the next
            // one at 3.75.
            if (!p.issubset)
                runningBar += p.totalLabelBars;
        }
        p.presetNumber = number;
        p.presetSubIndex = subIndex;
        p.startBar = setStartBar;
    }
}

MetronomePreset& MetronomePresetGroup::getPreset (int index) noexcept
{
    // Out of range, this hands out the defaultPreset member itself and not a fresh copy, so
    // whatever a caller writes through the reference stays there for later calls. getState does
    // not store it.
    return index >= 0 && index < getNumPresets() ? presets[(size_t)index] : defaultPreset;
}

const MetronomePreset& MetronomePresetGroup::getPreset (int index) const noexcept
{
    return index >= 0 && index < getNumPresets() ? presets[(size_t)index] : defaultPreset;
}
