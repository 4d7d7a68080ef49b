#pragma once

#include "controller/LocalDocumentLauncher.h"
#include "controller/SafeHttpStream.h"
#include "controller/UpdateTransfers.h"
#include "controller/VersionInfo.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <mutex>

class DownloadAndInstallThread;

/** Asks the release feed whether a newer version exists and, when the feed offers
    a download for this platform, offers it in a dialog; on consent downloads it
    into the Downloads folder under a progress window and then shows that folder.
    The user installs by hand: nothing downloaded is ever run or opened.

    The feed carries no checksum or signature, so the download is trusted only as
    far as the https connection to the release address goes.

    One instance, made on first use by the message thread and deleted at shut-down.
    The check runs on the thread "VersionChecker"; every window and alert is made on
    the message thread, reached through MessageManager::callAsync with copies. */
class LatestVersionCheckerAndUpdater : public juce::DeletedAtShutdown, private juce::Thread
{
public:
    LatestVersionCheckerAndUpdater();
    ~LatestVersionCheckerAndUpdater() override;

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (LatestVersionCheckerAndUpdater)

    static constexpr const char* runningVersion = "2.0.7";
    /** Downloads are named prefix + tag + "-" + platform + "." + extension. */
    static constexpr const char* assetNamePrefix = "marovintuner-";
    static constexpr const char* platformTag = "linux";

    /** Starts a check at low priority unless one runs; reportAll: tell every
        outcome, not only a newer version. Message thread. */
    void startCheck (bool reportAll);
    bool isCheckRunning() const { return isThreadRunning(); }

    bool reportAllOutcomes = false;
    std::unique_ptr<DownloadAndInstallThread> installerThread;
    std::unique_ptr<juce::DialogWindow> dialogWindow;

    // Settings of the checks to come; tests change them.
    juce::String namePrefix = assetNamePrefix;
    juce::String platform = platformTag;
    SafeHttpStream::UrlPolicy urlPolicy = SafeHttpStream::httpsOnly;
    juce::int64 downloadCeiling = UpdateTransfers::defaultDownloadCeiling;
    std::function<juce::File()> homeFolder;
    /** Asks for a download folder when there is none to take; answers none on cancel. */
    std::function<void (std::function<void (const juce::File&)> chosen)> chooseFolder;
    /** Shows the folder holding a finished download. */
    std::unique_ptr<LocalDocumentLauncher> folderOpener = std::make_unique<LocalDocumentLauncher>();

    // The message-thread steps, public for the windows that call back.

    /** Shows the offer of a newer release. */
    void askUser (const juce::String& tag, const juce::String& notes, const VersionInfo::Asset& asset);
    /** The offer's answer: 1 downloads. */
    void dialogResult (int result, const VersionInfo::Asset& asset);
    /** Starts the download of the asset into the folder. */
    void startDownload (const VersionInfo::Asset& asset, const juce::File& folder);
    /** Tells the user how the download ended. */
    void downloadFinished (const UpdateTransfers::Outcome& outcome);

private:
    void run() override;
    /** On the message thread: the alert of a failed or fruitless check. */
    void reportFailure (int failure);

    juce::String releaseAddress; // taken from the settings when a check starts
    juce::String websiteAddress;
    std::mutex httpLock; // guards activeHttp and shuttingDown
    SafeHttpStream* activeHttp = nullptr;
    bool shuttingDown = false;
    std::unique_ptr<juce::FileChooser> folderChooser;

    JUCE_DECLARE_WEAK_REFERENCEABLE (LatestVersionCheckerAndUpdater)
    JUCE_DECLARE_NON_COPYABLE (LatestVersionCheckerAndUpdater)
};
