/*
 * Checks a release feed for a newer version, offers it to the user and downloads the chosen
 * package. startCheck copies its settings and starts run, which fetches the feed in the background
 * and posts at most one outcome to the message thread: a failure code or the offer. From there the
 * steps follow as callbacks, from the dialog's answer to the folder, the download thread and the
 * final message. Callbacks hold the checker by weak reference, so one that arrives late does
 * nothing. The HTTP pointer and the shut-down flag are shared between threads and guarded by
 * httpLock.
 */
#include "app/LatestVersionCheckerAndUpdater.h"

#include "app/DownloadAndInstallThread.h"
#include "app/UpdateDialog.h"
#include "state/AppState.h"
#include "widgets/AlertBoxes.h"

JUCE_IMPLEMENT_SINGLETON (LatestVersionCheckerAndUpdater)

namespace
{
constexpr int stopWaitMs = 1000;
constexpr juce::uint32 dialogWindowColour = 0xffd3d3d3;

enum Failure
{
    noAnswer = 0,  // no stream, not JSON, no tag, no asset list
    upToDate = 1,  // the release is not newer
    noDownload = 2 // newer, but nothing for this platform
};

bool anyWindowIsAlwaysOnTop()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c != nullptr && c->isVisible() && c->isAlwaysOnTop())
            return true;
    return false;
}

/** The offer's window: not resizable, Escape and the close box answer -1. */
class UpdateDialogWindow : public juce::DialogWindow
{
public:
    explicit UpdateDialogWindow (const juce::String& name)
        : juce::DialogWindow (name, juce::Colour (dialogWindowColour), true, true)
    {
    }
    // Ending the modal state delivers -1 to the callback set in askUser; only the answer 1 leads
    // to a download.
    void closeButtonPressed() override { exitModalState (-1); }
};
} // namespace

LatestVersionCheckerAndUpdater::LatestVersionCheckerAndUpdater()
    : juce::Thread ("VersionChecker")
    , homeFolder ([] { return juce::File::getSpecialLocation (juce::File::userHomeDirectory); })
{
    // folderChooser is a member because launchAsync returns at once and the chooser must live
    // until the user answers. A cancelled chooser hands on an empty File.
    chooseFolder = [this] (std::function<void (const juce::File&)> chosen)
    {
        const auto start = homeFolder().getChildFile ("Downloads");
        folderChooser = std::make_unique<juce::FileChooser> (
            TRANS ("Please select the location into which you would like to download the new version"), start);
        folderChooser->launchAsync (juce::FileBrowserComponent::openMode |
                                        juce::FileBrowserComponent::canSelectDirectories,
                                    [chosen] (const juce::FileChooser& chooser) { chosen (chooser.getResult()); });
    };
}

LatestVersionCheckerAndUpdater::~LatestVersionCheckerAndUpdater()
{
    {
        // A check waiting on the network is broken off, so the wait below ends.
        const std::lock_guard<std::mutex> sl (httpLock);
        // Flag and pointer are handled under one lock, so either run sees the flag and never
        // connects, or its stream is already registered and is cancelled here.
        shuttingDown = true;
        if (activeHttp != nullptr)
            activeHttp->cancel();
    }
    stopThread (stopWaitMs);
    dialogWindow = nullptr;
    installerThread = nullptr;
    clearSingletonInstance();
}

void LatestVersionCheckerAndUpdater::startCheck (bool reportAll)
{
    // A check in progress is left alone, and this call's reportAll is dropped.
    if (isThreadRunning())
        return;
    // Copied before the thread starts, so that run reads the copies and not the application state.
    const auto& config = AppState::getInstance()->config;
    releaseAddress = config.release_address;
    websiteAddress = config.website_address;
    reportAllOutcomes = reportAll;
    startThread (juce::Thread::Priority::low);
}

void LatestVersionCheckerAndUpdater::run()
{
    SafeHttpStream http (urlPolicy);
    {
        const std::lock_guard<std::mutex> sl (httpLock);
        if (shuttingDown)
            return;
        activeHttp = &http;
    }
    const auto info = UpdateTransfers::fetchFeed (releaseAddress, http);
    {
        // http lives on run's stack, so the pointer must be withdrawn before run ends; otherwise
        // the checker's destructor could cancel a dead stream.
        const std::lock_guard<std::mutex> sl (httpLock);
        activeHttp = nullptr;
    }
    if (threadShouldExit())
        return;

    const juce::WeakReference<LatestVersionCheckerAndUpdater> self (this);
    const auto report = [self] (int failure)
    {
        juce::MessageManager::callAsync (
            [self, failure]
            {
                if (self != nullptr)
                    self->reportFailure (failure);
            });
    };

    if (!info)
        return report (noAnswer);
    // The version is judged before the packages, so a release that is not newer counts as up to
    // date even if it holds nothing for this platform.
    if (!VersionInfo::isNewer (runningVersion, info->tagName))
        return report (upToDate);
    const auto* asset = info->findAsset (namePrefix, platform);
    if (asset == nullptr)
        return report (noDownload);

    // asset points into info, which ends with run, so the lambda takes copies.
    juce::MessageManager::callAsync (
        [self, tag = info->tagName, notes = info->body, chosen = *asset]
        {
            if (self != nullptr)
                self->askUser (tag, notes, chosen);
        });
}

