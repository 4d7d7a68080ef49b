// The update checker's network half: version comparison, feed reading, the
// download folder, and downloads against a server on 127.0.0.1.
#include "controller/UpdateTransfers.h"

#include "controller/ControllerTestSupport.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestEnvironment.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace
{
TEST (VersionInfoTest, NewerVersions)
{
    const struct
    {
        const char* tag;
        bool newer;
    } cases[] = {
        { "2.0.7", false },
        { "2.0.8", true },
        { "2.1.0", true },
        { "3.0", true },
        { "2.0.6", false },
        { "1.9.9", false },
        { "2.0", false },
        { "2.0b1", true },
        { "2.0B", false },
        { "v2.0.8", false },
        { "2.0.7.1", false },
        { "2.0.7b2", false },
        { "2.0.8rc", true },
        { "2.x.9", true },
        { "", false },
        { "2", false },
        { "3", true },
        { "2.0.", false },
        { "..", false },
        { "99999999999999999999999.0", true },
        { "2.0.99999999999999999999999", true },
        { "2.1b", true },
        { "2.0b", true },
        { "2.00", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (VersionInfo::isNewer ("2.0.7", c.tag), c.newer) << c.tag;
    // A running beta is left by a release of the same minor number.
    EXPECT_TRUE (VersionInfo::isNewer ("2.0b1", "2.0b2"));
    // The digits are the same and the letter differs in case alone: a capital "B" does not count
    // as newer than the running lower-case beta.
    EXPECT_FALSE (VersionInfo::isNewer ("2.0b1", "2.0B1"));
}

TEST (VersionInfoTest, FeedsAreReadStrictly)
{
    // A valid feed is one JSON object with nothing after it, a non-empty string as "tag_name" and
    // an array as "assets". Inside the array, entries that are not objects are skipped without
    // failing the feed: of 1, "a", null, [] and {} the empty object alone is counted. Wrong types
    // inside an entry do not drop it, as the last row shows.
    const struct
    {
        const char* json;
        bool valid;
        int assets;
    } cases[] = {
        { "not json", false, 0 },
        { "[]", false, 0 },
        { R"({"tag_name": "", "assets": []})", false, 0 },
        { R"({"assets": []})", false, 0 },
        { R"({"tag_name": 208, "assets": []})", false, 0 },
        { R"({"tag_name": "2.0.8", "assets": {}})", false, 0 },
        { R"({"tag_name": "2.0.8"})", false, 0 },
        { R"({"tag_name": "2.0.8", "assets": []} trailing)", false, 0 },
        { R"({"tag_name": "2.0.8", "assets": []})", true, 0 },
        { R"({"tag_name": "2.0.8", "assets": [1, "a", null, [], {}]})", true, 1 },
        { R"({"tag_name": "2.0.8", "assets": [{"name": "a"}, {"url": 5, "size": "12"}]})", true, 2 },
    };
    for (const auto& c : cases)
    {
        const auto info = VersionInfo::fromFeed (c.json);
        // Fatal, so the first feed with the wrong validity ends the test.
        ASSERT_EQ (info.has_value(), c.valid) << c.json;
        if (info)
            EXPECT_EQ ((int)info->assets.size(), c.assets) << c.json;
    }

    const auto info = VersionInfo::fromFeed (R"({"tag_name": "2.0.8", "body": "Notes", "assets": [
        {"name": "Marovintuner-2.0.8-linux.tar", "url": "https://a/0", "size": 1},
        {"url": "https://a/1"},
        {"name": "marovintuner-2.0.8-linux.deb", "url": "https://a/2", "size": 5000000000},
        {"name": "marovintuner-2.0.8-linux.tgz", "url": "https://a/3", "size": -4},
        {"name": "marovintuner-2.0.8-mac.dmg", "url": "https://a/4", "size": 2.5}]})");
    ASSERT_TRUE (info.has_value());
    EXPECT_EQ (info->body, "Notes");
    EXPECT_EQ (info->assets[1].name, "");
    // An absent size becomes 0, which a download treats as unknown. The negative and the
    // fractional size below end up the same way.
    EXPECT_EQ (info->assets[1].size, 0);
    // Above 4294967295, the largest unsigned 32-bit value, so the size must be held in 64 bits.
    EXPECT_EQ (info->assets[2].size, 5000000000);
    EXPECT_EQ (info->assets[3].size, 0);
    EXPECT_EQ (info->assets[4].size, 0);
    // The first match in feed order; a capital first letter does not match.
    ASSERT_NE (info->findAsset ("marovintuner-", "linux"), nullptr);
    // Entry 0 fails on its capital letter and entry 1 has no name, so entry 2 is the first match;
    // the .tgz in entry 3 would match too but comes later.
    EXPECT_EQ (info->findAsset ("marovintuner-", "linux")->url, "https://a/2");
    ASSERT_NE (info->findAsset ("marovintuner-", "mac"), nullptr);
    EXPECT_EQ (info->findAsset ("marovintuner-", "mac")->url, "https://a/4");
    EXPECT_EQ (info->findAsset ("marovintuner-", "win"), nullptr);

    // Both names fit the prefix and the platform, so the order in the feed decides and not the
    // file type.
    const auto mac = VersionInfo::fromFeed (R"({"tag_name": "2.0.8", "assets": [
        {"name": "marovintuner-2.0.8-mac.dmg", "url": "first"}, {"name": "marovintuner-2.0.8-mac.zip", "url": "second"}]})");
    EXPECT_EQ (mac->findAsset ("marovintuner-", "mac")->url, "first");
}

