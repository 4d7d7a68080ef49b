/*
 * Ties each settings object to a file of one folder: a table gives the names, and thin read and
 * write methods pass state between the objects and those files. Most XML reads go through readXml,
 * which hands the parsed root to a callback and sets the file aside when the parse or the callback
 * fails; temperaments and metronome presets load by their own paths but end the same way. Instance
 * writes report failure through noteWritten. The metronome presets alone have a backup file, so
 * their read and write depend on each other's handling of it.
 */
#include "controller/ConfigFileStore.h"

#include "engine/PatchConfig.h"
#include "model/KeptAside.h"
#include "model/TemperamentFile.h"
#include "model/TuningManager.h"
#include "model/ValueTally.h"
#include "model/WholeFileWriter.h"
#include "state/MVConfig.h"
#include "state/MVXPrefs.h"
#include "state/NoticeList.h"
#include "state/SettingsFile.h"
#include "state/StatsManager.h"

namespace
{
using FileId = ConfigFileStore::FileId;

struct FileEntry
{
    FileId id;
    const char* name;
};

// Each FileId needs a row here: getFileName finds names by searching the table, and
// removeLeftoverTemporaries walks it to know which files to tidy. The order of rows does not
// matter.
constexpr FileEntry fileTable[] = {
    { FileId::prefs, ".qzprefs" },
    { FileId::dronePresets, ".drone_presets.xml" },
    { FileId::temperaments, ".temperaments.json" },
    { FileId::statsPrefs, ".stats_prefs.xml" },
    { FileId::metPresets, ".met_presets.xml" },
    { FileId::metPresetsBackup, ".met_presets_backup.xml" },
    { FileId::mainConfig, ".config.xml" },
    { FileId::audioSetup, ".audiosetup.xml" },
    { FileId::defaultPatch, "default.quilpatch" },
    { FileId::statsDatabase, ".stats.db" },
};

} // namespace

ConfigFileStore::ConfigFileStore (const juce::File& dataFolder, NoticeList* noticeList)
    : folder (dataFolder)
    , notices (noticeList)
{
}

const char* ConfigFileStore::getFileName (FileId id)
{
    for (const auto& entry : fileTable)
        if (entry.id == id)
            return entry.name;
    // Reached only for an id with no row in fileTable; debug builds stop here, release builds go
    // on with an empty name.
    jassertfalse;
    return "";
}

juce::File ConfigFileStore::getFile (FileId id) const
{
    return folder.getChildFile (getFileName (id));
}

//==============================================================================
bool ConfigFileStore::writeBytes (const void* data, size_t size, const juce::File& file)
{
    return WholeFileWriter::writeBytes (data, size, file);
}

bool ConfigFileStore::writeXml (const juce::XmlElement& element, const juce::File& file)
{
    return WholeFileWriter::writeXml (element, file);
}

bool ConfigFileStore::writeText (const juce::String& text, const juce::File& file)
{
    // The size is counted in UTF-8 bytes, not characters, and leaves out the terminating zero: "é"
    // gives 2.
    return writeBytes (text.toRawUTF8(), text.getNumBytesAsUTF8(), file);
}

bool ConfigFileStore::copyFile (const juce::File& source, const juce::File& target)
{
    juce::FileInputStream in (source);
    if (!in.openedOk())
        return false;
    const auto size = in.getTotalLength();
    // The -1 copies up to the end of the source. The count must equal the length taken beforehand,
    // so a read that breaks off, say after 4096 of 10000 bytes, makes the callback return false
    // and the target is not replaced by a shortened copy.
    return WholeFileWriter::writeStreamed (target, [&] (juce::OutputStream& out)
                                           { return out.writeFromInputStream (in, -1) == size; });
}

std::unique_ptr<juce::XmlElement> ConfigFileStore::parseXmlFile (const juce::File& file)
{
    return SettingsFile::read (file);
}