void LatestVersionCheckerAndUpdater::reportFailure (int failure)
{
    // A quiet check keeps its failures to itself; a newer version is still offered, since askUser
    // does not look at this flag.
    if (!reportAllOutcomes)
        return;
    switch (failure)
    {
    case noAnswer:
        AlertBoxes::showMessage (juce::MessageBoxIconType::WarningIcon, TRANS ("Update Server Communication Error"),
                                 TRANS ("Failed to communicate with the Marovin update server.") + "\n" +
                                     TRANS ("Please try again in a few minutes.") + "\n\n" +
                                     TRANS ("If this problem persists you can download the latest version of "
                                            "Marovin from ") +
                                     websiteAddress,
                                 TRANS ("OK"), nullptr);
        break;
    case upToDate:
        AlertBoxes::showMessage (juce::MessageBoxIconType::InfoIcon, TRANS ("No New Version Available"),
                                 TRANS ("Your Marovin version is up to date."), TRANS ("OK"), nullptr);
        break;
    default:
        AlertBoxes::showMessage (juce::MessageBoxIconType::WarningIcon, TRANS ("Failed to find any new downloads"),
                                 TRANS ("Please try again in a few minutes."), TRANS ("OK"), nullptr);
        break;
    }
}

void LatestVersionCheckerAndUpdater::askUser (const juce::String& tag, const juce::String& notes,
                                              const VersionInfo::Asset& asset)
{
    auto window = std::make_unique<UpdateDialogWindow> ("Download Marovin Tuner version " + tag + "?");
    window->setUsingNativeTitleBar (true);
    window->setResizable (false, false);
    window->setContentOwned (new UpdateDialog (tag, notes), true);
    window->centreWithSize (UpdateDialog::width, UpdateDialog::height);
    // On top only while other windows are, so the offer does not hide behind them.
    window->setAlwaysOnTop (anyWindowIsAlwaysOnTop());
    window->setVisible (true);

    const juce::WeakReference<LatestVersionCheckerAndUpdater> self (this);
    // Returns at once; the answer comes later through the callback, which therefore holds its own
    // copy of asset. The last argument, false, keeps JUCE from deleting the window on dismissal,
    // since dialogWindow owns it.
    window->enterModalState (true,
                             juce::ModalCallbackFunction::create (
                                 [self, asset] (int result)
                                 {
                                     if (self != nullptr)
                                         self->dialogResult (result, asset);
                                 }),
                             false);
    dialogWindow = std::move (window); // an earlier one goes
}

void LatestVersionCheckerAndUpdater::dialogResult (int result, const VersionInfo::Asset& asset)
{
    if (result == 1)
    {
        const auto folder = UpdateTransfers::findDownloadsFolder (homeFolder());
        // An empty File means that no downloads folder was found, and the user is asked for one
        // instead.
        if (folder != juce::File())
            startDownload (asset, folder);
        else if (chooseFolder != nullptr)
        {
            const juce::WeakReference<LatestVersionCheckerAndUpdater> self (this);
            chooseFolder (
                [self, asset] (const juce::File& chosen)
                {
                    // A cancelled chooser downloads nothing and says nothing.
                    if (self != nullptr && chosen.isDirectory())
                        self->startDownload (asset, chosen);
                });
        }
    }
    // The window goes after any answer; a chooser or download started above carries on without it.
    dialogWindow = nullptr;
}

void LatestVersionCheckerAndUpdater::startDownload (const VersionInfo::Asset& asset, const juce::File& folder)
{
    // Destroying the earlier object first stops its thread, so the two downloads do not overlap;
    // assignment alone would build the new one while the old one still ran. The stop can hold up
    // the caller for as long as the thread's ten-second wait.
    installerThread = nullptr; // an earlier one goes first
    installerThread = std::make_unique<DownloadAndInstallThread> (*this, asset, folder);
    installerThread->launch();
}

void LatestVersionCheckerAndUpdater::downloadFinished (const UpdateTransfers::Outcome& outcome)
{
    if (!outcome.success)
    {
        // The thread object stays until the next download or shut-down.
        AlertBoxes::showMessage (juce::MessageBoxIconType::WarningIcon, TRANS ("Installation Failed"), outcome.message,
                                 TRANS ("OK"), nullptr);
        return;
    }

    const juce::WeakReference<LatestVersionCheckerAndUpdater> self (this);
    const auto folder = outcome.file.getParentDirectory();
    AlertBoxes::showMessage (juce::MessageBoxIconType::InfoIcon, TRANS ("Update Downloaded"),
                             TRANS ("You can now quit and install the new version from the downloaded package."),
                             TRANS ("OK"), nullptr,
                             [self, folder]
                             {
                                 // Only the folder is shown; the package itself is never opened.
                                 if (self != nullptr && self->folderOpener != nullptr)
                                     self->folderOpener->openFolder (folder);
                             });
    if (installerThread != nullptr)
    {
        // Set before onFinished runs, so that the callback can read the path.
        installerThread->targetFile = outcome.file;
        if (installerThread->onFinished != nullptr)
            installerThread->onFinished();
    }
    // Released last, because the callback above belongs to this object. Its destructor waits for
    // run, which has nothing left to do after posting this call.
    installerThread = nullptr;
}
