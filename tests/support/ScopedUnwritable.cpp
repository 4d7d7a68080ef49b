#include "support/ScopedUnwritable.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mvtest
{
namespace
{
/** Sets or clears the file system's immutable flag, which stops even root. */
bool setImmutable (const juce::File& target, bool immutable)
{
    const int fd = ::open (target.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl (fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done)
    {
        flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl (fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close (fd);
    return done;
}
} // namespace

ScopedUnwritable::ScopedUnwritable (const juce::File& targetToProtect)
    : target (targetToProtect)
{
    const auto path = target.getFullPathName();
    struct stat info;
    if (::stat (path.toRawUTF8(), &info) != 0)
        return;
    previousMode = (int)(info.st_mode & 07777);

    if (::geteuid() != 0)
    {
        // Without write permission on a folder nothing in it can be created, renamed
        // or deleted; a file's own bits would not stop a rename over it.
        active = target.isDirectory() && ::chmod (path.toRawUTF8(), (mode_t)(previousMode & ~0222)) == 0;
        return;
    }
    active = usedImmutableFlag = setImmutable (target, true);
}

ScopedUnwritable::~ScopedUnwritable()
{
    if (!active)
        return;
    if (usedImmutableFlag)
        setImmutable (target, false);
    else
        ::chmod (target.getFullPathName().toRawUTF8(), (mode_t)previousMode);
}
} // namespace mvtest
