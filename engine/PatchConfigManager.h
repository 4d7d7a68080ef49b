#pragma once

#include "engine/PatchConfig.h"
#include "engine/PatchNameId.h"

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace KavoAudio
{
class SampleSetManager;

/** The catalogue of instrument patches ("*.quilpatch" files): by category, id and
    name. A patch is taken only when the sample-set catalogue knows the set it
    plays. Message thread only. */
class PatchConfigManager
{
public:
    PatchConfigManager() = default;

    /** Reads a patch file (a single patch or a group with linked patches) into
        patch; false, with patch unchanged, when the file is missing, too large,
        not a patch file or holds values out of range. */
    bool loadPatchFile (PatchConfig& patch, const std::string& path) const;

    /** Adds the patches of the files directly in one folder; returns how many. */
    int scanInDirectory (const std::string& path);

    /** Files a patch under its category, replacing one of the same name there; a
        patch of no known category goes under "Other". */
    void updateCategoryEntry (const std::shared_ptr<const PatchConfig>& patch);

    /** Rebuilds the catalogue (nothing without a sample-set catalogue): the user
        patches of "Presets" in the user folder by id, then every other folder below
        the user and second folders, then the name list. */
    void rescan();
    void clear();

    /** The patch of that name; null when there is none. */
    std::shared_ptr<const PatchConfig> findPatch (const std::string& name) const;

    static constexpr const char* presetsFolderName = "Presets";
    static constexpr std::array<const char*, 5> categories{ NEEDS_TRANS ("Keyboard"), NEEDS_TRANS ("Woodwind"),
                                                            NEEDS_TRANS ("Brass"), NEEDS_TRANS ("Strings"),
                                                            NEEDS_TRANS ("Other") };
    static constexpr const char* fallbackCategory = "Other";

    std::string userFolder;
    std::string secondFolder;
    SampleSetManager* sampleSetManager = nullptr; // not owned

    std::map<std::string, std::vector<std::shared_ptr<const PatchConfig>>> patchesByCategory; // in catalogue order
    std::map<int, std::shared_ptr<const PatchConfig>> patchesById;
    std::map<std::string, std::shared_ptr<const PatchConfig>> patchesByName;
    std::vector<std::string> patchNames; // ascending
    std::set<PatchNameId> patchNameIds;
    int highestId = 0;

private:
    /** Reads a patch file for the catalogue: null unless it loads and its set is known. */
    std::shared_ptr<const PatchConfig> readCataloguePatch (const juce::File& file) const;
    void fileById (const std::shared_ptr<const PatchConfig>& patch);
};
} // namespace KavoAudio