TEST (UpdateTransfersTest, TheDownloadFolder)
{
    mvtest::TempFolder home;
    // With neither folder present the result is an empty File, not the home folder itself.
    EXPECT_EQ (UpdateTransfers::findDownloadsFolder (home.get()), juce::File());
    ASSERT_TRUE ((home / "Desktop").createDirectory());
    EXPECT_EQ (UpdateTransfers::findDownloadsFolder (home.get()), home / "Desktop");
    ASSERT_TRUE ((home / "Downloads").createDirectory());
    // Desktop still exists at this point, so this shows that Downloads is preferred to it.
    EXPECT_EQ (UpdateTransfers::findDownloadsFolder (home.get()), home / "Downloads");

    // Made before any configuration names it, so the later change of result can come only from the
    // text of user-dirs.dirs.
    ASSERT_TRUE ((home / "Heruntergeladen").createDirectory());
    ASSERT_TRUE ((home / ".config").createDirectory());
    const auto dirs = home / ".config/user-dirs.dirs";
    // Only the "$HOME/..." form is taken.
    ASSERT_TRUE (dirs.replaceWithText ("XDG_DOWNLOAD_DIR=\"/tmp\"\nXDG_DOWNLOAD_DIR=\"$HOME/$(x)\"\n"));
    // Neither the absolute path nor the one with "$(x)" is accepted, and the search falls back to
    // Downloads as if the file said nothing.
    EXPECT_EQ (UpdateTransfers::findDownloadsFolder (home.get()), home / "Downloads");
    ASSERT_TRUE (dirs.replaceWithText ("# comment\nXDG_DOWNLOAD_DIR=\"$HOME/Heruntergeladen\"\n"));
    EXPECT_EQ (UpdateTransfers::findDownloadsFolder (home.get()), home / "Heruntergeladen");
}

/** The server, a download folder and a client whose policy also admits the
    server's one loopback address. */
class DownloadTest : public ::testing::Test
{
protected:
    // The origin is copied into the returned function, which therefore does not depend on the
    // fixture. It ends in a slash, so the port must match in full: an origin on port 4000 does not
    // admit 40001. Https addresses stay admitted as under the normal policy.
    SafeHttpStream::UrlPolicy loopbackToo()
    {
        const auto origin = server.url ("/");
        return [origin] (const juce::URL& url)
        { return SafeHttpStream::httpsOnly (url) || url.toString (false).startsWith (origin); };
    }

    // Runs one download on a fresh stream and returns its outcome. By default the ceiling is
    // 1048576 bytes and nothing cancels. Progress reports are added to the shared list, so a test
    // that checks a second download on its own must clear the list first.
    UpdateTransfers::Outcome fetch (
        const VersionInfo::Asset& asset, juce::int64 ceiling = 1 << 20,
        std::function<bool()> stop = [] { return false; })
    {
        SafeHttpStream http (loopbackToo());
        return UpdateTransfers::download (
            asset, folder.get(), http, stop,
            [this] (double p, const juce::String& s) {
                progress.push_back ({ p, s });
            },
            ceiling);
    }

    // The size is what the feed claims and is independent of what the server sends, so a test can
    // set the two against each other; 0 means unknown.
    VersionInfo::Asset asset (const juce::String& path, juce::int64 size, const juce::String& name = "pkg.tar.gz")
    {
        return { name, server.url (path), size };
    }

    static juce::MemoryBlock bytes (size_t n)
    {
        juce::MemoryBlock block (n);
        // The values start 3, 10, 17. As 7 is odd, the pattern passes through all 256 byte values
        // before it repeats, so a lost or shifted piece shows up unless its length is a multiple
        // of 256.
        for (size_t i = 0; i < n; ++i)
            static_cast<char*> (block.getData())[i] = (char)(i * 7 + 3);
        return block;
    }

    // The declared length is handed to the server apart from the body, so a response can announce
    // 5000 bytes and hold 1000.
    void serveBytes (const juce::String& path, size_t n, juce::int64 declared = -1, int chunkDelayMs = 0)
    {
        mvtest::LoopbackHttpServer::Response r;
        r.body = bytes (n);
        r.declaredLength = declared;
        r.delayPerChunkMs = chunkDelayMs;
        server.respond (path, r);
    }

