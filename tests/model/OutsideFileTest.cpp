// Files handed to the program are told apart without opening them, links followed,
// and the outside-text reader opens only regular ones.
#include "model/OutsideFile.h"

#include "model/OutsideText.h"
#include "support/TestEnvironment.h"
#include "support/WatchedNamedPipe.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
/** A Unix socket bound at the path, closed (its file stays) when the object goes. */
struct BoundSocket
{
    // bound becomes true only if the socket was created, the path fits and bind succeeded, so a
    // test has to check it before relying on the socket file.
    explicit BoundSocket (const juce::File& path)
    {
        fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const auto text = path.getFullPathName().toStdString();
        // Strictly less than, to leave room for a terminating NUL. copy() adds none, but the
        // address starts zero-filled, so the byte after the path is already 0.
        bound = fd >= 0 && text.size() < sizeof (address.sun_path);
        if (bound)
        {
            text.copy (address.sun_path, text.size());
            bound = ::bind (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0;
        }
    }
    ~BoundSocket()
    {
        if (fd >= 0)
            ::close (fd);
    }
    int fd = -1;
    bool bound = false;
};

TEST (OutsideFile, TellsKindsApartThroughLinksWithoutOpeningAndOnlyRegularFilesAreRead)
{
    using Kind = OutsideFile::Kind;
    mvtest::TempFolder temp;
    const auto regular = temp / "take.wav";
    ASSERT_TRUE (regular.replaceWithText ("{}"));
    const mvtest::WatchedNamedPipe pipe (temp / "pipe.wav");
    ASSERT_TRUE (pipe.isValid());
    const BoundSocket socket (temp / "socket.mvxex");
    ASSERT_TRUE (socket.bound);
    // The link is returned even if its creation failed; the expectation reports that under the
    // link's name. The target need not exist, which the dangling and looping links depend on.
    const auto link = [&] (const char* name, const juce::File& target)
    {
        const auto file = temp / name;
        EXPECT_TRUE (target.createSymbolicLink (file, true)) << name;
        return file;
    };

    // The initialisers run from top to bottom, so link.wav exists before link2.wav is pointed at
    // it. Pipes and sockets carry file-like extensions, so a kind guessed from the name would be
    // wrong.
    const struct
    {
        const char* name;
        juce::File file;
        Kind kind;
    } cases[] = {
        { "regular file", regular, Kind::regular },
        { "link to a regular file", link ("link.wav", regular), Kind::regular },
        { "link to a link to a regular file", link ("link2.wav", temp / "link.wav"), Kind::regular },
        { "folder", temp.get(), Kind::folder },
        { "named pipe", pipe.get(), Kind::special },
        { "link to a named pipe", link ("pipe-link.mvxmetgroup", pipe.get()), Kind::special },
        { "character device", juce::File ("/dev/null"), Kind::special },
        { "socket", temp / "socket.mvxex", Kind::special },
        { "missing", temp / "missing.wav", Kind::missing },
        { "link that leads nowhere", link ("dangling.wav", temp / "missing.wav"), Kind::missing },
        { "link to itself", link ("loop.wav", temp / "loop.wav"), Kind::missing },
        { "no file", juce::File(), Kind::missing },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (OutsideFile::kindOf (c.file), c.kind);
        // Fresh for each case, so bytes from an earlier file cannot pass for this one's.
        std::optional<juce::MemoryBlock> bytes;
        // Opening a pipe for reading normally blocks until a writer appears, so the read runs
        // under a time limit rather than hanging the whole test.
        EXPECT_TRUE (pipe.finishesWithin (3000, [&] { bytes = OutsideText::readFile (c.file.getFullPathName()); }))
            << "opened something that waits for a writer";
        // Works both ways: a regular file must yield its bytes, and a folder, special file or
        // missing path must yield nothing.
        EXPECT_EQ (bytes.has_value(), c.kind == Kind::regular);
    }
}
} // namespace
