#pragma once

#include "controller/SafeHttpStream.h"
#include "controller/VersionInfo.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

class LatestVersionCheckerAndUpdater;

/** Downloads one release file into a folder under a modal progress window with
    a Cancel button, then hands the outcome to the checker on the message thread. */
class DownloadAndInstallThread : private juce::ThreadWithProgressWindow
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

    juce::WeakReference<LatestVersionCheckerAndUpdater> checker; // made on the message thread
    const SafeHttpStream::UrlPolicy policy;                      // copied from the checker
    const juce::int64 ceiling;
    JUCE_DECLARE_NON_COPYABLE (DownloadAndInstallThread)
};