    /** Everything in the folder: a failed or cancelled download leaves nothing. */
    juce::StringArray folderContents() const
    {
        juce::StringArray names;
        for (const auto& f : folder.get().findChildFiles (juce::File::findFilesAndDirectories, false))
            names.add (f.getFileName());
        // Sorted because the order of a directory listing is not fixed; without it the comparison
        // with a literal list could fail at random.
        names.sort (false);
        return names;
    }

    mvtest::LoopbackHttpServer server;
    mvtest::TempFolder folder;
    std::vector<std::pair<double, juce::String>> progress;
};

TEST_F (DownloadTest, AGoodDownloadLandsWholeUnderAFreeNameAndIsNeverExecutable)
{
    serveBytes ("/pkg", 20000);
    auto outcome = fetch (asset ("/pkg", 20000));
    ASSERT_TRUE (outcome.success) << outcome.message;
    EXPECT_EQ (outcome.file, folder / "pkg.tar.gz");
    juce::MemoryBlock got;
    ASSERT_TRUE (outcome.file.loadFileAsData (got));
    EXPECT_EQ (got, bytes (20000));
    // The mask keeps the three execute bits, and none of them may be set.
    EXPECT_EQ (std::filesystem::status (outcome.file.getFullPathName().toStdString()).permissions() &
                   (std::filesystem::perms::owner_exec | std::filesystem::perms::group_exec |
                    std::filesystem::perms::others_exec),
               std::filesystem::perms::none);
    EXPECT_TRUE (server.lastRequestHeaders().containsIgnoreCase ("Accept: application/octet-stream"));
    // The first report carries -1, the indeterminate bar, even though the size is known here.
    EXPECT_EQ (progress.front().first, -1.0);
    EXPECT_EQ (progress.front().second, "Downloading...");
    EXPECT_EQ (progress.back().first, 1.0);
    // 20000 / 1024 is 19.53, shown with one decimal.
    EXPECT_EQ (progress.back().second, "Downloading... 19.5 KB");

    // An existing name is kept; the new file gets " (2)".
    outcome = fetch (asset ("/pkg", 20000));
    ASSERT_TRUE (outcome.success);
    // The number goes before the last extension, so ".tar" counts as part of the stem.
    EXPECT_EQ (outcome.file.getFileName(), "pkg.tar (2).gz");
    EXPECT_EQ (folderContents(), juce::StringArray ({ "pkg.tar (2).gz", "pkg.tar.gz" }));

    // Size unknown: the bar stays indeterminate while the bytes are counted.
    progress.clear();
    serveBytes ("/nosize", 3000);
    outcome = fetch (asset ("/nosize", 0, "n.bin"));
    ASSERT_TRUE (outcome.success);
    for (const auto& [p, s] : progress)
        EXPECT_EQ (p, -1.0);
    // 3000 / 1024 is 2.93. The last report also keeps -1 here, where a known size would have ended
    // at 1.
    EXPECT_EQ (progress.back().second, "Downloading... 2.9 KB");
}

TEST_F (DownloadTest, FailuresLeaveNoFile)
{
    // The message names the address of the asset as the feed gave it, so each case below builds
    // its expected text from its own asset.
    const auto failedFrom = [] (const VersionInfo::Asset& a) { return "Failed to download from: " + a.url; };

    server.respond ("/missing", "nope", 404);
    auto a = asset ("/missing", 0);
    EXPECT_EQ (fetch (a).message, failedFrom (a));

    // Shorter than declared: the connection ends early.
    serveBytes ("/short", 1000, 5000);
    a = asset ("/short", 5000);
    EXPECT_EQ (fetch (a).message, failedFrom (a));
    // The feed's size says more than the body holds, which ends normally.
    serveBytes ("/fewer", 1000);
    a = asset ("/fewer", 5000);
    // The transfer itself ends in good order, so comparing the byte count with the feed's size is
    // what catches this one.
    EXPECT_EQ (fetch (a).message, failedFrom (a));
    // Longer than declared by the feed.
    serveBytes ("/longer", 9000);
    a = asset ("/longer", 4000);
    EXPECT_EQ (fetch (a).message, failedFrom (a));
    // No size, beyond the ceiling.
    serveBytes ("/huge", 50000, -2);
    a = asset ("/huge", 0);
    // 50000 bytes against a ceiling of 20000: with no size to compare with, the ceiling is what
    // stops the transfer.
    EXPECT_EQ (fetch (a, 20000).message, failedFrom (a));

    // One check after the five failures is enough, since a leftover from any of them would still
    // be in the folder.
    EXPECT_TRUE (folderContents().isEmpty());
}

