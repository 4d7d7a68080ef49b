/*
 * Fetches the release feed, picks a download folder and saves a release file there. Both transfers
 * read from a stream that the passed SafeHttpStream owns, so the stream is used up before that
 * object opens another. A download goes from the stream into a temporary sibling file and takes
 * its final name only after the byte count, the stream state and the flush have been checked. Each
 * way out of it fills in an Outcome, whose message serves as the user's text when it did not
 * succeed.
 */
#include "controller/UpdateTransfers.h"

namespace
{
constexpr const char* feedName = "latest.json";
constexpr const char* octetStreamHeader = "Accept: application/octet-stream\r\n";

/** Deletes the file when it goes out of scope. */
struct DeleteOnExit
{
    juce::File file;
    ~DeleteOnExit()
    {
        // A default File names nothing, so there is nothing to delete.
        if (file != juce::File())
            file.deleteFile();
    }
};

/** The file itself when it does not exist, else the first free name with " (2)",
    " (3)" and so on before its extension. */
juce::File freeName (const juce::File& file)
{
    // The answer holds only at this moment, as another program may take the name right after. That
    // is why download asks again just before it moves the file.
    if (!file.exists())
        return file;
    const auto stem = file.getFileNameWithoutExtension();
    const auto extension = file.getFileExtension();
    // For a taken "kit.zip" the candidates are "kit (2).zip", then "kit (3).zip".
    for (int n = 2;; ++n)
    {
        const auto candidate = file.getSiblingFile (stem + " (" + juce::String (n) + ")" + extension);
        if (!candidate.exists())
            return candidate;
    }
}

/** The folder an XDG user-dirs line names, in its "$HOME/..." form only. */
juce::File xdgDownloadFolder (const juce::File& home)
{
    juce::StringArray lines;
    // A missing file leaves lines empty, so the loop does not run and the result is an empty File.
    home.getChildFile (".config/user-dirs.dirs").readLines (lines);
    for (const auto& raw : lines)
    {
        const auto line = raw.trim();
        if (!line.startsWith ("XDG_DOWNLOAD_DIR="))
            continue;
        const auto value = line.fromFirstOccurrenceOf ("=", false, false).trim();
        // The opening quote and $HOME/ take 7 characters and the closing quote 1, so a length of 9
        // is the shortest that still names a folder.
        if (!value.startsWith ("\"$HOME/") || !value.endsWith ("\"") || value.length() < 9)
            continue;
        // "$HOME/Downloads" in its quotes becomes Downloads.
        const auto relative = value.substring (7, value.length() - 1);
        // Variables and escapes are not expanded here, so a value that holds one is passed over
        // rather than taken literally.
        if (relative.contains ("$") || relative.contains ("\\") || relative.contains ("\""))
            continue;
        return home.getChildFile (relative);
    }
    return {};
}
} // namespace

std::optional<VersionInfo> UpdateTransfers::fetchFeed (const juce::String& releaseAddress, SafeHttpStream& http,
                                                       int maxBytes)
{
    auto response = http.open (juce::URL (releaseAddress + feedName));
    if (response.stream == nullptr)
        return std::nullopt;

    juce::MemoryOutputStream text;
    // One byte past the limit tells an over-long document from one that fits.
    const auto read = text.writeFromInputStream (*response.stream, (juce::int64)maxBytes + 1);
    // A stream that broke off is rejected before parsing, even if the text so far would read as
    // JSON.
    if (read > maxBytes || response.stream->isError())
        return std::nullopt;
    return VersionInfo::fromFeed (text.toUTF8());
}

juce::File UpdateTransfers::findDownloadsFolder (const juce::File& home)
{
    for (const auto& folder :
         { xdgDownloadFolder (home), home.getChildFile ("Downloads"), home.getChildFile ("Desktop") })
        if (folder != juce::File() && folder.isDirectory())
            return folder;
    return {};
}

bool UpdateTransfers::isSafeFileName (const juce::String& name)
{
    // Comparing with the legal form rejects an unsuitable name instead of quietly saving under a
    // different one.
    return name.isNotEmpty() && name != "." && name != ".." && !name.containsAnyOf ("/\\") &&
           juce::File::createLegalFileName (name) == name;
}

