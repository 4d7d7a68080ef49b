/*
 * Drives defaults, saving and loading of the reverb settings from one table, so the three cannot
 * disagree about names.
 */
#include "state/ReverbParams.h"

#include "state/SettingSpec.h"

namespace
{
// A new field needs a row here, or it is neither given its factory value nor saved and loaded.
constexpr SettingSpec<ReverbParams> reverbTable[] = {
    setting ("active", &ReverbParams::active, true),
    setting ("room_size", &ReverbParams::room_size, 0.4f, 0.0, 1.0),
    setting ("damping", &ReverbParams::damping, 0.5f, 0.0, 1.0),
    setting ("width", &ReverbParams::width, 1.0f, 0.0, 1.0),
};
} // namespace

ReverbParams::ReverbParams()
{
    setToDefaults();
}

void ReverbParams::setToDefaults()
{
    SettingTable::applyFactoryValues<ReverbParams> (*this, reverbTable);
}

std::unique_ptr<juce::XmlElement> ReverbParams::getState() const
{
    auto element = std::make_unique<juce::XmlElement> (elementName);
    SettingTable::writeAttributes<ReverbParams> (*this, reverbTable, *element);
    return element;
}

bool ReverbParams::setState (const juce::XmlElement& element)
{
    // Checked before reading, so a foreign element leaves the values unchanged.
    if (element.getTagName() != elementName)
        return false;
    SettingTable::readAttributes<ReverbParams> (*this, reverbTable, element);
    return true;
}
