// Documents from the command line and from a later launch: which arguments name
// local files, and that they reach the importer in order once the window exists.
#include "app/DocumentArguments.h"

#include "app/ShellTestSupport.h"
#include "app/SingleInstanceChannel.h"
#include "state/DataFolders.h"
#include "support/gui/KitTestHelpers.h"

namespace
{
using namespace shelltest;

// Feeds one table of arguments through localFileOf one by one, then the same arguments as a whole
// list through existingFiles, so both must agree on which count. The last part checks how
// withAbsolutePaths treats names relative to a launch folder.
TEST (DocumentArguments, OnlyExistingLocalFilesCountWhateverTheyAreCalled)
{
    mvtest::TempFolder temp;
    const auto plain = temp / "Warm-up.mvxemp";
    // Quotes, a shell substitution, backticks, a percent sign and a plus in one name show that the
    // path is taken literally, neither unquoted nor expanded.
    const auto odd = temp / "my \"best\" 'set' $(id) `x` 100%+.mvxmetgroup";
    const auto unicode = temp / juce::String::fromUTF8 ("Übung ♩.mvxex");
    // The files must exist because existence decides the result. The content "x" is no real
    // document, so nothing here depends on what a file holds.
    for (const auto& file : { plain, odd, unicode })
        ASSERT_TRUE (file.replaceWithText ("x"));
    const auto missing = temp / "missing.mvxemp";
    const auto folder = temp.get().getFullPathName();

    // In the file URLs, escapes are decoded once: "%25+" stands for "%+", and the plus stays a
    // plus. A cut-off escape ("%2") or an encoded null ("%00") makes the argument unusable. The
    // scheme may be in capitals, a fragment is dropped, and the host must be empty or localhost.
    const struct
    {
        juce::String argument;
        juce::String file; // empty: not used
    } cases[] = {
        { plain.getFullPathName(), plain.getFullPathName() },
        { odd.getFullPathName(), odd.getFullPathName() },
        { missing.getFullPathName(), {} },
        { folder, {} }, // a folder is not a document
        { juce::URL (plain).toString (false), plain.getFullPathName() },
        { "file://" + folder + "/my%20%22best%22%20'set'%20$(id)%20%60x%60%20100%25+.mvxmetgroup",
          odd.getFullPathName() },
        { "file://localhost" + folder + "/%C3%9Cbung%20%E2%99%A9.mvxex", unicode.getFullPathName() },
        { "file:" + plain.getFullPathName(), plain.getFullPathName() },
        { "FILE://" + plain.getFullPathName() + "#page", plain.getFullPathName() },
        { "file://otherhost" + plain.getFullPathName(), {} },
        { "file://" + folder + "/Warm-up%2", {} },
        { "file://" + folder + "/Warm%00-up.mvxemp", {} },
        { "https://marovin.example" + plain.getFullPathName(), {} },
        { "http://localhost/Warm-up.mvxemp", {} },
        { "mailto:support@marovin.example", {} },
        { "Warm-up.mvxemp", {} }, // relative: made absolute by the launch that got it
        { "~/Warm-up.mvxemp", {} },
        { "", {} },
    };
    juce::StringArray arguments, expected;
    for (const auto& c : cases)
    {
        const auto file = DocumentArguments::localFileOf (c.argument);
        // No result and a result that is not an existing file count alike, so the missing file and
        // the folder pass whichever way localFileOf reports them.
        const bool used = file && file->existsAsFile();
        EXPECT_EQ (used ? file->getFullPathName() : juce::String(), c.file) << c.argument;
        arguments.add (c.argument);
        // Seven of the eighteen rows name a file, and the plain one does so four times. The
        // expected list keeps these repeats, so existingFiles must neither sort nor merge.
        if (c.file.isNotEmpty())
            expected.add (c.file);
    }
    juce::StringArray found;
    for (const auto& file : DocumentArguments::existingFiles (arguments))
        found.add (file.getFullPathName());
    EXPECT_EQ (found, expected);

    // A launch from a shell: its relative names are its own folder's.
    const auto absolute = DocumentArguments::withAbsolutePaths (
        { "Warm-up.mvxemp", "~x", plain.getFullPathName(), "https://marovin.example/a", "" }, temp.get());
    // Only the two relative names change: "~x" becomes a file of that name in the folder, not a
    // home directory. The absolute path, the web address and the empty string pass through, each
    // in its place.
    const juce::String made[] = { plain.getFullPathName(), folder + "/~x", plain.getFullPathName(),
                                  "https://marovin.example/a", "" };
    EXPECT_EQ (absolute, juce::StringArray (made, (int)std::size (made)));
}

TEST_F (ApplicationTest, StartUpImportsTheDocumentsOfItsCommandLineInOrder)
{
    mvtest::TempFolder temp;
    const auto first = temp / "first.mvxemp";
    const auto second = temp / "second name.mvxex";
    ASSERT_TRUE (first.replaceWithText ("{}"));
    ASSERT_TRUE (second.replaceWithText ("<x/>"));

    // The second file is given first, so the order checked below can only come from the command
    // line. The web address and the file that was never made drop out, which leaves two of four
    // arguments.
    start ({ second.getFullPathName(), "https://marovin.example/x.mvxemp", (temp / "gone.mvxemp").getFullPathName(),
             juce::URL (first).toString (false) });
    auto& bridge = *AppState::getInstance()->actionBridge;
    ASSERT_EQ (bridge.pendingImportUrls.size(), 2);
    EXPECT_EQ (bridge.pendingImportUrls[0].getLocalFile(), second);
    EXPECT_EQ (bridge.pendingImportUrls[1].getLocalFile(), first);
}

TEST_F (ApplicationTest, ALaterLaunchsDocumentsAreImportedAndTheWindowComesForward)
{
    mvtest::TempFolder temp;
    const auto document = temp / "shared.mvxemp";
    ASSERT_TRUE (document.replaceWithText ("{}"));

    // Nothing is used before the main window exists.
    {
        // This object never goes through start-up, so both calls must cope without a main window.
        // The block destroys it before start() is called.
        VavaderAvazoApplication early;
        early.anotherInstanceStarted (juce::StringArray (document.getFullPathName()));
        early.urlOpened (juce::URL (document));
    }

    start();
    auto& bridge = *AppState::getInstance()->actionBridge;
    auto& window = *app->getMainWindow();
    // Minimised first, so that the check after the launch shows the window was really brought
    // back.
    window.setMinimised (true);
    // The relative name is dropped because this side cannot know the other launch's folder; only
    // the absolute path is imported. The count of one also shows that nothing from the early calls
    // was kept.
    juce::StringArray later ("relative.mvxemp");
    later.add (document.getFullPathName());
    app->anotherInstanceStarted (later);
    ASSERT_EQ (bridge.pendingImportUrls.size(), 1);
    EXPECT_EQ (bridge.pendingImportUrls[0].getLocalFile(), document);
    EXPECT_FALSE (window.isMinimised());

    // The system's forms: one document as the whole command line, and a URL.
    app->anotherInstanceStarted ("\"" + document.getFullPathName() + "\"");
    app->urlOpened (juce::URL (document));
    app->urlOpened (juce::URL ("https://marovin.example/shared.mvxemp"));
    // One from the first launch, one from the quoted command line and one from the file URL; the
    // web address adds nothing.
    EXPECT_EQ (bridge.pendingImportUrls.size(), 3);
}

TEST_F (ApplicationTest, ALaunchThatCannotHoldTheDataFolderHandsOverOrSaysWhyAndWritesNothing)
{
    using Claim = SingleInstanceChannel::Claim;
    const auto data = DataFolders::getDataFolder();
    const auto privateFolder = data.getChildFile (SingleInstanceChannel::folderName);
    const struct
    {
        const char* name;
        bool lockFolderIsAFile;     // the lock cannot be made
        std::optional<Claim> claim; // the seam's answer; empty: the real lock
        bool runningInstanceListens;
        juce::String alert; // empty: handed over without one
    } cases[] = {
        { "the lock cannot be made", true, std::nullopt, false,
          "MV Tuner cannot make sure that it is the only instance using its data folder, because this folder could "
          "not be made:\n" +
              privateFolder.getFullPathName() },
        { "the running instance does not answer", false, Claim::taken, false,
          "MV Tuner is already running for this data folder, but it did not answer." },
        { "the running instance answers", false, Claim::taken, true, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case starts from an empty data folder, so whatever is found in it at the end was
        // written by this launch.
        data.deleteRecursively();
        ASSERT_TRUE (data.createDirectory());
        // A plain file under the lock folder's name keeps that folder from being created, which
        // makes the real claim fail.
        if (c.lockFolderIsAFile)
            ASSERT_TRUE (privateFolder.replaceWithText ("not a folder"));
        // Declared before the channel whose callback refers to it, so it is destroyed after that
        // channel.
        juce::Array<juce::StringArray> received;
        std::unique_ptr<SingleInstanceChannel> running;
        if (c.runningInstanceListens)
        {
            running = std::make_unique<SingleInstanceChannel> (data);
            ASSERT_EQ (running->claimDataFolder(), Claim::first);
            ASSERT_TRUE (running->startListening ([&] (const juce::StringArray& a) { received.add (a); }));
        }

        answerAlerts (0);
        start ({ "/tmp/a.mvxemp" },
               [&] (VavaderAvazoApplication& launch)
               {
                   // Keeps the case in which nobody answers short.
                   launch.handOverTimeoutMs = 300;
                   if (c.claim)
                       launch.claimDataFolder = [&c] (SingleInstanceChannel&) { return *c.claim; };
               });
        EXPECT_EQ (app->getMainWindow(), nullptr);
        EXPECT_EQ (AppState::getInstance()->actionBridge, nullptr);
        // The one recorded step is the stop, so the launch ended before any other step the fixture
        // records.
        EXPECT_EQ (steps, juce::StringArray ("stop"));
        if (c.alert.isEmpty())
        {
            EXPECT_TRUE (boxes.empty());
            EXPECT_EQ (app->getApplicationReturnValue(), 0);
            // The arguments arrive through the message loop, so it has to run until the listener
            // has them.
            ASSERT_TRUE (kittest::runMessageLoopUntil ([&] { return received.size() == 1; }));
            EXPECT_EQ (received[0], juce::StringArray ("/tmp/a.mvxemp"));
        }
        else
        {
            ASSERT_EQ (boxes.size(), 1u);
            EXPECT_EQ (boxes[0].icon, juce::MessageBoxIconType::WarningIcon);
            EXPECT_EQ (boxes[0].title, "MV Tuner");
            EXPECT_EQ (boxes[0].message, c.alert + "\n\nThis launch quits without writing anything, so that no "
                                                   "settings of a running instance are overwritten.");
            // A launch that had to give up returns 1, while one that handed its documents over
            // returns 0.
            EXPECT_EQ (app->getApplicationReturnValue(), 1);
        }

        // Nothing but the lock's own folder (or what stands in its place).
        running = nullptr;
        juce::StringArray written;
        // The search is not recursive: it lists the data folder's direct children, and the lock
        // folder's own content is not looked at.
        for (const auto& file : data.findChildFiles (juce::File::findFilesAndDirectories, false))
            if (file != privateFolder)
                written.add (file.getFileName());
        EXPECT_EQ (written, juce::StringArray());
        steps.clear();
        boxes.clear();
        // The application goes before the shared state, and both go before the next case starts
        // afresh.
        app = nullptr;
        AppState::deleteInstance();
    }
}
} // namespace
