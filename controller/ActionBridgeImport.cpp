// Importing the files users hand to the program: from the import dialog, from the
// system and from files dropped on the main window.
#include "controller/ActionBridge.h"
#include "controller/ImportFileKinds.h"
#include "controller/SafeZipExtractor.h"
#include "engine/AudioFileDecoder.h"
#include "model/DroneSequencePresetGroup.h"
#include "model/MetronomePresetGroup.h"
#include "model/OutsideFile.h"
#include "model/OutsideText.h"
#include "model/RecordLimits.h"
#include "model/RecordXml.h"
#include "model/ValueTally.h"
#include "model/WholeFileWriter.h"
#include "state/AppState.h"
#include "state/StatsManager.h"

#include <algorithm>
#include <optional>

namespace
{
using namespace ImportFileKinds;

constexpr int popTipMs = 2000;
constexpr int popTipWidth = 100;

// A new practice session is noted this long after a database import, once the store's
// worker has opened the new database.
constexpr int sessionAfterDatabaseImportMs = 400;

// Extensions, compared in lower case.
constexpr const char* exerciseExtension = ".mvxex";
constexpr const char* exerciseGroupExtension = ".mvxexgroup";
constexpr const char* temperamentsExtension = ".mvxemp";
constexpr const char* drillChartExtension = ".csv";
// A drill chart is a few hundred short lines; this is far beyond any of them.
constexpr juce::int64 maxDrillChartBytes = 4 * 1024 * 1024;
constexpr const char* databaseExtension = ".db";
// The program's own exchange files: one that cannot be read is reported rather than
// passed over like a file of an unknown kind.
constexpr const char* exchangeExtensions[] = { ".mvxmetgroup", ".mvxexgroup", ".mvxex", ".zip" };

// Files beside a SQLite database that belong to it; left beside a replaced database
// they would be applied to the new one.
constexpr const char* databaseCompanionSuffixes[] = { "-wal", "-shm", "-journal" };

void showPopTip (const juce::String& translatedText)
{
    if (auto* services = AppState::getInstance()->mainComponentServices)
        services->showPopTip (translatedText, popTipMs, nullptr, popTipWidth);
}

/** The recordings folder, when the recordings URL is a local folder that exists or
    can be made. */
std::optional<juce::File> getRecordingsFolder()
{
    const auto& url = AppState::getInstance()->recordingsRootUrl;
    if (!url.isLocalFile())
        return std::nullopt;
    const auto folder = url.getLocalFile();
    if (!folder.createDirectory())
        return std::nullopt;
    return folder;
}

/** The text cut to at most maxBytes bytes of UTF-8, at a character boundary. */
juce::String cutToBytes (const juce::String& text, int maxBytes)
{
    if (maxBytes <= 0)
        return {};
    const auto* utf8 = text.toRawUTF8();
    auto length = (int)text.getNumBytesAsUTF8();
    if (length <= maxBytes)
        return text;
    length = maxBytes;
    // Step back over continuation bytes (10xxxxxx) to the start of a character.
    while (length > 0 && ((unsigned char)utf8[length] & 0xc0) == 0x80)
        --length;
    return juce::String::fromUTF8 (utf8, length);
}

/** A file in the folder, not there yet, for a copy of `original`: its name, with a
    number "(2)", "(3)", ... before the extension when it is taken, shortened so that
    the whole name stays within what the writer can write (the extension and the
    number are kept, the rest is cut). Empty when no free name is found. */
juce::File newCopyIn (const juce::File& folder, const juce::File& original)
{
    const auto stem = original.getFileNameWithoutExtension();
    const auto extension = original.getFileExtension();
    constexpr int maxTries = 10000;
    for (int number = 1; number <= maxTries; ++number)
    {
        const auto tag = number == 1 ? juce::String() : "(" + juce::String (number) + ")";
        const auto room = WholeFileWriter::longestNameBytes - (int)(tag + extension).getNumBytesAsUTF8();
        const auto name = cutToBytes (stem, room).trimEnd() + tag + extension;
        if (name.isEmpty() || name == extension)
            return {};
        const auto candidate = folder.getChildFile (name);
        if (!candidate.exists())
            return candidate;
    }
    return {};
}

void appendMetronomeGroup (MVConfig& config, const MetronomePresetGroup& group)
{
    *config.insertMetronomeGroup ((int)config.metronomeGroups.size()) = group;
}

/** Appends a collection under a name no other collection has. */
void appendExerciseGroup (MVConfig& config, DroneSequencePresetGroup group)
{
    group.name = config.getUniqueDroneSeqGroupName (group.name);
    *config.insertDroneSeqGroup ((int)config.droneSeqGroups.size()) = std::move (group);
}

void appendImportedExercise (MVConfig& config, const DroneSequencePreset& exercise)
{
    config.getImportedDroneSeqGroup()->insertPreset (-1, exercise);
}

/** A fresh folder for unpacking an archive, deleted with what it holds when the
    object goes. */
class ScratchFolder
{
public:
    ScratchFolder()
        : folder (juce::File::createTempFile ({}))
    {
        made = folder.createDirectory();
    }
    ~ScratchFolder() { folder.deleteRecursively(); }

