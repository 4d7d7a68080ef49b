// The one-instance channel: the private folder and its lock, an argument list sent
// whole from one channel to another, a pipe left behind, and messages that are too
// long or malformed. (A second process is the outside test app-second-launch.sh.)
#include "app/SingleInstanceChannel.h"

#include "support/TestEnvironment.h"
#include "support/gui/KitTestHelpers.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
mode_t modeOf (const juce::File& file)
{
    struct stat info;
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 ? info.st_mode : 0;
}

/** A listening channel on a data folder of its own, and what it received. */
class SingleInstanceChannelTest : public ::testing::Test
{
protected:
    juce::File dataFolder() const { return (temp / "appdata").getChildFile ("Marovin"); }

    void listen()
    {
        first = std::make_unique<SingleInstanceChannel> (dataFolder());
        ASSERT_EQ (first->claimDataFolder(), SingleInstanceChannel::Claim::first);
        ASSERT_TRUE (first->startListening ([this] (const juce::StringArray& a) { received.add (a); }));
    }

    bool receivedCount (int n)
    {
        return kittest::runMessageLoopUntil ([&] { return received.size() >= n; });
    }

    /** Writes raw bytes into the listener's pipe, as another program could, and
        returns the descriptor written to (the caller closes it). */
    int writeRaw (const std::vector<juce::uint8>& bytes) const
    {
        const auto path = first->getPipePath().getFullPathName() + "_in";
        const int fd = ::open (path.toRawUTF8(), O_WRONLY | O_NONBLOCK);
        EXPECT_GE (fd, 0);
        EXPECT_EQ (::write (fd, bytes.data(), bytes.size()), (ssize_t)bytes.size());
        return fd;
    }

    /** Waits until the listener has closed the pipe that fd writes to: a pipe
        whose last reader is gone reports an error to its writers. */
    static bool readerGone (int fd)
    {
        return kittest::runMessageLoopUntil (
            [fd]
            {
                pollfd p{ fd, POLLOUT, 0 };
                return ::poll (&p, 1, 0) == 1 && (p.revents & POLLERR) != 0;
            });
    }

    mvtest::TempFolder temp;
    std::unique_ptr<SingleInstanceChannel> first;
    juce::Array<juce::StringArray> received;
};

TEST_F (SingleInstanceChannelTest, TheExactArgumentListArrivesFromASecondChannel)
{
    listen();
    const auto folder = first->getPrivateFolder();
    EXPECT_EQ (modeOf (folder) & 0777, 0700u);
    EXPECT_TRUE (S_ISFIFO (modeOf (juce::File (first->getPipePath().getFullPathName() + "_in"))));

    const juce::StringArray lists[] = {
        { "/home/me/Warm up.mvxemp", "file:///tmp/a%20b.mvxex", "",
          juce::String::fromUTF8 ("Übung ♩ \"q\" 'x' $(id) `y`\nz") },
        {},
        { "--flag", "https://marovin.example/" },
    };
    const SingleInstanceChannel second (dataFolder());
    for (const auto& list : lists)
        EXPECT_TRUE (second.send (list));
    ASSERT_TRUE (receivedCount (3));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (received[i], lists[i]) << i;
}

