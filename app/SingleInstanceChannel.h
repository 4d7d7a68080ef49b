#pragma once

#include <functional>
#include <juce_events/juce_events.h>
#include <memory>
#include <optional>

/** One running instance per data folder: two would both write every settings file
    and share the statistics database.

    The first launch takes a lock (juce::InterProcessLock on a file in a private
    folder of the data folder, mode 0700, so that only the same user reaches it)
    and listens on a named pipe beside it. A later launch finds the lock taken,
    sends its argument list to the first as one message and quits; the first hands
    each list it receives to its callback on the message thread. JUCE's own
    instance forwarding is an empty stub on Linux, and its InterprocessConnection
    would allocate whatever size a message header claims and then wait for it
    without end; the listener here reads its own frames, refuses any message of
    more than maxMessageBytes before reading it, and drops a malformed or stalled
    one by making the pipe anew.

    Frame: the magic number and the payload size (two 32-bit little-endian words),
    then the payload: each argument as UTF-8 followed by a NUL byte.

    The lock is per process (POSIX record locks): two channel objects in one
    process both get it, so tests of the pipe use listen and send directly. */
class SingleInstanceChannel : private juce::Thread
{
public:
    using ArgumentsCallback = std::function<void (const juce::StringArray& arguments)>;

    explicit SingleInstanceChannel (const juce::File& dataFolder);
    /** Stops listening and gives up the lock. */
    ~SingleInstanceChannel() override;

    enum class Claim
    {
        first,      // this process holds the data folder
        taken,      // another running instance holds it
        unavailable // the private folder or its lock could not be made: no guarantee
    };

    /** Takes the data folder's lock without waiting; the lock is kept until this
        object goes. */
    Claim claimDataFolder();

    /** The first instance: makes the pipe anew (a pipe left by a crash is
        replaced) and listens on a thread of its own. False when the pipe cannot be
        made. */
    bool startListening (ArgumentsCallback onArguments);

    /** Stops listening and removes the pipe; the lock stays until this object goes,
        so that no later launch starts on the folder while this one still writes. */
    void stopListening();

    /** A later launch: sends the list as one message to the listening instance.
        True when it was written whole within the time; false when the list is too
        long, the private folder is not private, or no instance reads the pipe. */
    bool send (const juce::StringArray& arguments, int timeoutMs = defaultSendTimeoutMs) const;

    static juce::MemoryBlock encode (const juce::StringArray& arguments);
    /** Nothing when the payload is not a list of NUL-terminated UTF-8 texts. */
    static std::optional<juce::StringArray> decode (const void* data, size_t size);

    /** The private folder, and the pipe's path (JUCE adds "_in" and "_out"). */
    juce::File getPrivateFolder() const { return privateFolder; }
    juce::File getPipePath() const { return privateFolder.getChildFile (pipeName); }

    static constexpr juce::uint32 magic = 0x3154564d; // "MVT1" as it lies in memory
    static constexpr size_t maxMessageBytes = 1u << 20;
    static constexpr int defaultSendTimeoutMs = 3000;
    static constexpr int payloadTimeoutMs = 2000; // a frame's payload must follow its header in time
    static constexpr const char* folderName = ".instance";
    static constexpr const char* lockName = "lock";
    static constexpr const char* pipeName = "pipe";

private:
    void run() override;
    /** Closes the pipe, removes its files and makes it again; false when it cannot. */
    bool remakePipe();
    void deliver (juce::StringArray arguments);

    /** Makes the folder (0700) when missing; true when it is a real folder of this
        user that nobody else can enter (its mode is narrowed when needed). */
    static bool makePrivate (const juce::File& folder);
    /** The same check without making or changing anything. */
    static bool isPrivate (const juce::File& folder);
    static bool isOwnFifo (const juce::File& file);

    const juce::File privateFolder;
    std::unique_ptr<juce::InterProcessLock> lock;
    juce::NamedPipe pipe;
    juce::CriticalSection pipeLock; // making and closing the pipe, between the reader and the destructor
    std::shared_ptr<ArgumentsCallback> callback;

    JUCE_DECLARE_NON_COPYABLE (SingleInstanceChannel)
};
