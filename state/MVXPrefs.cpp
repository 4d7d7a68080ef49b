/*
 * Drives a small preferences record from one table that pairs each attribute name with its field
 * and factory value, so defaults, writing and reading stay in step. Construction applies the
 * factory values; reading then replaces those the element supplies.
 */
#include "state/MVXPrefs.h"

#include "state/SettingSpec.h"

namespace
{
using Spec = SettingSpec<MVXPrefs>;

constexpr Spec prefsTable[] = {
    setting ("auto_hide_instrument_chooser", &MVXPrefs::auto_hide_instrument_chooser, true),
    setting ("auto_hide_scale_chooser", &MVXPrefs::auto_hide_scale_chooser, false),
    setting ("enable_jack_midi", &MVXPrefs::enable_jack_midi, true),
    setting ("midi_bendrange", &MVXPrefs::midi_bendrange, 2, 0.0, 127.0),
    setting ("last_check_time", &MVXPrefs::last_check_time, 0.0, 0.0, Spec::latestTime),
    setting ("keep_current_scale", &MVXPrefs::keep_current_scale, false),
    setting ("opengl_bug_mitigation_new", &MVXPrefs::opengl_bug_mitigation_new, true)
        .withStorage (Spec::Storage::writeOnly),
    setting ("opengl_bug_mitigation_haveset", &MVXPrefs::opengl_bug_mitigation_haveset, false),
};
} // namespace

MVXPrefs::MVXPrefs()
{
    // The member initialisers only zero the fields; the table supplies the real starting values,
    // such as 2 for midi_bendrange.
    setToDefaults();
}

void MVXPrefs::setToDefaults()
{
    SettingTable::applyFactoryValues<MVXPrefs> (*this, prefsTable);
}

std::unique_ptr<juce::XmlElement> MVXPrefs::getState() const
{
    auto element = std::make_unique<juce::XmlElement> (elementName);
    SettingTable::writeAttributes<MVXPrefs> (*this, prefsTable, *element);
    return element;
}

bool MVXPrefs::setState (const juce::XmlElement& element)
{
    // Checked first, so an element of another name changes nothing.
    if (!element.getTagName().equalsIgnoreCase (elementName))
        return false;
    SettingTable::readAttributes<MVXPrefs> (*this, prefsTable, element);
    return true;
}
