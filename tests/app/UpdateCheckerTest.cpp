// The update checker against a release feed served on 127.0.0.1: the outcomes it
// reports, one check at a time, shut-down during a slow answer, and the offer,
// download and folder shown from the preferences' "Check for Update Now...".
#include "app/DownloadAndInstallThread.h"
#include "app/LatestVersionCheckerAndUpdater.h"
#include "app/PreferencesMainView.h"
#include "app/ShellTestSupport.h"
#include "app/UpdateDialog.h"
#include "support/FakeMainComponentServices.h"
#include "support/LoopbackHttpServer.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"
#include "widgets/MVXLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
using Checker = LatestVersionCheckerAndUpdater;

// The tests replace PKG with an address on their own server, whose port is known only at run time.
// The size 3000 equals the length of the package served below. In this raw literal the \n reaches
// the JSON parser as an escape and becomes a line break there.
constexpr const char* newerFeed = R"({"tag_name": "2.0.8", "body": "Fixes the metronome.\nFaster tuner.",
    "assets": [{"name": "marovintuner-2.0.8-mac.dmg", "url": "MAC", "size": 10},
               {"name": "marovintuner-2.0.8-linux.tar.gz", "url": "PKG", "size": 3000}]})";

// Surrounds the one shared checker with a local server, a temporary home folder and recorders for
// message boxes and opened folders, so a check runs its real path without a user or an outside
// network.
class UpdateCheckerTest : public shelltest::ShellTest
{
protected:
    UpdateCheckerTest()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        // Answers at once with 0, so code that waits for a box to be closed carries on, and keeps
        // the request for the expectations.
        AlertBoxes::answerer = [this] (const AlertBoxes::Request& box, std::function<void (int)> answer)
        {
            boxes.push_back (box);
            answer (0);
        };
        config().release_address = server.url ("/rel/");
        config().website_address = "https://marovin.example/";
        // The address is captured as a string of its own. Plain HTTP passes for this server alone;
        // other addresses still need HTTPS.
        checker().urlPolicy = [origin = server.url ("/")] (const juce::URL& url)
        { return SafeHttpStream::httpsOnly (url) || url.toString (false).startsWith (origin); };
        checker().homeFolder = [this] { return home.get(); };
        checker().folderOpener = std::make_unique<LocalDocumentLauncher> (
            [this] (const juce::StringArray& args)
            {
                // Returning true reports a successful launch, though no process is started.
                opened.push_back (args);
                return true;
            });
    }
    ~UpdateCheckerTest() override
    {
        // The checker goes first, while the members its callbacks reach through this still exist.
        // It is a singleton, so leaving it would also carry those callbacks into the next test.
        Checker::deleteInstance();
        // JUCE keeps a plain pointer to the default, which must be cleared before the member is
        // destroyed.
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    static Checker& checker() { return *Checker::getInstance(); }

    /** Runs the message loop until the check has ended and its result arrived. */
    void finishCheck()
    {
        ASSERT_TRUE (kittest::runMessageLoopUntil ([] { return !checker().isCheckRunning(); }, 5000));
        // Gives a result still on its way to the message thread time to arrive; without it, an
        // empty list of boxes would prove little.
        kittest::runMessageLoop (50);
    }

    juce::StringArray boxTitles() const
    {
        juce::StringArray titles;
        for (const auto& b : boxes)
            titles.add (b.title);
        return titles;
    }

    MVXLookAndFeel lookAndFeel;
    mvtest::LoopbackHttpServer server;
    mvtest::TempFolder home;
    std::vector<AlertBoxes::Request> boxes;
    // One element for each launch: the program first, then its arguments.
    std::vector<juce::StringArray> opened;
};