    bool isValid() const noexcept { return made; }
    const juce::File& get() const noexcept { return folder; }

    /** The files directly inside with an extension from the list, sorted by name. */
    template <size_t count>
    juce::Array<juce::File> filesWith (const char* const (&extensions)[count]) const
    {
        juce::Array<juce::File> found;
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false))
            if (isOneOf (extensionOf (file.getFileName()), extensions))
                found.add (file);
        found.sort();
        return found;
    }

private:
    juce::File folder;
    bool made = false;
};

/** Unpacks the entries with the given extensions into the scratch folder; false when
    the folder could not be made or an entry could not be written. */
template <size_t count>
bool unpackInto (const ScratchFolder& scratch, juce::ZipFile& archive, const char* const (&extensions)[count])
{
    return scratch.isValid() && !SafeZipExtractor::extract (archive, scratch.get(), entriesWith (extensions)).failed;
}

bool importArchiveMetronomeGroups (juce::ZipFile& archive, MVConfig& config)
{
    const ScratchFolder scratch;
    if (!unpackInto (scratch, archive, metronomeGroupExtensions))
        return false;
    int added = 0;
    for (const auto& file : scratch.filesWith (metronomeGroupExtensions))
    {
        MetronomePresetGroup group;
        if (group.load (file.getFullPathName()))
        {
            appendMetronomeGroup (config, group);
            ++added;
        }
    }
    return added > 0;
}

bool importArchiveExercises (juce::ZipFile& archive, MVConfig& config)
{
    const ScratchFolder scratch;
    if (!unpackInto (scratch, archive, exerciseExtensions))
        return false;
    int added = 0;
    for (const auto& file : scratch.filesWith (exerciseExtensions))
    {
        DroneSequencePreset exercise;
        if (extensionOf (file.getFileName()) == exerciseExtension && exercise.load (file.getFullPathName()))
        {
            appendImportedExercise (config, exercise);
            ++added;
        }
    }
    for (const auto& file : scratch.filesWith (exerciseExtensions))
    {
        DroneSequencePresetGroup group;
        if (extensionOf (file.getFileName()) == exerciseGroupExtension && group.load (file.getFullPathName()))
        {
            appendExerciseGroup (config, std::move (group));
            ++added;
        }
    }
    return added > 0;
}

/** The audio entries go into a new folder of the recordings folder, named after the
    archive, or by the day for an archive the program exported (whose name says
    nothing about its recordings). */
bool importArchiveAudio (juce::ZipFile& archive, const juce::File& archiveFile)
{
    const auto recordings = getRecordingsFolder();
    if (!recordings)
        return false;

    const auto useArchiveName =
        archiveFile.getFileExtension().isNotEmpty() && !archiveFile.getFileName().contains ("MVXExported");
    const auto name = useArchiveName ? archiveFile.getFileNameWithoutExtension()
                                     : juce::Time::getCurrentTime().formatted ("Imported_%Y-%m-%d");
    const auto target = recordings->getNonexistentChildFile (name, {}, true);
    if (!target.createDirectory())
        return false;

    const auto outcome = SafeZipExtractor::extract (archive, target, entriesWith (audioExtensions));
    if (outcome.failed || outcome.extracted == 0)
    {
        target.deleteRecursively();
        return false;
    }
    return true;
}
bool importRecordFile (const juce::String& path)
{
    auto& state = *AppState::getInstance();

    if (MetronomePresetGroup group; group.load (path))
    {
        // Metronome groups keep their names, even one that another group has.
        appendMetronomeGroup (state.config, group);
        state.presetGroupsBroadcaster.sendChangeMessage();
        showPopTip (TRANS ("Imported metronome group!"));
        return true;
    }
    if (DroneSequencePresetGroup group; group.load (path))
    {
        appendExerciseGroup (state.config, std::move (group));
        showPopTip (TRANS ("Imported exercise group!"));
        return true;
    }
    if (DroneSequencePreset exercise; exercise.load (path))
    {
        appendImportedExercise (state.config, exercise);
        showPopTip (TRANS ("Imported exercise!"));
        return true;
    }
    showPopTip (TRANS ("Failed to import file!"));
    return false;
}

