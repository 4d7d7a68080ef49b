// Handing exported files to the user: a save dialog and a move, several files packed
// into one archive first; and opening local documents.
#include "controller/ActionBridge.h"
#include "controller/ExportFiles.h"
#include "state/AppState.h"

namespace
{
struct MimeType
{
    const char* extension; // compared exactly, letter case included
    const char* type;
};

constexpr MimeType shareMimeTypes[] = {
    { ".wav", "audio/wav" },
    { ".mvxmetgroup", "application/mvxmetgroup" },
};
constexpr const char* defaultMimeType = "application/octet-stream";

juce::String mimeTypeFor (const juce::File& file)
{
    const auto extension = file.getFileExtension();
    for (const auto& entry : shareMimeTypes)
        if (extension == entry.extension)
            return entry.type;
    return defaultMimeType;
}

/** Asks where to save the exported file and moves it there; cancelling leaves it
    where it is unless it is a temporary file, which is then deleted, as it is when
    it could not be moved. keepExtension: a name typed without extension keeps the
    file's. A recording shared from the recordings folder is copied: it stays in
    the list. */
void offerForSaving (const juce::File& exported, const juce::String& wildcard, bool keepExtension,
                     bool temporary = false)
{
    const auto recordings = AppState::getInstance()->recordingsRootUrl;
    const bool keepSource = recordings.isLocalFile() && exported.isAChildOf (recordings.getLocalFile());
    auto* services = AppState::getInstance()->mainComponentServices;
    if (services == nullptr)
    {
        if (temporary)
            exported.deleteFile();
        return;
    }

    MainComponentServices::FileDialog dialog;
    dialog.title = TRANS ("Please location to save export");
    dialog.initialFile =
        juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (exported.getFileName());
    dialog.wildcard = wildcard;
    dialog.saving = true;
    services->launchFileDialog (dialog,
                                [exported, keepExtension, keepSource, temporary] (const juce::URL& chosen)
                                {
                                    juce::File placed;
                                    if (chosen.isLocalFile())
                                        placed = ExportFiles::moveToChosenPlace (exported, chosen.getLocalFile(),
                                                                                 keepExtension, keepSource);
                                    if (temporary && placed == juce::File())
                                        exported.deleteFile();
                                });
}
} // namespace

//==============================================================================
void ActionBridge::shareFile (const juce::String& path, const juce::String&, bool)
{
    if (juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile())
        offerForSaving (juce::File (path), "*", true);
}

void ActionBridge::shareTemporaryFile (const juce::String& path, const juce::String&)
{
    if (juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile())
        offerForSaving (juce::File (path), "*", true, true);
}

void ActionBridge::shareFiles (const juce::StringArray& paths, const juce::String& name, double*)
{
    if (paths.size() == 1 && juce::File::isAbsolutePath (paths[0]) && juce::File (paths[0]).existsAsFile())
    {
        const juce::File file (paths[0]);
        shareFile (file.getFullPathName(), mimeTypeFor (file));
        return;
    }
    if (threadPool != nullptr && juce::File::isAbsolutePath (AppState::getInstance()->exportFolderPath))
        threadPool->addJob (new ShareFilesJob (*this, paths, name), true);
}

void ActionBridge::launchURLInAlert (const juce::String& urlText, const juce::String&)
{
    // A file URL, or a plain absolute path; other links are not opened.
    juce::File document;
    if (juce::File::isAbsolutePath (urlText))
        document = juce::File (urlText);
    else if (const juce::URL url (urlText); url.isLocalFile())
        document = url.getLocalFile();

    if (document != juce::File() && document.exists())
        documentLauncher.open (document);
}

//==============================================================================
ActionBridge::ShareFilesJob::ShareFilesJob (ActionBridge& ownerToNotify, const juce::StringArray& pathsToPack,
                                            const juce::String& exportName)
    : juce::ThreadPoolJob ("ShareFilesJob")
    , owner (&ownerToNotify)
    , paths (pathsToPack)
    , archive (ExportFiles::getArchiveFile (juce::File (AppState::getInstance()->exportFolderPath), exportName))
{
}

juce::ThreadPoolJob::JobStatus ActionBridge::ShareFilesJob::runJob()
{
    // Nothing is offered when there was nothing to pack or the archive could not be
    // written whole.
    const auto entries = ExportFiles::collectEntries (paths);
    if (shouldExit() || !ExportFiles::writeArchive (entries, archive))
        return jobHasFinished;

    // The controller may be gone by the time the message thread gets to this.
    juce::MessageManager::callAsync (
        [controller = owner, packed = archive]
        {
            if (controller != nullptr)
                offerForSaving (packed, "*.zip", false);
        });
    return jobHasFinished;
}