int ConfigFileStore::removeLeftoverTemporaries (const juce::StringArray& otherFileNames) const
{
    int removed = 0;
    for (const auto& entry : fileTable)
        removed += WholeFileWriter::removeLeftoverTemporaries (getFile (entry.id));
    // Names outside the table have to come from the caller, because temporaries are looked for per
    // target file and not by sweeping the folder.
    for (const auto& name : otherFileNames)
        removed += WholeFileWriter::removeLeftoverTemporaries (folder.getChildFile (name));
    return removed;
}

void ConfigFileStore::notify (const juce::String& text) const
{
    if (notices != nullptr)
        notices->add (text);
}

void ConfigFileStore::keepAside (const juce::File& file, SettingsFile::Replacement replacement) const
{
    SettingsFile::keepAside (file, notices, replacement);
}

void ConfigFileStore::noteValuesReset (int resetCount, const juce::File& file) const
{
    if (resetCount > 0)
        notify (
            TRANS ("Some values in \"%1\" were out of range and were reset.").replace ("%1", file.getFullPathName()));
}

// Hands `ok` back unchanged, so that a writer can report and return in one statement.
bool ConfigFileStore::noteWritten (bool ok, const juce::File& file) const
{
    if (!ok)
        notify (TRANS ("\"%1\" could not be saved: the disk may be full or the folder read-only. Changes "
                       "not saved are lost when the program ends, unless a later save works.")
                    .replace ("%1", file.getFullPathName()));
    return ok;
}

bool ConfigFileStore::writeNoted (const juce::XmlElement& element, FileId id) const
{
    const auto file = getFile (id);
    return noteWritten (writeXml (element, file), file);
}

bool ConfigFileStore::readXml (FileId id, const std::function<bool (const juce::XmlElement&)>& use)
{
    const auto file = getFile (id);
    // A missing file must leave before the parse: further down, a null root means a damaged file
    // and leads to keepAside.
    if (!file.existsAsFile())
        return false;
    const auto root = parseXmlFile (file);
    // Created before `use` runs, so that the count read afterwards covers the values `use` had to
    // reset. It is read only when `use` accepts the root; a refused file gets the notice of
    // keepAside alone.
    const ValueTally tally;
    if (root != nullptr && use (*root))
    {
        noteValuesReset (tally.count(), file);
        return true;
    }
    keepAside (file);
    return false;
}

//==============================================================================
bool ConfigFileStore::readPrefs (MVXPrefs& prefs)
{
    return readXml (FileId::prefs, [&] (const juce::XmlElement& root) { return prefs.setState (root); });
}

bool ConfigFileStore::readMainConfig (MVConfig& config)
{
    return readXml (FileId::mainConfig, [&] (const juce::XmlElement& root) { return config.setState (root); });
}

bool ConfigFileStore::readStatsPrefs (StatsManager& stats)
{
    return readXml (FileId::statsPrefs, [&] (const juce::XmlElement& root) { return stats.setState (root); });
}

bool ConfigFileStore::readDroneSequencePresets (MVConfig& config)
{
    return readXml (FileId::dronePresets,
                    [&] (const juce::XmlElement& root) { return config.setDroneSequencePresetsState (root); });
}

std::unique_ptr<juce::XmlElement> ConfigFileStore::readDeviceState()
{
    std::unique_ptr<juce::XmlElement> state;
    readXml (FileId::audioSetup,
             [&] (const juce::XmlElement& root)
             {
                 // The root belongs to readXml and is gone when that returns, hence the copy. The
                 // callback accepts every root, so only a file that does not parse is set aside;
                 // the result of readXml is not needed, as a null state says the same.
                 state = std::make_unique<juce::XmlElement> (root);
                 return true;
             });
    return state;
}

bool ConfigFileStore::readUserTemperaments (KavoAudio::TuningManager& tuning)
{
    const auto file = getFile (FileId::temperaments);
    if (!file.existsAsFile())
        return false;
    // The tuning manager parses this JSON file itself, so readXml cannot be used; the missing-file
    // check and keepAside are repeated here to give the same outcome.
    if (tuning.loadUserTemperaments (file.getFullPathName(), false))
        return true;
    keepAside (file);
    return false;
}