TEST_F (DownloadTest, RedirectsAreFollowedOnlyToAdmittedAddressesAndAtMostFive)
{
    serveBytes ("/file", 100);
    // Builds the chain /hop0, /hop1 and so on to /hop5, which leads to /file. Starting at /hop1
    // passes five redirects, starting at /hop0 six.
    for (int i = 0; i < 6; ++i)
        server.redirect ("/hop" + juce::String (i), i == 5 ? "/file" : "/hop" + juce::String (i + 1));
    auto a = asset ("/hop1", 100); // five redirects
    EXPECT_TRUE (fetch (a).success);
    a = asset ("/hop0", 100); // six
    EXPECT_EQ (fetch (a).message, "Failed to download from: " + a.url);

    // A "Location" that is the first header of its response counts like any other.
    mvtest::LoopbackHttpServer::Response first;
    first.status = 302;
    first.headers.set ("Location", "/file");
    first.headersFirst = true;
    server.respond ("/first", first);
    EXPECT_TRUE (fetch (asset ("/first", 100)).success);

    // To plain http elsewhere: refused without asking there.
    server.redirect ("/away", "http://localhost:" + juce::String (server.getPort()) + "/file", 301);
    // The redirect points to the same port under another host name, so following it could reach
    // this very server and add a second path. A growth of exactly one means that /away alone was
    // asked for.
    const auto before = server.requestedPaths().size();
    a = asset ("/away", 100);
    EXPECT_EQ (fetch (a).message, "Failed to download from: " + a.url);
    EXPECT_EQ (server.requestedPaths().size(), before + 1);

    // The shipped policy refuses the loopback address without connecting.
    SafeHttpStream shipped;
    const auto response = shipped.open (juce::URL (server.url ("/file")));
    // The refused flag tells a refusal by the policy from a connection that failed.
    EXPECT_TRUE (response.refused);
    EXPECT_EQ (response.stream, nullptr);
    EXPECT_EQ (server.requestedPaths().size(), before + 1);
}

TEST_F (DownloadTest, UnsafeNamesAndUnwritableFoldersAreRefused)
{
    serveBytes ("/file", 100);
    // Covers path separators of both kinds, the two dot names, the empty name and a colon. The
    // message says "write" and not "download", which separates a local refusal from a failed
    // transfer.
    for (const char* name : { "../x", "a/b", "/abs", "..", "", ".", "a\\b", "a:b" })
    {
        const auto a = asset ("/file", 100, name);
        EXPECT_EQ (fetch (a).message, "Failed to write download from: " + a.url) << name;
    }
    // The name is checked before connecting, so the server has seen no request at all.
    EXPECT_TRUE (server.requestedPaths().isEmpty());
    EXPECT_TRUE (folderContents().isEmpty());

    const mvtest::ScopedUnwritable unwritable (folder.get());
    if (!unwritable.isActive())
        GTEST_SKIP() << "no way to make a folder unwritable here";
    // The default name is acceptable, so the folder is the one reason left for the failure.
    const auto a = asset ("/file", 100);
    EXPECT_EQ (fetch (a).message, "Failed to write download from: " + a.url);
}

TEST_F (DownloadTest, ACancelMidwayLeavesNothing)
{
    // The delay of 20 ms per chunk keeps the transfer running long enough for the cancel to fall
    // in the middle of it.
    serveBytes ("/slow", 200000, -1, 20);
    int blocks = 0;
    // The counter answers false to the first three calls and true from the fourth on.
    const auto outcome = fetch (asset ("/slow", 200000), 1 << 20, [&] { return ++blocks > 3; });
    EXPECT_FALSE (outcome.success);
    // Cancelling has a flag and a message of its own, so a caller can tell it from a failed
    // download.
    EXPECT_TRUE (outcome.cancelled);
    EXPECT_EQ (outcome.message, "Cancelled");
    server.abortSending();
    EXPECT_TRUE (folderContents().isEmpty());
}

TEST_F (DownloadTest, TheFeedIsReadUpToItsLimit)
{
    server.respond ("/rel/latest.json", R"({"tag_name": "2.0.8", "body": "b", "assets": []})");
    SafeHttpStream http (loopbackToo());
    // The address passed in is the folder with its closing slash; fetchFeed adds "latest.json"
    // itself.
    const auto info = UpdateTransfers::fetchFeed (server.url ("/rel/"), http);
    ASSERT_TRUE (info.has_value());
    EXPECT_EQ (info->tagName, "2.0.8");
    // The feed is longer than 20 bytes, and going over the limit gives no result instead of a
    // shortened text.
    EXPECT_FALSE (UpdateTransfers::fetchFeed (server.url ("/rel/"), http, 20).has_value());
    EXPECT_FALSE (UpdateTransfers::fetchFeed (server.url ("/none/"), http).has_value());
}
} // namespace
