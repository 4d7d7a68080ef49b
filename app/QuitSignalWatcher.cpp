#include "app/QuitSignalWatcher.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

QuitSignalWatcher::QuitSignalWatcher (std::function<void()> onQuit, int limitMs)
    : endProcess (endAsTheSignalWould)
    , onQuitRequest (std::move (onQuit))
    , unansweredLimitMs (limitMs)
{
    signalled = false;
    lastSignal = 0;
    sem_init (&arrived, 0, 0);
    watcher = std::thread ([this] { watch(); });

    struct sigaction action
    {
    };
    action.sa_handler = handleSignal;
    sigemptyset (&action.sa_mask);
    // SA_RESTART: a signal that arrives while another thread reads or writes a file
    // must not make that call fail.
    action.sa_flags = SA_RESTART;
    sigaction (SIGINT, &action, &previousInt);
    sigaction (SIGTERM, &action, &previousTerm);
}

QuitSignalWatcher::~QuitSignalWatcher()
{
    sigaction (SIGINT, &previousInt, nullptr);
    sigaction (SIGTERM, &previousTerm, nullptr);
    {
        const std::lock_guard<std::mutex> lock (mutex);
        stopping = true;
    }
    changed.notify_all();
    sem_post (&arrived);
    watcher.join();
    cancelPendingUpdate();
    sem_destroy (&arrived);
}

void QuitSignalWatcher::handleSignal (int signal)
{
    lastSignal = signal;
    signalled = true;
    sem_post (&arrived);
}

void QuitSignalWatcher::handleAsyncUpdate()
{
    // One request only: the quit it starts ends the event loop.
    if (requestMade || !signalled.exchange (false))
        return;
    requestMade = true;
    {
        const std::lock_guard<std::mutex> lock (mutex);
        answered = true;
    }
    changed.notify_all();
    if (onQuitRequest)
        onQuitRequest();
}

void QuitSignalWatcher::watch()
{
    for (;;)
    {
        while (sem_wait (&arrived) != 0 && errno == EINTR)
        {
        }
        std::unique_lock<std::mutex> lock (mutex);
        if (stopping)
            return;
        // A signal handler may not post to the message thread; this thread may.
        triggerAsyncUpdate();
        // Signals after the one the message thread took up find the quit under way.
        if (changed.wait_for (lock, std::chrono::milliseconds (unansweredLimitMs),
                              [this] { return answered || stopping; }))
        {
            if (stopping)
                return;
            continue;
        }
        lock.unlock();
        if (endProcess)
            endProcess (lastSignal);
        return;
    }
}

void QuitSignalWatcher::endAsTheSignalWould (int signal)
{
    std::fprintf (stderr, "MV Tuner did not come round to the quit signal in time; it ends without saving.\n");
    struct sigaction byDefault
    {
    };
    byDefault.sa_handler = SIG_DFL;
    sigemptyset (&byDefault.sa_mask);
    sigaction (signal, &byDefault, nullptr);
    ::raise (signal);
    std::_Exit (128 + signal); // only should the signal not end the process
}