// Tries the main file, then the backup. The backup is also reached when the main file is absent,
// not just when it is damaged. Loading from the backup does not recreate the main file; that waits
// for the next writeMetronomePresets.
bool ConfigFileStore::readMetronomePresets (MVConfig& config)
{
    const auto main = getFile (FileId::metPresets);
    const auto backup = getFile (FileId::metPresetsBackup);

    // Values reset in a file that is then set aside are not worth a second notice.
    auto load = [&config, this] (const juce::File& file)
    {
        const ValueTally tally;
        if (!config.loadMetronomePresets (file.getFullPathName().toStdString()))
            return false;
        noteValuesReset (tally.count(), file);
        return true;
    };

    if (main.existsAsFile())
    {
        if (load (main))
        {
            // Copied only after the load succeeded, so a damaged main file never overwrites a good
            // backup. A failed copy is ignored: the presets are already in memory.
            copyFile (main, backup);
            return true;
        }
        // The replacement tells keepAside what takes the file's place. It is chosen by the
        // backup's existence alone, before the backup has been loaded.
        keepAside (main,
                   backup.existsAsFile() ? SettingsFile::Replacement::backup : SettingsFile::Replacement::defaults);
    }

    if (!backup.existsAsFile())
        return false;
    if (load (backup))
        return true;
    keepAside (backup);
    return false;
}

//==============================================================================
bool ConfigFileStore::writePrefs (const MVXPrefs& prefs) const
{
    return writeNoted (*prefs.getState(), FileId::prefs);
}

bool ConfigFileStore::writeMainConfig (const MVConfig& config) const
{
    return writeNoted (*config.getState(), FileId::mainConfig);
}

bool ConfigFileStore::writeStatsPrefs (const StatsManager& stats) const
{
    return writeNoted (*stats.getState(), FileId::statsPrefs);
}

bool ConfigFileStore::writeDeviceState (const juce::XmlElement& deviceState) const
{
    return writeNoted (deviceState, FileId::audioSetup);
}

bool ConfigFileStore::writeDroneSequencePresets (const MVConfig& config) const
{
    return writeNoted (*config.getDroneSequencePresetsState(), FileId::dronePresets);
}

bool ConfigFileStore::writeUserTemperaments (const KavoAudio::TuningManager& tuning) const
{
    // Borrowed pointers, in list order; the tuning manager keeps ownership and its list must not
    // change until the text has been built.
    std::vector<const KavoAudio::PitchTemperament*> temperaments;
    for (const auto& temperament : tuning.userTemperaments)
        temperaments.push_back (temperament.get());
    // Replacing the old file only after the new one is complete keeps the user's
    // temperaments when the write fails.
    const auto file = getFile (FileId::temperaments);
    return noteWritten (writeText (KavoAudio::TemperamentFile::write (temperaments), file), file);
}

// With only a backup on disk, the first copy is skipped; should the write then fail, that backup
// is moved to the main name and the next start reads it as the main file.
bool ConfigFileStore::writeMetronomePresets (const MVConfig& config) const
{
    const auto main = getFile (FileId::metPresets);
    const auto backup = getFile (FileId::metPresetsBackup);

    if (main.existsAsFile())
        copyFile (main, backup);

    // Calls writeXml and not writeNoted, so that the backup is dealt with before the user is told
    // of a failure.
    if (writeXml (*config.getMetronomePresetsState(), main))
    {
        // The backup is needed only while the main file is being replaced; the next successful
        // readMetronomePresets makes a new one.
        backup.deleteFile();
        return true;
    }

    // The backup goes back over the main file. A failed write never touches the main
    // file, so should that move fail too, the main file still holds the previous
    // presets and the backup is not needed; without a main file it is all there is.
    if (backup.existsAsFile() && !backup.replaceFileIn (main) && main.existsAsFile())
        backup.deleteFile();
    return noteWritten (false, main);
}

// Writes to the folder given, not the store's own. Being static it has no notice list, so a
// failure shows only in the result.
bool ConfigFileStore::writeDefaultPatch (const KavoAudio::PatchConfig& patch, const juce::File& patchFolder)
{
    return writeXml (*patch.getPatchFileState(), patchFolder.getChildFile (getFileName (FileId::defaultPatch)));
}
