/*
 * Converts sample-set descriptors between XML and memory, and refuses a bad descriptor as a whole
 * rather than repairing it. Reading runs from readFromFile through setState, which checks the root
 * element and calls readZone for each sample. Both setState and readFromFile fill a local object
 * and move it into this one as their last step, so a failure at any point leaves the old contents
 * intact. Writing goes the other way, through getState.
 */
#include "engine/SampleSetInfo.h"

#include "engine/SampleSetFiles.h"

#include <cmath>

namespace KavoAudio
{
namespace
{
bool isMidiValue (int v) noexcept
{
    return v >= 0 && v <= 127;
}

// Expects a freshly constructed zone: an attribute that is absent keeps the member's default, so a
// sample that gives only its file covers all keys and velocities at root note 60.
bool readZone (const juce::XmlElement& e, const juce::File& folder, SampleZoneInfo& zone)
{
    zone.file = e.getStringAttribute ("file").toStdString();
    // With no folder known the name is accepted unchecked here; getZoneFilePath resolves it again
    // before giving out a path.
    if (folder != juce::File() && SampleSetFiles::resolveInsideFolder (folder, zone.file) == juce::File())
        return false;

    using SampleSetFiles::readAttribute;
    if (!readAttribute (e, "root_note", zone.rootNote) || !readAttribute (e, "fine_tune", zone.fineTune) ||
        !readAttribute (e, "low_key", zone.lowKey) || !readAttribute (e, "high_key", zone.highKey) ||
        !readAttribute (e, "low_velocity", zone.lowVelocity) ||
        !readAttribute (e, "high_velocity", zone.highVelocity) || !readAttribute (e, "loop_start", zone.loopStart) ||
        !readAttribute (e, "loop_end", zone.loopEnd) || !readAttribute (e, "looping", zone.looping))
        return false;

    const bool keysOk = isMidiValue (zone.rootNote) && isMidiValue (zone.lowKey) && isMidiValue (zone.highKey) &&
                        zone.lowKey <= zone.highKey;
    const bool velocitiesOk =
        isMidiValue (zone.lowVelocity) && isMidiValue (zone.highVelocity) && zone.lowVelocity <= zone.highVelocity;
    const bool tuneOk = std::abs (zone.fineTune) <= 100.0f;
    // The loop end is exclusive, so a looping zone with start 500 and end 500 would hold no frames
    // and is refused. Without looping the order doesn't matter, and the default 0 and 0 passes.
    const bool loopOk = zone.loopStart >= 0 && zone.loopEnd >= 0 && (!zone.looping || zone.loopStart < zone.loopEnd);
    return keysOk && velocitiesOk && tuneOk && loopOk;
}
} // namespace

std::unique_ptr<juce::XmlElement> SampleSetInfo::getState() const
{
    auto e = std::make_unique<juce::XmlElement> (elementName);
    e->setAttribute ("format_version", formatVersion);
    e->setAttribute ("name", juce::String::fromUTF8 (name.c_str()));
    e->setAttribute ("category", juce::String::fromUTF8 (category.c_str()));
    for (auto& zone : zones)
    {
        auto* z = e->createNewChildElement ("Sample");
        z->setAttribute ("file", juce::String::fromUTF8 (zone.file.c_str()));
        z->setAttribute ("root_note", zone.rootNote);
        z->setAttribute ("fine_tune", SampleSetFiles::formatNumber (zone.fineTune));
        z->setAttribute ("low_key", zone.lowKey);
        z->setAttribute ("high_key", zone.highKey);
        z->setAttribute ("low_velocity", zone.lowVelocity);
        z->setAttribute ("high_velocity", zone.highVelocity);
        // XmlElement has integer overloads for int only, so the 64-bit frame positions go in as
        // text to keep their full range.
        z->setAttribute ("loop_start", juce::String (zone.loopStart));
        z->setAttribute ("loop_end", juce::String (zone.loopEnd));
        z->setAttribute ("looping", zone.looping ? 1 : 0);
    }
    return e;
}

bool SampleSetInfo::setState (const juce::XmlElement& e, const std::string& folderPath)
{
    if (!e.hasTagName (elementName))
        return false;

    // A descriptor from a later program may describe its samples differently.
    int version = formatVersion;
    // A missing version leaves the preset value and counts as the current format, 1; versions 0
    // and 2 are both refused.
    if (!SampleSetFiles::readAttribute (e, "format_version", version) || version < 1 || version > formatVersion)
        return false;

    SampleSetInfo read;
    read.name = e.getStringAttribute ("name").trim().toStdString();
    read.category = e.getStringAttribute ("category").trim().toStdString();
    read.folder = folderPath;
    // Checked after trimming, so a name of spaces is refused too. isEmpty judges by the name
    // alone, so a descriptor that was read never looks empty.
    if (read.name.empty() || read.category.empty())
        return false;

    const juce::File folderFile = folderPath.empty() ? juce::File() : juce::File (folderPath);
    for (auto* child : e.getChildIterator())
    {
        if (!child->hasTagName ("Sample"))
            continue;
        SampleZoneInfo zone;
        // The count is tested before the zone is read: with 1024 zones held, one more sample fails
        // the whole descriptor instead of being dropped.
        if (read.zones.size() >= maxZones || !readZone (*child, folderFile, zone))
            return false;
        read.zones.push_back (std::move (zone));
    }
    if (read.zones.empty())
        return false;

    // The XML doesn't carry the descriptor's own path, so the present one is kept across the
    // assignment; readFromFile sets it afterwards.
    read.descriptorPath = descriptorPath;
    *this = std::move (read);
    return true;
}

bool SampleSetInfo::readFromFile (const std::string& path)
{
    const juce::File file (path);
    auto xml = SampleSetFiles::readXml (file);
    if (xml == nullptr)
        return false;

    SampleSetInfo read;
    if (!read.setState (*xml, file.getParentDirectory().getFullPathName().toStdString()))
        return false;
    read.descriptorPath = file.getFullPathName().toStdString();
    *this = std::move (read);
    return true;
}

// Neither folder nor descriptorPath is written, so a copy read from elsewhere resolves its samples
// against its new place.
bool SampleSetInfo::writeToFile (const std::string& path) const
{
    return SampleSetFiles::writeXmlAtomically (*getState(), juce::File (path));
}

std::string SampleSetInfo::getZoneFilePath (const SampleZoneInfo& zone) const
{
    if (folder.empty() || !juce::File::isAbsolutePath (folder))
        return {};
    auto file = SampleSetFiles::resolveInsideFolder (juce::File (folder), juce::String::fromUTF8 (zone.file.c_str()));
    return file == juce::File() ? std::string() : file.getFullPathName().toStdString();
}
} // namespace KavoAudio
