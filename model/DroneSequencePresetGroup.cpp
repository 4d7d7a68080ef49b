/*
 * Keeps an ordered list of exercise presets and converts it to and from XML, leaving each exercise
 * to the preset's own getState and setState. Reading builds a new collection and swaps it in only
 * at the end. Access by a bad index falls back to a shared default preset, and insertions or
 * removals can invalidate references handed out earlier.
 */
#include "model/DroneSequencePresetGroup.h"

#include "model/RecordLimits.h"
#include "model/RecordXml.h"

std::unique_ptr<juce::XmlElement> DroneSequencePresetGroup::getState() const
{
    auto e = std::make_unique<juce::XmlElement> (elementName);
    e->setAttribute ("name", name);
    e->setAttribute ("group_id", group_id);
    e->setAttribute ("origin_id", origin_id);
    RecordXml::ChildList children;
    for (auto& p : presets)
        children.push_back (p.getState());
    RecordXml::attachChildren (*e, children);
    return e;
}

bool DroneSequencePresetGroup::setState (const juce::XmlElement& e)
{
    if (!RecordXml::isElement (e, elementName))
        return false;

    // Starting from a new object resets currentPresetIndex and defaultPreset along with the list.
    DroneSequencePresetGroup g;
    g.name = e.getStringAttribute ("name");
    g.group_id = e.getStringAttribute ("group_id");
    g.origin_id = e.getStringAttribute ("origin_id");
    for (auto* child : e.getChildWithTagNameIterator (DroneSequencePreset::elementName))
    {
        if (g.getNumPresets() >= RecordLimits::maxPresetsPerGroup)
            break;
        // The preset is created in place and then filled, which spares a copy of its timeline.
        g.presets.emplace_back();
        g.presets.back().setState (*child);
    }
    *this = std::move (g);
    return true;
}

bool DroneSequencePresetGroup::load (const juce::String& path)
{
    return RecordXml::loadRecordFile (*this, path, elementName);
}

int DroneSequencePresetGroup::insertPreset (int index, const DroneSequencePreset& preset)
{
    // An index equal to the count also appends.
    if (index < 0 || index >= getNumPresets())
    {
        presets.push_back (preset);
        return getNumPresets() - 1;
    }
    presets.insert (presets.begin() + index, preset);
    return index;
}

void DroneSequencePresetGroup::removePreset (int index)
{
    if (index >= 0 && index < getNumPresets())
        presets.erase (presets.begin() + index);
}

DroneSequencePreset& DroneSequencePresetGroup::getPreset (int index) noexcept
{
    // The fallback is one shared object, so writing through it changes what later out-of-range
    // calls return.
    return index >= 0 && index < getNumPresets() ? presets[(size_t)index] : defaultPreset;
}

const DroneSequencePreset& DroneSequencePresetGroup::getPreset (int index) const noexcept
{
    return index >= 0 && index < getNumPresets() ? presets[(size_t)index] : defaultPreset;
}