TEST_F (SingleInstanceChannelTest, APipeLeftBehindIsReplacedAndANoOneReadsFailsInTime)
{
    // A crash's leftovers: a pipe pair and a stray file where the pipe goes.
    SingleInstanceChannel crashed (dataFolder());
    ASSERT_EQ (crashed.claimDataFolder(), SingleInstanceChannel::Claim::first);
    const auto path = crashed.getPipePath().getFullPathName();
    for (const auto* suffix : { "_in", "_out" })
        ASSERT_EQ (::mkfifo ((path + suffix).toRawUTF8(), 0600), 0);

    // Nobody reads it: a later launch gives up within its time instead of waiting.
    const auto started = juce::Time::getMillisecondCounter();
    EXPECT_FALSE (crashed.send ({ "/tmp/x.mvxemp" }, 300));
    EXPECT_LT (juce::Time::getMillisecondCounter() - started, 2000u);

    // Whatever lies there is replaced by a fresh pipe.
    ASSERT_TRUE (juce::File (path + "_out").deleteFile());
    ASSERT_TRUE (juce::File (path + "_out").replaceWithText ("stale"));
    listen();
    EXPECT_TRUE (S_ISFIFO (modeOf (juce::File (path + "_out"))));
    EXPECT_TRUE (SingleInstanceChannel (dataFolder()).send ({ "/tmp/x.mvxemp" }));
    ASSERT_TRUE (receivedCount (1));
    EXPECT_EQ (received[0], juce::StringArray ("/tmp/x.mvxemp"));

    // When the listener has gone, its pipe has gone with it.
    first = nullptr;
    EXPECT_FALSE (juce::File (path + "_in").exists());
    EXPECT_FALSE (juce::File (path + "_out").exists());
}

TEST_F (SingleInstanceChannelTest, OversizedAndMalformedMessagesAreIgnoredAndTheNextStillArrives)
{
    listen();
    const SingleInstanceChannel second (dataFolder());

    // Too long to send: refused before anything is written.
    juce::StringArray huge;
    huge.add (juce::String::repeatedString ("x", (int)SingleInstanceChannel::maxMessageBytes));
    EXPECT_FALSE (second.send (huge));

    const struct
    {
        const char* name;
        std::vector<juce::uint8> bytes;
        bool remakesPipe;
    } faults[] = {
        // A header claiming 2 GiB: refused unread, nothing allocated.
        { "oversized header", { 'M', 'V', 'T', '1', 0xff, 0xff, 0xff, 0x7f }, true },
        { "foreign magic", { 'J', 'U', 'C', 'E', 4, 0, 0, 0, 'a', 'b', 'c', 0 }, true },
        // Well framed, but no list of texts: ignored, the pipe stays.
        { "text without its end", { 'M', 'V', 'T', '1', 3, 0, 0, 0, 'a', 'b', 'c' }, false },
        { "invalid UTF-8", { 'M', 'V', 'T', '1', 3, 0, 0, 0, 0xc3, 0x28, 0 }, false },
    };
    int expected = 0;
    for (const auto& fault : faults)
    {
        const int fd = writeRaw (fault.bytes);
        if (fault.remakesPipe)
            EXPECT_TRUE (readerGone (fd)) << fault.name;
        ::close (fd);
        EXPECT_TRUE (second.send ({ fault.name })) << fault.name;
        ASSERT_TRUE (receivedCount (++expected)) << fault.name;
        EXPECT_EQ (received.getLast(), juce::StringArray (fault.name));
    }
    EXPECT_EQ (received.size(), expected) << "no malformed message was delivered";
}

TEST_F (SingleInstanceChannelTest, TheFolderMustBeThisUsersAndPrivate)
{
    const auto folder = dataFolder().getChildFile (SingleInstanceChannel::folderName);

    // Too open: narrowed.
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0755), 0);
    {
        SingleInstanceChannel channel (dataFolder());
        EXPECT_EQ (channel.claimDataFolder(), SingleInstanceChannel::Claim::first);
        EXPECT_EQ (modeOf (folder) & 0777, 0700u);
    }

    // A link in its place is not followed: no lock, no pipe, no message.
    ASSERT_TRUE (folder.deleteRecursively());
    const auto elsewhere = temp / "elsewhere";
    ASSERT_TRUE (elsewhere.createDirectory());
    ASSERT_EQ (::chmod (elsewhere.getFullPathName().toRawUTF8(), 0700), 0);
    ASSERT_TRUE (elsewhere.createSymbolicLink (folder, true));
    SingleInstanceChannel channel (dataFolder());
    EXPECT_EQ (channel.claimDataFolder(), SingleInstanceChannel::Claim::unavailable);
    EXPECT_FALSE (channel.startListening ([] (const juce::StringArray&) {}));
    EXPECT_FALSE (channel.send ({ "x" }, 100));
    EXPECT_EQ (elsewhere.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}
} // namespace
