#include "support/WatchedNamedPipe.h"

#include <atomic>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace mvtest
{
WatchedNamedPipe::WatchedNamedPipe (const juce::File& file)
    : path (file)
{
    made = ::mkfifo (path.getFullPathName().toRawUTF8(), 0600) == 0;
}

WatchedNamedPipe::~WatchedNamedPipe()
{
    if (made)
        ::unlink (path.getFullPathName().toRawUTF8());
}

bool WatchedNamedPipe::finishesWithin (int limitMs, const std::function<void()>& code) const
{
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::atomic<bool> hung{ false };

    std::thread watcher (
        [&]
        {
            std::unique_lock<std::mutex> lock (mutex);
            if (finished.wait_for (lock, std::chrono::milliseconds (limitMs), [&] { return done; }))
                return;
            hung = true;
            // A non-blocking open for writing succeeds only while a reader waits in
            // its open, and lets that open return; closed at once, the reader then
            // reads the end of the file.
            while (!done)
            {
                lock.unlock();
                if (const int fd = ::open (path.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK); fd >= 0)
                    ::close (fd);
                lock.lock();
                finished.wait_for (lock, std::chrono::milliseconds (10), [&] { return done; });
            }
        });

    code();
    {
        const std::lock_guard<std::mutex> lock (mutex);
        done = true;
    }
    finished.notify_all();
    watcher.join();
    return !hung;
}
} // namespace mvtest