TEST_F (UpdateCheckerTest, OutcomesAreToldOnlyWhenAskedFor)
{
    // From top to bottom: no connection, a feed without an assets list, a version that is not
    // newer, and a newer version whose assets hold no package for Linux. An absent list counts as
    // a communication error, while an empty one with 2.0.7 does not.
    const struct
    {
        const char* feed; // null: no server answers at all
        const char* reported;
    } cases[] = {
        { nullptr, "Update Server Communication Error" },
        { "{\"tag_name\": \"2.0.8\"}", "Update Server Communication Error" },
        { R"({"tag_name": "2.0.7", "assets": []})", "No New Version Available" },
        { R"({"tag_name": "2.0.8", "assets": [{"name": "marovintuner-2.0.8-mac.dmg"}]})",
          "Failed to find any new downloads" },
    };
    for (const auto& c : cases)
    {
        if (c.feed != nullptr)
        {
            server.respond ("/rel/latest.json", c.feed);
            // Set again for each feed, because the case without a server points the address
            // elsewhere.
            config().release_address = server.url ("/rel/");
        }
        else
            config().release_address = "http://127.0.0.1:1/";
        // The fixture's policy would refuse port 1 before any connection was tried, so this one
        // admits every port of the loopback address.
        checker().urlPolicy = [] (const juce::URL& url)
        { return url.toString (false).startsWith ("http://127.0.0.1:"); };

        for (const bool report : { false, true })
        {
            // Cleared for each run, so the count of one belongs to this check alone.
            boxes.clear();
            checker().startCheck (report);
            finishCheck();
            if (report)
            {
                ASSERT_EQ (boxes.size(), 1u) << c.reported;
                EXPECT_EQ (boxes[0].title, c.reported);
            }
            else
                EXPECT_TRUE (boxes.empty()) << c.reported;
        }
    }
    // The list still holds the box of the last case's reporting run.
    EXPECT_EQ (boxes[0].message, "Please try again in a few minutes.");
    EXPECT_EQ (checker().dialogWindow, nullptr);
}

TEST_F (UpdateCheckerTest, TheShippedPolicyRefusesPlainHttpWithoutConnecting)
{
    server.respond ("/rel/latest.json", newerFeed);
    checker().urlPolicy = SafeHttpStream::httpsOnly;
    checker().startCheck (true);
    finishCheck();
    EXPECT_EQ (boxTitles(), juce::StringArray ({ "Update Server Communication Error" }));
    EXPECT_TRUE (boxes[0].message.endsWith ("latest version of Marovin from https://marovin.example/"));
    // An empty list shows that the refusal came before any request was sent, not after a failed
    // answer.
    EXPECT_TRUE (server.requestedPaths().isEmpty());
}

TEST_F (UpdateCheckerTest, OneCheckAtATimeAndShutDownBreaksOffASlowAnswer)
{
    mvtest::LoopbackHttpServer::Response slow;
    // Long enough for the second startCheck to find the first still running. It is then dropped
    // rather than queued: one request and one box.
    slow.delayBeforeMs = 300;
    slow.body.append ("{}", 2);
    server.respond ("/rel/latest.json", slow);
    checker().startCheck (true);
    checker().startCheck (true);
    finishCheck();
    EXPECT_EQ (server.requestedPaths().size(), 1);
    EXPECT_EQ (boxes.size(), 1u);

    // Far beyond the limit of one second below, so a shut-down that waited for the answer would
    // fail.
    slow.delayBeforeMs = 20000;
    server.respond ("/rel/latest.json", slow);
    checker().startCheck (false);
    // The second request must have reached the server first; otherwise the deletion might meet a
    // thread that is not yet waiting for an answer.
    ASSERT_TRUE (kittest::runMessageLoopUntil ([this] { return server.requestedPaths().size() == 2; }));
    const auto started = juce::Time::getMillisecondCounterHiRes();
    Checker::deleteInstance();
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, 1000.0);
    // The server is still inside its 20-second delay at this point.
    server.abortSending();
}

