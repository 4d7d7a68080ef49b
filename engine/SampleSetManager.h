#pragma once

#include "engine/SampleSetInfo.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace KavoAudio
{
/** The catalogue of installed sample sets: every valid ".quil" descriptor found
    below the user folder (the data folder) and the second folder, by name and by
    category. The audio thread never touches it. */
class SampleSetManager
{
public:
    SampleSetManager() = default;

    /** Adds the sets described directly in one folder (not below it) and returns how
        many were added. A descriptor that does not read, or names a file that is
        missing or outside its folder, is skipped and changes nothing. A set whose
        name is already known replaces the earlier one. */
    int scanInDirectory (const std::string& path);

    /** Rebuilds the catalogue: empties it, then scans every folder below the user
        folder, and below the second folder when that exists (the two folders
        themselves are not scanned). */
    void rescan();
    void clear();

    /** The names of one category's sets, in ascending byte order. */
    void getAvailableSampleSetsForCategory (const std::string& category, std::vector<std::string>& names) const;
    /** The descriptor of an installed set; empty when no set has that name. */
    std::optional<SampleSetInfo> findSampleSet (const std::string& name) const;
    bool hasSampleSet (const std::string& name) const;

    std::string userFolder;
    std::string secondFolder;

    /** Guards the two maps: the catalogue is rebuilt on the message thread while a
        loader thread may look a set up. Recursive so a holder may call the members. */
    mutable std::recursive_mutex lock;
    std::map<std::string, SampleSetInfo> sampleSetsByName;
    /** Each category's names, kept sorted in ascending byte order. */
    std::map<std::string, std::vector<std::string>> namesByCategory;

private:
    void add (SampleSetInfo info);
    void removeFromCategory (const std::string& category, const std::string& name);
};
} // namespace KavoAudio
