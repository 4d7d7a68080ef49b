#pragma once

#include "state/SettingsFile.h"

#include <functional>
#include <juce_core/juce_core.h>
#include <memory>

class MVConfig;
class MVXPrefs;
class NoticeList;
class StatsManager;
namespace KavoAudio
{
class PatchConfig;
class TuningManager;
} // namespace KavoAudio

/** The controller's settings files in the data folder: where each lies, how start-up
    reads it and how it is written.

    Every file is written whole or not at all: a temporary file in the same folder,
    renamed over the old one only once every byte is on disk, so a crash or a full
    disk leaves the previous file. XML files carry the declaration with encoding
    "UTF-8", attributes wrapped at 60 characters and "\r\n" line ends.

    Reading never fails loudly. A missing file leaves the values in memory as they
    are. A file that holds something but cannot be used (cut short, damaged, or with
    another root element) leaves them too, and is first renamed with the suffix
    ".bad" (numbered when such a file is already there): the next save would
    otherwise replace the user's presets or temperaments with the defaults, while the
    kept file can still be mended or sent in. An empty file holds nothing to keep.

    The user is told, through the notice list given, of each file set aside, of each
    file read whose values had to be reset or clamped, and of each file that could
    not be written (once per run: the list drops repeats).

    Message thread only; no other thread touches these files. */
class ConfigFileStore
{
public:
    enum class FileId
    {
        prefs,            // ".qzprefs": MVXPrefs, root "MarovinPrefs"
        dronePresets,     // ".drone_presets.xml": exercise collections, root "MVDroneSequencePresets"
        temperaments,     // ".temperaments.json": the user temperaments
        statsPrefs,       // ".stats_prefs.xml": streak bookkeeping, root "StatsManager"
        metPresets,       // ".met_presets.xml": metronome preset groups, root "MVMetronomePresets"
        metPresetsBackup, // ".met_presets_backup.xml": the last good ".met_presets.xml"
        mainConfig,       // ".config.xml": MVConfig
        audioSetup,       // ".audiosetup.xml": the audio device state
        defaultPatch,     // "default.quilpatch": the current instrument patch
        statsDatabase     // ".stats.db": the practice statistics
    };

    /** `notices` (may be null: nobody is told) must outlive the store. */
    explicit ConfigFileStore (const juce::File& dataFolder, NoticeList* notices = nullptr);

    const juce::File& getFolder() const noexcept { return folder; }
    juce::File getFile (FileId id) const;
    static const char* getFileName (FileId id);

    //==============================================================================
    // Reading at start-up. Each returns true when the file was read and used.

    /** Preferences whose root is "MarovinPrefs" in any letter case. */
    bool readPrefs (MVXPrefs& prefs);

    /** Replaces the user temperaments with those of the file. */
    bool readUserTemperaments (KavoAudio::TuningManager& tuning);

    /** Every option and layout of an "MVConfig" root. */
    bool readMainConfig (MVConfig& config);

    /** The root element of ".audiosetup.xml", whatever its name; null when the file
        is missing or does not parse. */
    std::unique_ptr<juce::XmlElement> readDeviceState();

    /** The exercise collections, the current collection and the current exercise.
        A file that names no collection the reader can use leaves the factory list. */
    bool readDroneSequencePresets (MVConfig& config);

    /** The metronome preset groups from ".met_presets.xml", which then becomes the
        backup too; when it cannot be used, from the backup. */
    bool readMetronomePresets (MVConfig& config);

    /** The streak bookkeeping of a root named exactly "StatsManager". */
    bool readStatsPrefs (StatsManager& stats);

    //==============================================================================
    // Writing. Each returns true when the file was written.

    bool writePrefs (const MVXPrefs& prefs) const;
    bool writeDroneSequencePresets (const MVConfig& config) const;
    /** All user temperaments in list order; an empty list still writes the array. */
    bool writeUserTemperaments (const KavoAudio::TuningManager& tuning) const;
    bool writeStatsPrefs (const StatsManager& stats) const;
    bool writeMainConfig (const MVConfig& config) const;
    bool writeDeviceState (const juce::XmlElement& deviceState) const;

    /** The safe save: the current file is copied to the backup first; after a good
        write the backup is deleted, after a failed one the previous file is kept and
        the backup goes as well. */
    bool writeMetronomePresets (const MVConfig& config) const;

    /** "default.quilpatch" in `folder` (the patch catalogue's user folder): the
        patch's own element, or with linked patches a "QuilletPatchGroup". */
    static bool writeDefaultPatch (const KavoAudio::PatchConfig& patch, const juce::File& folder);

    /** Tells the user, once, that the file could not be written when `ok` is false;
        returns `ok`. Every write above goes through it. */
    bool noteWritten (bool ok, const juce::File& file) const;

    /** Tells the user, once, that reading the file reset or clamped `resetCount`
        values (ValueTally::count); nothing for none. */
    void noteValuesReset (int resetCount, const juce::File& file) const;

    //==============================================================================
    // Whole-file writing and safe reading, shared by every file here.

    /** Writes the bytes to a temporary file beside `file`, checks that all of them
        reached the disk, then renames it over `file`. False, with `file` untouched,
        on any failure (WholeFileWriter does it). */
    static bool writeBytes (const void* data, size_t size, const juce::File& file);
    static bool writeXml (const juce::XmlElement& element, const juce::File& file);
    static bool writeText (const juce::String& text, const juce::File& file);
    /** A copy that is whole or absent, like the writes; streamed, so any size. */
    static bool copyFile (const juce::File& source, const juce::File& target);
    /** The root element of an XML file, read as every settings file is read; null
        when it is missing, unreadable, not UTF-8 or not plain well-formed markup. */
    static std::unique_ptr<juce::XmlElement> parseXmlFile (const juce::File& file);

    static constexpr const char* keptAsideSuffix = SettingsFile::keptAsideSuffix;

    /** Start-up, before anything is written: deletes the temporary files that saves
        of an earlier run left when it was killed before renaming them into place
        (WholeFileWriter::removeLeftoverTemporaries), for every file of this store
        and the other files of the folder named here, and nothing else. Returns how
        many went. */
    int removeLeftoverTemporaries (const juce::StringArray& otherFileNames) const;

private:
    /** Reads an XML file and hands its root to `use`; a file that does not parse or
        that `use` refuses is kept aside. */
    bool readXml (FileId id, const std::function<bool (const juce::XmlElement&)>& use);

    /** writeXml to the file, telling the user when it fails. */
    bool writeNoted (const juce::XmlElement& element, FileId id) const;

    /** SettingsFile::keepAside, telling this store's notice list. */
    void keepAside (const juce::File& file,
                    SettingsFile::Replacement replacement = SettingsFile::Replacement::defaults) const;

    void notify (const juce::String& text) const;

    juce::File folder;
    NoticeList* notices = nullptr;
};