TEST_F (UpdateCheckerTest, CheckNowOffersDownloadsIntoDownloadsAndShowsTheFolder)
{
    ASSERT_TRUE (startController());
    mvtest::FakeMainComponentServices services;
    // With this folder in the home folder, the download has a target and no folder has to be
    // chosen.
    ASSERT_TRUE ((home / "Downloads").createDirectory());
    juce::MemoryBlock package;
    for (int i = 0; i < 3000; ++i)
        package.append ("x", 1);
    mvtest::LoopbackHttpServer::Response file;
    file.body = package;
    server.respond ("/pkg", file);
    server.respond ("/rel/latest.json", juce::String (newerFeed).replace ("PKG", server.url ("/pkg")));

    PreferencesMainView prefs; // with the real actions
    prefs.configurationRowViewSelected (prefs.getRowById (PreferencesMainView::checkUpdateNowRow));
    // A check asked for by hand reports every outcome, unlike the one at start-up.
    EXPECT_TRUE (checker().reportAllOutcomes);
    ASSERT_TRUE (kittest::runMessageLoopUntil ([] { return checker().dialogWindow != nullptr; }, 5000));

    auto& window = *checker().dialogWindow;
    EXPECT_EQ (window.getName(), "Download Marovin Tuner version 2.0.8?");
    EXPECT_FALSE (window.isResizable());
    auto* dialog = dynamic_cast<UpdateDialog*> (window.getContentComponent());
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getWidth(), 500);
    EXPECT_EQ (dialog->getHeight(), 360);
    EXPECT_EQ (dialog->titleLabel.getText(), "Marovin Tuner version 2.0.8");
    EXPECT_EQ (dialog->releaseNotes.getText(), "Fixes the metronome.\nFaster tuner.");
    EXPECT_TRUE (dialog->releaseNotes.isReadOnly());
    widgettest::writeScreen (*dialog, 500, 360, "update-dialog");

    // The switch writes the setting at every click.
    EXPECT_TRUE (dialog->checkForUpdatesButton.getToggleState());
    kittest::clickToggle (dialog->checkForUpdatesButton);
    EXPECT_FALSE (config().check_new_version);

    // The click is delivered through the message loop, so its effects have to be waited for.
    dialog->downloadButton.triggerClick();
    ASSERT_TRUE (kittest::runMessageLoopUntil ([this] { return !opened.empty(); }, 5000));
    EXPECT_EQ (checker().dialogWindow, nullptr);
    EXPECT_EQ (boxTitles(), juce::StringArray ({ "Update Downloaded" }));
    const auto downloaded = home / "Downloads/marovintuner-2.0.8-linux.tar.gz";
    juce::MemoryBlock got;
    ASSERT_TRUE (downloaded.loadFileAsData (got));
    EXPECT_EQ (got, package);
    ASSERT_EQ (opened.size(), 1u);
    // The command gets the folder, not the downloaded file, so the package is shown and not
    // opened.
    EXPECT_EQ (opened[0], juce::StringArray ("xdg-open", (home / "Downloads").getFullPathName()));
    // After a success the thread object is gone; after a failure, as the next test shows, it is
    // kept.
    EXPECT_EQ (checker().installerThread, nullptr);
}

TEST_F (UpdateCheckerTest, FailedDownloadsAreReportedAndACancelledFolderChoiceDoesNothing)
{
    // No answer is registered for /gone, so the feed is good and only the download fails.
    server.respond ("/rel/latest.json", juce::String (newerFeed).replace ("PKG", server.url ("/gone")));
    int chooserCalls = 0;
    checker().chooseFolder = [&] (std::function<void (const juce::File&)> chosen)
    {
        ++chooserCalls;
        // An empty file is what a cancelled choice hands back.
        chosen ({});
    };

    // No Downloads or Desktop folder: the chooser asks; cancelling it ends everything.
    checker().startCheck (false);
    ASSERT_TRUE (kittest::runMessageLoopUntil ([] { return checker().dialogWindow != nullptr; }, 5000));
    // Ending the dialog with 1 counts as accepting the offer, without a click on its button.
    checker().dialogWindow->exitModalState (1);
    // Nothing is expected to happen, so there is no condition to wait for and a fixed time has to
    // do.
    kittest::runMessageLoop (100);
    EXPECT_EQ (chooserCalls, 1);
    EXPECT_EQ (checker().installerThread, nullptr);
    EXPECT_TRUE (boxes.empty());

    // A download that fails says so; the thread object stays for the next one.
    ASSERT_TRUE ((home / "Desktop").createDirectory());
    checker().startCheck (false);
    ASSERT_TRUE (kittest::runMessageLoopUntil ([] { return checker().dialogWindow != nullptr; }, 5000));
    checker().dialogWindow->exitModalState (1);
    ASSERT_TRUE (kittest::runMessageLoopUntil ([this] { return !boxes.empty(); }, 5000));
    // Reported although the check itself was started silently: that flag covers the outcomes of
    // the check, not a download the user accepted.
    EXPECT_EQ (boxes[0].title, "Installation Failed");
    EXPECT_EQ (boxes[0].message, "Failed to download from: " + server.url ("/gone"));
    EXPECT_NE (checker().installerThread, nullptr);
    EXPECT_TRUE (opened.empty());
    // A failed download must leave no empty or partial file behind.
    EXPECT_TRUE ((home / "Desktop").findChildFiles (juce::File::findFiles, false).isEmpty());
}

TEST_F (UpdateCheckerTest, TheControllersStartUpTimerStartsASilentCheckOnlyWhenSwitchedOn)
{
    auto& controller = makeController();
    int starts = 0;
    // Counts the starts in place of a real check. The callback is called directly, so no timer has
    // to run out.
    controller.updateCheckStarter = [&] { ++starts; };
    config().check_new_version = false;
    controller.timerCallback (ActionBridge::updateCheckTimerId);
    EXPECT_EQ (starts, 0);
    // The same controller now starts a check, which shows that the setting is read at each
    // callback and not once at construction.
    config().check_new_version = true;
    controller.timerCallback (ActionBridge::updateCheckTimerId);
    EXPECT_EQ (starts, 1);
}
} // namespace
