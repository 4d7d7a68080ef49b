#include "app/SingleInstanceChannel.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr int reopenRetryMs = 500; // after a pipe that could not be made
constexpr int connectRetryMs = 20; // a later launch waiting for the pipe to appear
constexpr size_t headerBytes = 8;

bool lstatOf (const juce::File& file, struct stat& info)
{
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0;
}
} // namespace

SingleInstanceChannel::SingleInstanceChannel (const juce::File& dataFolder)
    : juce::Thread ("InstanceChannel")
    , privateFolder (dataFolder.getChildFile (folderName))
{
}

SingleInstanceChannel::~SingleInstanceChannel()
{
    stopListening();
}

void SingleInstanceChannel::stopListening()
{
    signalThreadShouldExit();
    {
        // Wakes a read that waits for a header and removes the pipe's files. The
        // reader makes no pipe after this: it looks at the flag under the same lock.
        const juce::ScopedLock sl (pipeLock);
        pipe.close();
    }
    stopThread (4000);
    callback = nullptr;
}

//==============================================================================
bool SingleInstanceChannel::makePrivate (const juce::File& folder)
{
    if (!folder.getParentDirectory().createDirectory())
        return false;
    const auto path = folder.getFullPathName().toRawUTF8();
    if (::mkdir (path, 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info;
    if (!lstatOf (folder, info) || !S_ISDIR (info.st_mode) || info.st_uid != ::getuid())
        return false;
    if ((info.st_mode & 077) != 0 && ::chmod (path, 0700) != 0)
        return false;
    return true;
}

bool SingleInstanceChannel::isPrivate (const juce::File& folder)
{
    struct stat info;
    return lstatOf (folder, info) && S_ISDIR (info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

bool SingleInstanceChannel::isOwnFifo (const juce::File& file)
{
    struct stat info;
    return lstatOf (file, info) && S_ISFIFO (info.st_mode) && info.st_uid == ::getuid();
}

SingleInstanceChannel::Claim SingleInstanceChannel::claimDataFolder()
{
    if (!makePrivate (privateFolder))
        return Claim::unavailable;
    // An absolute name puts JUCE's lock file here rather than in the shared /var/tmp,
    // where another user could take a predictable name first.
    lock = std::make_unique<juce::InterProcessLock> (privateFolder.getChildFile (lockName).getFullPathName());
    if (lock->enter (0))
        return Claim::first;
    lock = nullptr;
    return Claim::taken;
}

//==============================================================================
juce::MemoryBlock SingleInstanceChannel::encode (const juce::StringArray& arguments)
{
    juce::MemoryOutputStream out;
    for (const auto& argument : arguments)
        out.writeString (argument); // UTF-8 and a NUL
    return out.getMemoryBlock();
}

std::optional<juce::StringArray> SingleInstanceChannel::decode (const void* data, size_t size)
{
    juce::StringArray arguments;
    const auto* bytes = static_cast<const char*> (data);
    size_t start = 0;
    for (size_t i = 0; i < size; ++i)
    {
        if (bytes[i] != 0)
            continue;
        const auto length = (int)(i - start);
        if (!juce::CharPointer_UTF8::isValidString (bytes + start, length))
            return std::nullopt;
        arguments.add (juce::String::fromUTF8 (bytes + start, length));
        start = i + 1;
    }
    if (start != size)
        return std::nullopt; // the last text has no end
    return arguments;
}

//==============================================================================
bool SingleInstanceChannel::remakePipe()
{
    const juce::ScopedLock sl (pipeLock);
    if (threadShouldExit())
        return false;
    pipe.close();
    // Whatever lies at the pipe's place (a crash's leftovers) goes first, so that the
    // pipe is surely a fresh one of this process.
    const auto path = getPipePath().getFullPathName();
    for (const auto* suffix : { "_in", "_out" })
        ::unlink ((path + suffix).toRawUTF8());
    return pipe.createNewPipe (path, true);
}

bool SingleInstanceChannel::startListening (ArgumentsCallback onArguments)
{
    if (isThreadRunning() || !makePrivate (privateFolder) || !remakePipe())
        return false;
    callback = std::make_shared<ArgumentsCallback> (std::move (onArguments));
    return startThread();
}

void SingleInstanceChannel::deliver (juce::StringArray arguments)
{
    // The callback goes with this object on the message thread, where the delivery
    // runs too: a delivery after that finds it gone.
    juce::MessageManager::callAsync (
        [target = std::weak_ptr<ArgumentsCallback> (callback), arguments = std::move (arguments)]
        {
            if (auto onArguments = target.lock(); onArguments != nullptr && *onArguments)
                (*onArguments) (arguments);
        });
}

void SingleInstanceChannel::run()
{
    while (!threadShouldExit())
    {
        juce::uint32 header[2] = {};
        if (pipe.read (header, (int)headerBytes, -1) != (int)headerBytes)
        {
            // Closed for quitting, or broken: made anew unless quitting.
            if (!threadShouldExit() && !remakePipe())
                wait (reopenRetryMs);
            continue;
        }

        const auto size = (size_t)juce::ByteOrder::swapIfBigEndian (header[1]);
        if (juce::ByteOrder::swapIfBigEndian (header[0]) != magic || size > maxMessageBytes)
        {
            // Not a frame of ours, or more than any argument list: nothing after it
            // can be trusted to start a frame.
            remakePipe();
            continue;
        }

        juce::MemoryBlock payload (size);
        if (size > 0 && pipe.read (payload.getData(), (int)size, payloadTimeoutMs) != (int)size)
        {
            remakePipe(); // cut short: the rest would be read as the next frame
            continue;
        }
        if (auto arguments = decode (payload.getData(), size))
            deliver (std::move (*arguments));
    }
}

//==============================================================================
bool SingleInstanceChannel::send (const juce::StringArray& arguments, int timeoutMs) const
{
    const auto payload = encode (arguments);
    if (payload.getSize() > maxMessageBytes || !isPrivate (privateFolder))
        return false;

    const juce::uint32 header[2] = { juce::ByteOrder::swapIfBigEndian (magic),
                                     juce::ByteOrder::swapIfBigEndian ((juce::uint32)payload.getSize()) };
    juce::MemoryBlock frame (header, headerBytes);
    frame.append (payload.getData(), payload.getSize());

    // The first instance makes its pipe right after taking the lock; a launch that
    // comes in between waits for it.
    const auto path = getPipePath().getFullPathName();
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32)juce::jmax (0, timeoutMs);
    for (;;)
    {
        const auto now = juce::Time::getMillisecondCounter();
        if (isOwnFifo (juce::File (path + "_in")) && isOwnFifo (juce::File (path + "_out")))
        {
            juce::NamedPipe out;
            if (out.openExisting (path))
            {
                const auto later = juce::Time::getMillisecondCounter();
                const int left = later < deadline ? (int)(deadline - later) : 1;
                return out.write (frame.getData(), (int)frame.getSize(), left) == (int)frame.getSize();
            }
        }
        if (now >= deadline)
            return false;
        juce::Thread::sleep (connectRetryMs);
    }
}