UpdateTransfers::Outcome UpdateTransfers::download (const VersionInfo::Asset& asset, const juce::File& folder,
                                                    SafeHttpStream& http, const std::function<bool()>& shouldStop,
                                                    const Progress& progress, juce::int64 ceiling)
{
    Outcome outcome;
    const auto downloadFailed = TRANS ("Failed to download from: ") + asset.url;
    const auto writeFailed = TRANS ("Failed to write download from: ") + asset.url;
    // Neither progress nor shouldStop is tested for being empty, so the caller has to supply both.
    progress (-1.0, TRANS ("Downloading..."));

    // The name decides a path: it must stay one plain name directly in the folder.
    if (!isSafeFileName (asset.name) || !folder.isDirectory())
    {
        outcome.message = writeFailed;
        return outcome;
    }
    auto target = freeName (folder.getChildFile (asset.name));
    // For "app.zip" this is "app_download"; when "app.zip" is taken, target is "app (2).zip" and
    // this becomes "app (2)_download".
    const auto temporary = freeName (folder.getChildFile (target.getFileNameWithoutExtension() + "_download"));
    if (target.getParentDirectory() != folder || temporary.getParentDirectory() != folder)
    {
        outcome.message = writeFailed;
        return outcome;
    }

    auto response = http.open (juce::URL (asset.url), octetStreamHeader);
    if (response.stream == nullptr)
    {
        // A cancel while connecting is a cancel, not a failure of the server.
        outcome.cancelled = shouldStop();
        outcome.message = outcome.cancelled ? TRANS ("Cancelled") : downloadFailed;
        return outcome;
    }
    auto& input = *response.stream;

    // Set up only after freeName found the name unused, and outside the block that holds output,
    // so the file is closed before it is deleted on every return. After a successful move nothing
    // is left under this name.
    const DeleteOnExit cleanup{ temporary };
    bool completed = false;
    {
        juce::FileOutputStream output (temporary, fileBufferSize);
        // juce::FileOutputStream opens an existing file at its end, so the position and length are
        // reset in case something has appeared under that name.
        if (!output.openedOk() || !output.setPosition (0) || output.truncate().failed())
        {
            outcome.message = writeFailed;
            return outcome;
        }

        // A declared size is the exact limit; the ceiling applies only when the size is unknown.
        const auto limit = asset.size > 0 ? asset.size : ceiling;
        juce::HeapBlock<char> block ((size_t)blockSize);
        juce::int64 total = 0;
        for (;;)
        {
            if (shouldStop())
            {
                outcome.cancelled = true;
                break;
            }
            const int count = input.read (block.get(), blockSize);
            if (count <= 0)
            {
                // The end: complete only when the stream ended normally with every
                // byte; a read broken off by a cancel is a cancel.
                outcome.cancelled = shouldStop();
                // A negative count is a read error, and a normal end after 900 of 1000 declared
                // bytes is still a failure.
                completed =
                    !outcome.cancelled && count == 0 && !input.isError() && (asset.size <= 0 || total == asset.size);
                break;
            }
            total += count;
            // Tested before writing, so the block that crosses the limit never reaches the disk.
            // Leaving here keeps completed false, which ends in the download failure below.
            if (total > limit)
                break;
            if (!output.write (block.get(), (size_t)count))
            {
                outcome.message = writeFailed;
                return outcome;
            }
            progress (asset.size > 0 ? (double)total / (double)asset.size : -1.0,
                      TRANS ("Downloading...") + " " + juce::File::descriptionOfSizeInBytes (total));
        }
        if (completed)
        {
            // The stream buffers its output, so a full disk may show only when the last bytes are
            // flushed.
            output.flush();
            if (output.getStatus().failed())
            {
                outcome.message = writeFailed;
                return outcome;
            }
        }
    }

    // By now output has gone out of scope and the file is closed, which the move below relies on.
    if (outcome.cancelled)
    {
        outcome.message = TRANS ("Cancelled");
        return outcome;
    }
    if (!completed)
    {
        outcome.message = downloadFailed;
        return outcome;
    }

    // Whatever arrived is data, never a program.
    temporary.setExecutePermission (false);
    target = freeName (target); // taken meanwhile: the file there stays
    // moveFileTo replaces an existing target, hence the fresh name just before. If "app (2).zip"
    // was taken during the transfer, the file becomes "app (2) (2).zip".
    if (!temporary.moveFileTo (target))
    {
        outcome.message = writeFailed;
        return outcome;
    }
    outcome.success = true;
    outcome.file = target;
    return outcome;
}
