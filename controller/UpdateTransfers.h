#pragma once

#include "controller/SafeHttpStream.h"
#include "controller/VersionInfo.h"

#include <functional>
#include <juce_core/juce_core.h>
#include <optional>

/** The network half of the update checker, free of any window: fetching the
    release feed, the folder a download goes to, and the download itself. What is
    downloaded is only ever written to a file without execute permission; nothing
    here opens or runs it. Any thread. */
struct UpdateTransfers
{
    /** The feed document is small; anything longer is refused unread. */
    static constexpr int maxFeedBytes = 1 << 20;
    /** The most a download of unknown size may bring. */
    static constexpr juce::int64 defaultDownloadCeiling = (juce::int64)4 << 30;
    static constexpr int blockSize = 8192;
    static constexpr int fileBufferSize = 16384;

    /** Fetches releaseAddress + "latest.json" and reads it; nothing when no stream
        opens, the status is not 200, the document is longer than maxBytes or is not
        a valid feed. */
    static std::optional<VersionInfo> fetchFeed (const juce::String& releaseAddress, SafeHttpStream& http,
                                                 int maxBytes = maxFeedBytes);

    /** Where a download goes without asking: the XDG download folder named in
        "~/.config/user-dirs.dirs" (only the plain "$HOME/..." form), else
        "~/Downloads", else "~/Desktop", each only when it is a folder; none
        otherwise (the user is then asked). */
    static juce::File findDownloadsFolder (const juce::File& home);

    /** One plain file name: not empty, no "/" or "\\", not "." or "..", and left as
        it is by juce::File::createLegalFileName. */
    static bool isSafeFileName (const juce::String& name);

    struct Outcome
    {
        bool success = false;
        bool cancelled = false;
        juce::String message; // for a failure: the text the user is shown
        juce::File file;      // the finished download
    };

    /** Progress 0 to 1, or -1 while the size is unknown, and a status line. */
    using Progress = std::function<void (double progress, const juce::String& status)>;

    /** Downloads the asset into the folder under its own name (" (2)" and so on
        when that exists), through a temporary sibling that is deleted whatever
        happens, so only a complete download remains. Complete means the stream
        ended normally and, with a declared size above 0, exactly that many bytes
        came; more bytes than the size (or than the ceiling when there is none) fail
        at once. shouldStop is asked between blocks. */
    static Outcome download (const VersionInfo::Asset& asset, const juce::File& folder, SafeHttpStream& http,
                             const std::function<bool()>& shouldStop, const Progress& progress,
                             juce::int64 ceiling = defaultDownloadCeiling);
};
