/*
 * Runs one download on a background thread behind a progress window and posts its outcome to the
 * checker. The transfer and the stop signal share one HTTP object, so a stop request ends a
 * waiting read and lets run return.
 */
#include "app/DownloadAndInstallThread.h"

#include "app/LatestVersionCheckerAndUpdater.h"
#include "controller/UpdateTransfers.h"

namespace
{
// How long the progress window waits for the thread after Cancel.
constexpr int cancelWaitMs = 10000;
} // namespace

DownloadAndInstallThread::DownloadAndInstallThread (LatestVersionCheckerAndUpdater& owner,
                                                    const VersionInfo::Asset& assetToFetch, const juce::File& folder)
    : juce::ThreadWithProgressWindow (TRANS ("Downloading New Version"), true, true, cancelWaitMs, TRANS ("Cancel"))
    , asset (assetToFetch)
    , targetFolder (folder)
    , checker (&owner)
    , ceiling (owner.downloadCeiling)
    , http (owner.urlPolicy)
{
    addListener (this);
}

DownloadAndInstallThread::~DownloadAndInstallThread()
{
    // Stopped while the listener is still registered, so that exitSignalSent can cut the
    // connection.
    stopThread (cancelWaitMs);
    removeListener (this);
}

void DownloadAndInstallThread::exitSignalSent()
{
    http.cancel();
}

void DownloadAndInstallThread::launch()
{
    launchThread (juce::Thread::Priority::low);
}

void DownloadAndInstallThread::run()
{
    const auto outcome = UpdateTransfers::download (
        asset, targetFolder, http, [this] { return threadShouldExit(); },
        [this] (double progress, const juce::String& status)
        {
            setProgress (progress);
            setStatusMessage (status);
        },
        ceiling);

    // The lambda takes copies and not this, because the window object may be gone before the
    // message loop gets to it.
    juce::MessageManager::callAsync (
        [owner = checker, outcome]
        {
            if (owner != nullptr)
                owner->downloadFinished (outcome);
        });
}
