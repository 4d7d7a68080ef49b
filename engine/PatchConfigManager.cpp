/*
 * Builds the catalogue of patches from the files in the user's and a second folder and looks them
 * up by name. Each file is loaded, accepted only if its sample set is known, and then shared as a
 * constant patch between the indexes by name, id and category. rescan rebuilds everything in two
 * passes, presets first and then the other folders, and a later patch replaces an earlier one
 * under the same key. The sample sets must therefore be known before a scan.
 */
#include "engine/PatchConfigManager.h"

#include "engine/SampleSetFiles.h"
#include "engine/SampleSetManager.h"
#include "model/DirectoryWalk.h"

#include <algorithm>

namespace KavoAudio
{
namespace
{
juce::Array<juce::File> findPatchFiles (const juce::File& folder, bool recursive)
{
    auto files = DirectoryWalk::findFiles (folder, juce::String ("*") + PatchConfig::fileExtension, recursive);
    // The comparison is case-sensitive, so a file ending in ".QUILPATCH" is dropped.
    files.removeIf ([] (const juce::File& f) { return f.getFileExtension() != PatchConfig::fileExtension; });
    // Folder by folder, and by patch name within one ("Reed" before "Reed Soft").
    std::sort (files.begin(), files.end(),
               [] (const juce::File& a, const juce::File& b)
               {
                   auto pa = a.getParentDirectory().getFullPathName(), pb = b.getParentDirectory().getFullPathName();
                   // The extension is left out because a blank sorts before a dot, which would put
                   // "Reed Soft" first. The fixed order also settles which of two files with the
                   // same id or name wins: the later one.
                   return pa != pb ? pa < pb : a.getFileNameWithoutExtension() < b.getFileNameWithoutExtension();
               });
    return files;
}
} // namespace

bool PatchConfigManager::loadPatchFile (PatchConfig& patch, const std::string& path) const
{
    // Patch files are a few kilobytes; anything near the limit is not one.
    auto xml = SampleSetFiles::readXml (juce::File (path), 1024 * 1024);
    if (xml == nullptr)
        return false;
    // Attributes missing from the file keep the values of the patch passed in, which changes only
    // once the whole file is accepted.
    PatchConfig read (patch);
    if (!read.setPatchFileState (*xml))
        return false;
    patch = std::move (read);
    return true;
}

std::shared_ptr<const PatchConfig> PatchConfigManager::readCataloguePatch (const juce::File& file) const
{
    auto patch = std::make_shared<PatchConfig>();
    // The order matters: the manager is tested for null before it is asked for the sample set.
    if (!loadPatchFile (*patch, file.getFullPathName().toStdString()) || sampleSetManager == nullptr ||
        !sampleSetManager->hasSampleSet (patch->sampleset_name))
        return nullptr;
    return patch;
}

void PatchConfigManager::fileById (const std::shared_ptr<const PatchConfig>& patch)
{
    // The last patch filed under an id wins. highestId only grows here, and clear() sets it back.
    patchesById[patch->patch_id] = patch;
    highestId = std::max (highestId, patch->patch_id);
    patchNameIds.insert (patch->getNameId());
    updateCategoryEntry (patch);
}

int PatchConfigManager::scanInDirectory (const std::string& path)
{
    const juce::File folder (path);
    if (path.empty() || !juce::File::isAbsolutePath (path) || !folder.isDirectory())
        return 0;

    int added = 0;
    for (auto& file : findPatchFiles (folder, false))
    {
        auto patch = readCataloguePatch (file);
        if (patch == nullptr)
            continue;
        patchesByName[patch->name] = patch;
        // patchNames stays sorted and free of duplicates: "Oboe" goes in between "Flute" and
        // "Viola", and a second "Oboe" adds nothing.
        auto at = std::lower_bound (patchNames.begin(), patchNames.end(), patch->name);
        if (at == patchNames.end() || *at != patch->name)
            patchNames.insert (at, patch->name);
        fileById (patch);
        // Counts accepted files, so one that replaces a patch of the same name counts too.
        ++added;
    }
    return added;
}

void PatchConfigManager::updateCategoryEntry (const std::shared_ptr<const PatchConfig>& patch)
{
    if (patch == nullptr)
        return;
    const bool known =
        std::any_of (categories.begin(), categories.end(), [&] (const char* c) { return patch->category == c; });
    // A category that is not in the list goes under the fallback, so the patch can still be found
    // by category.
    auto& list = patchesByCategory[known ? patch->category : std::string (fallbackCategory)];
    auto same = std::find_if (list.begin(), list.end(), [&] (auto& p) { return p->name == patch->name; });
    // Replacing in place keeps the position in the list and avoids showing a name twice.
    if (same != list.end())
        *same = patch;
    else
        list.push_back (patch);
}

void PatchConfigManager::clear()
{
    patchesByCategory.clear();
    patchesById.clear();
    patchesByName.clear();
    patchNames.clear();
    patchNameIds.clear();
    highestId = 0;
}

void PatchConfigManager::rescan()
{
    // Without sample sets no patch would be accepted, so the old catalogue is kept instead of
    // being emptied.
    if (sampleSetManager == nullptr)
        return;
    clear();

    const bool haveUserFolder = !userFolder.empty() && juce::File::isAbsolutePath (userFolder);
    if (haveUserFolder)
        for (auto& file : findPatchFiles (juce::File (userFolder).getChildFile (presetsFolderName), true))
            if (auto patch = readCataloguePatch (file))
                fileById (patch);

    patchesByName.clear();
    patchNames.clear();
    // The second folder is read last, so its patch wins where both hold the same name or id.
    for (auto* top : { &userFolder, &secondFolder })
    {
        if (top->empty() || !juce::File::isAbsolutePath (*top))
            continue;
        for (auto& dir : SampleSetFiles::findSubdirectories (juce::File (*top)))
            if (dir.getFileName() != presetsFolderName)
                scanInDirectory (dir.getFullPathName().toStdString());
    }

    patchNames.clear();
    for (auto& entry : patchesByName)
        patchNames.push_back (entry.first);
}

std::shared_ptr<const PatchConfig> PatchConfigManager::findPatch (const std::string& name) const
{
    auto found = patchesByName.find (name);
    return found != patchesByName.end() ? found->second : nullptr;
}
} // namespace KavoAudio