bool importArchive (juce::ZipFile& archive, const juce::File& archiveFile)
{
    auto& state = *AppState::getInstance();

    bool hasMetronomeGroups = false, hasExercises = false, hasAudio = false;
    for (int index = 0; index < archive.getNumEntries(); ++index)
    {
        const auto extension = extensionOf (archive.getEntry (index)->filename.replaceCharacter ('\\', '/'));
        hasMetronomeGroups = hasMetronomeGroups || isOneOf (extension, metronomeGroupExtensions);
        hasExercises = hasExercises || isOneOf (extension, exerciseExtensions);
        hasAudio = hasAudio || isOneOf (extension, audioExtensions);
    }

    if (!hasMetronomeGroups && !hasExercises && !hasAudio)
    {
        showPopTip (TRANS ("Failed to import file!"));
        return false;
    }

    // Each kind found replaces the outcome and the name of the kinds before it, so the
    // last kind present decides what the user is told; what the earlier kinds added
    // stays.
    juce::String label;
    bool imported = false;
    if (hasMetronomeGroups)
    {
        label = TRANS ("Metronome Presets");
        imported = importArchiveMetronomeGroups (archive, state.config);
        if (imported)
            state.presetGroupsBroadcaster.sendChangeMessage();
    }
    if (hasExercises)
    {
        label = TRANS ("Exercise Presets");
        imported = importArchiveExercises (archive, state.config);
        if (imported)
            state.presetGroupsBroadcaster.sendChangeMessage();
    }
    if (hasAudio)
    {
        label = TRANS ("Audio");
        imported = importArchiveAudio (archive, archiveFile);
        if (imported)
            state.recordingsBroadcaster.sendChangeMessage();
    }

    showPopTip ((imported ? TRANS ("Imported ") : TRANS ("Failed to import ")) + label);
    return imported;
}

/** Puts the chosen file in the place of the statistics database, once a verified
    backup of the current one exists, and reopens the database. */
void restoreStatisticsDatabase (const juce::File& chosen, const ConfigFileStore* configFiles,
                                ActionBridge::DelayedCall& sessionStart)
{
    auto* stats = AppState::getInstance()->statsManager;
    if (stats == nullptr || configFiles == nullptr)
    {
        showPopTip (TRANS ("Failed to import file!"));
        return;
    }

    const auto database = configFiles->getFile (ConfigFileStore::FileId::statsDatabase);
    auto backup =
        database.getSiblingFile (juce::Time::getCurrentTime().formatted ("stats_backup_%Y-%m-%d_%H.%M.%S.db"));
    // Two imports within one second must not share a backup.
    if (backup.exists())
        backup = backup.getNonexistentSibling (true);

    // Everything in the write-ahead log goes into the database file before it is
    // copied, so the backup holds every record.
    stats->checkpointDatabase();
    stats->closeDatabase();

    // The current database is replaced only once a verified copy of it exists. The
    // new one takes its place whole or not at all, so after a failed copy the current
    // file is still there; should it not be, the backup goes back.
    const auto hadDatabase = database.existsAsFile();
    bool backedUp = !hadDatabase;
    if (hadDatabase)
    {
        backedUp = ConfigFileStore::copyFile (database, backup) && backup.hasIdenticalContentTo (database);
        if (!backedUp)
            backup.deleteFile();
    }

    bool replaced = false;
    if (backedUp)
    {
        replaced = ConfigFileStore::copyFile (chosen, database);
        if (replaced)
        {
            for (const auto* suffix : databaseCompanionSuffixes)
                database.getSiblingFile (database.getFileName() + suffix).deleteFile();
        }
        else if (hadDatabase && !database.hasIdenticalContentTo (backup))
        {
            ConfigFileStore::copyFile (backup, database);
        }
    }

    stats->initDatabase (database.getFullPathName());
    sessionStart.start (sessionAfterDatabaseImportMs);
    showPopTip (replaced ? TRANS ("Imported statistic database!") : TRANS ("Failed to import file!"));
}
} // namespace

//==============================================================================
void ActionBridge::browseForFileToImport (const juce::String& wildcard)
{
    auto* services = AppState::getInstance()->mainComponentServices;
    if (services == nullptr)
        return;

    MainComponentServices::FileDialog dialog;
    dialog.title = TRANS ("Choose a file to import");
    dialog.wildcard = wildcard;
    services->launchFileDialog (dialog,
                                [self = juce::WeakReference<ActionBridge> (this)] (const juce::URL& chosen)
                                {
                                    if (self == nullptr || chosen.isEmpty())
                                        return;
                                    self->handleImportedURL (chosen);
                                    AppState::getInstance()->recordingsBroadcaster.sendChangeMessage();
                                });
}

