#pragma once

#include "controller/SafeHttpStream.h"
#include "controller/VersionInfo.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

class LatestVersionCheckerAndUpdater;

/** Downloads one release file into a folder under a modal progress window with
    a Cancel button, then hands the outcome to the checker on the message thread.
    Cancel breaks off a read that waits on the network at once, so the window does
    not sit out its wait for the thread. */
class DownloadAndInstallThread : private juce::ThreadWithProgressWindow, private juce::Thread::Listener
{
public:
    DownloadAndInstallThread (LatestVersionCheckerAndUpdater& owner, const VersionInfo::Asset& asset,
                              const juce::File& targetFolder);
    ~DownloadAndInstallThread() override;

    /** Shows the progress window and starts the download at low priority. */
    void launch();

    using juce::ThreadWithProgressWindow::getAlertWindow;
    using juce::ThreadWithProgressWindow::isThreadRunning;

    const VersionInfo::Asset asset;
    const juce::File targetFolder;
    juce::File targetFile; // the finished download
    /** Runs on the message thread after a successful download. */
    std::function<void()> onFinished;

private:
    void run() override;
    /** Whoever asks the thread to stop (Cancel, the destructor) also cuts the
        connection. */
    void exitSignalSent() override;

    juce::WeakReference<LatestVersionCheckerAndUpdater> checker; // made on the message thread
    const juce::int64 ceiling;
    SafeHttpStream http; // with the checker's policy
    JUCE_DECLARE_NON_COPYABLE (DownloadAndInstallThread)
};
