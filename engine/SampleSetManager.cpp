/*
 * Fills the catalogue from descriptors on disk and answers lookups with copies. A rescan walks the
 * folders, scanInDirectory reads and checks each descriptor, and add enters it in both maps, which
 * must always agree. The public methods hold the lock while they use the maps; add and
 * removeFromCategory take none and rely on the caller holding it.
 */
#include "engine/SampleSetManager.h"

#include "engine/SampleSetFiles.h"

#include <algorithm>

namespace KavoAudio
{
namespace
{
bool allZoneFilesExist (const SampleSetInfo& info)
{
    return std::all_of (info.zones.begin(), info.zones.end(),
                        [&] (const SampleZoneInfo& zone)
                        {
                            auto path = info.getZoneFilePath (zone);
                            return !path.empty() && juce::File (path).existsAsFile();
                        });
}
} // namespace

int SampleSetManager::scanInDirectory (const std::string& path)
{
    const juce::File folder (path);
    if (path.empty() || !juce::File::isAbsolutePath (path) || !folder.isDirectory())
        return 0;

    auto files = folder.findChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, false,
                                        juce::String ("*") + SampleSetInfo::fileExtension);
    // The file system may list files in any order; sorting fixes which of two sets with the same
    // name is read last and so stays.
    files.sort();

    std::lock_guard<std::recursive_mutex> guard (lock);
    int added = 0;
    for (auto& file : files)
    {
        // findChildFiles matches the wildcard without regard to case; the extension is exact.
        if (file.getFileExtension() != SampleSetInfo::fileExtension)
            continue;
        SampleSetInfo info;
        if (info.readFromFile (file.getFullPathName().toStdString()) && allZoneFilesExist (info))
        {
            add (std::move (info));
            // A replacement counts as well: two files here that describe the same name give 2,
            // though the catalogue gains one set.
            ++added;
        }
    }
    return added;
}

// The lock is held from clear to the last scan, so another thread sees the old catalogue or the
// finished new one, never a half-filled one. The inner calls lock again, which needs the recursive
// mutex.
void SampleSetManager::rescan()
{
    std::lock_guard<std::recursive_mutex> guard (lock);
    clear();
    // The order decides duplicates: a set below the second folder replaces one of the same name
    // below the user folder.
    for (auto* top : { &userFolder, &secondFolder })
    {
        if (top->empty() || !juce::File::isAbsolutePath (*top))
            continue;
        for (auto& dir : SampleSetFiles::findSubdirectories (juce::File (*top)))
            scanInDirectory (dir.getFullPathName().toStdString());
    }
}

void SampleSetManager::clear()
{
    std::lock_guard<std::recursive_mutex> guard (lock);
    sampleSetsByName.clear();
    namesByCategory.clear();
}

void SampleSetManager::getAvailableSampleSetsForCategory (const std::string& category,
                                                          std::vector<std::string>& names) const
{
    std::lock_guard<std::recursive_mutex> guard (lock);
    auto found = namesByCategory.find (category);
    if (found != namesByCategory.end())
        names = found->second;
    else
        names.clear();
}

// Returns a copy, which stays valid when a rescan empties the maps after the lock is released.
std::optional<SampleSetInfo> SampleSetManager::findSampleSet (const std::string& name) const
{
    std::lock_guard<std::recursive_mutex> guard (lock);
    auto found = sampleSetsByName.find (name);
    if (found == sampleSetsByName.end())
        return std::nullopt;
    return found->second;
}

bool SampleSetManager::hasSampleSet (const std::string& name) const
{
    std::lock_guard<std::recursive_mutex> guard (lock);
    return sampleSetsByName.count (name) != 0;
}

void SampleSetManager::add (SampleSetInfo info)
{
    auto existing = sampleSetsByName.find (info.name);
    // The old entry must go before the new name is inserted. The category may have changed, and
    // within the same category a later removal would erase the new name too. It may also erase the
    // whole list, so the reference below is taken afterwards.
    if (existing != sampleSetsByName.end())
        removeFromCategory (existing->second.category, info.name);

    auto& names = namesByCategory[info.category];
    names.insert (std::lower_bound (names.begin(), names.end(), info.name), info.name);
    auto name = info.name;
    sampleSetsByName[name] = std::move (info);
}

// Drops a category with its last name, so namesByCategory holds no empty lists.
void SampleSetManager::removeFromCategory (const std::string& category, const std::string& name)
{
    auto list = namesByCategory.find (category);
    if (list == namesByCategory.end())
        return;
    auto& names = list->second;
    names.erase (std::remove (names.begin(), names.end(), name), names.end());
    if (names.empty())
        namesByCategory.erase (list);
}
} // namespace KavoAudio