void ActionBridge::browseForStatisticsDatabase()
{
    auto* services = AppState::getInstance()->mainComponentServices;
    if (services == nullptr)
        return;

    MainComponentServices::FileDialog dialog;
    dialog.title = TRANS ("Choose a file to import");
    dialog.wildcard = juce::String ("*") + databaseExtension;
    services->launchFileDialog (dialog,
                                [self = juce::WeakReference<ActionBridge> (this)] (const juce::URL& chosen)
                                {
                                    if (self == nullptr || !chosen.isLocalFile())
                                        return;
                                    self->databaseImportArmedFor = chosen.getLocalFile();
                                    self->handleImportedURL (chosen);
                                });
}

void ActionBridge::handleImportedURL (const juce::URL& url, bool)
{
    // A copy made first and then moved in: copy-assigning a URL copies its empty post
    // data from a null pointer.
    pendingImportUrls.add (juce::URL (url));
    importUrlRequest = true;
    triggerAsyncUpdate();
}

bool ActionBridge::doImportFile (const juce::String& path, bool)
{
    if (!juce::File::isAbsolutePath (path))
        return false;
    const juce::File file (path);
    auto& state = *AppState::getInstance();

    // Every file handed over (command line, later launch, drop, file dialog) comes
    // through here, and nothing below opens one before this: opening a named pipe
    // would hold the message thread until a writer comes. A missing file or a
    // folder fails to open at once and goes on to the failure its kind reports.
    if (OutsideFile::kindOf (file) == OutsideFile::Kind::special)
    {
        showPopTip (TRANS ("Not an ordinary file!"));
        return false;
    }

    {
        juce::ZipFile archive (file);
        if (archive.getNumEntries() > 0)
            return importArchive (archive, file);
    }

    const auto extension = extensionOf (file.getFileName());

    if (isOneOf (extension, audioExtensions))
    {
        // The name alone says nothing: a file the player cannot decode would sit in
        // the recordings as a take that never plays.
        if (!KavoAudio::AudioFileDecoder::canDecode (file))
        {
            showPopTip (TRANS ("Not imported: this is not an audio file the program can play."));
            return false;
        }
        const auto recordings = getRecordingsFolder();
        const auto target = recordings ? newCopyIn (*recordings, file) : juce::File();
        const auto imported = target != juce::File() && ConfigFileStore::copyFile (file, target);
        showPopTip (imported ? TRANS ("Imported audio file!") : TRANS ("Failed to import file!"));
        if (imported)
            state.recordingsBroadcaster.sendChangeMessage();
        return imported;
    }

    if (extension == temperamentsExtension)
    {
        const auto loaded = state.tuningManager != nullptr && state.tuningManager->loadUserTemperaments (path, true);
        showPopTip (loaded ? TRANS ("Imported temperaments!") : TRANS ("Failed to load temperaments!"));
        return false;
    }

    if (extension == drillChartExtension && drillChartConverter != nullptr)
    {
        // Only a chart that gives presets is a success: an empty, unreadable or
        // foreign file adds nothing and says so.
        MetronomePresetGroup converted;
        int rowsLeftOut = 0;
        const ValueTally tally;
        if (const auto text = OutsideText::readTextFile (path, maxDrillChartBytes))
            rowsLeftOut = drillChartConverter (*text, converted);
        if (converted.getNumPresets() == 0)
        {
            showPopTip (TRANS ("Failed to import file!"));
            return false;
        }
        if (configFiles != nullptr)
            configFiles->noteValuesReset (tally.count(), file);
        converted.name = state.config.getUniqueMetronomeGroupName (file.getFileNameWithoutExtension());
        appendMetronomeGroup (state.config, converted);
        state.presetGroupsBroadcaster.sendChangeMessage();
        if (rowsLeftOut > 0)
            showPopTip (TRANS ("Imported %1 presets from CSV! The other %2 rows were left out: a group holds at "
                               "most %3.")
                            .replace ("%1", juce::String (converted.getNumPresets()))
                            .replace ("%2", juce::String (rowsLeftOut))
                            .replace ("%3", juce::String (RecordLimits::maxPresetsPerGroup)));
        else
            showPopTip (TRANS ("Imported preset group from CSV!"));
        return true;
    }

    if (extension == databaseExtension)
    {
        if (databaseImportArmedFor != juce::File() && file == databaseImportArmedFor)
        {
            databaseImportArmedFor = juce::File();
            restoreStatisticsDatabase (file, configFiles.get(), sessionStart);
        }
        return false;
    }

    if (RecordXml::parseFile (path) != nullptr)
    {
        const ValueTally tally;
        const auto imported = importRecordFile (path);
        if (imported && configFiles != nullptr)
            configFiles->noteValuesReset (tally.count(), file);
        return imported;
    }

    if (isOneOf (extension, exchangeExtensions))
        showPopTip (TRANS ("Failed to import file!"));
    return false;
}
