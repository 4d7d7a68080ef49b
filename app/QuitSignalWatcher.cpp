#include "app/QuitSignalWatcher.h"

QuitSignalWatcher::QuitSignalWatcher (std::function<void()> onQuit)
    : onQuitRequest (std::move (onQuit))
{
    signalled = false;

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

    startTimer (pollIntervalMs);
}

QuitSignalWatcher::~QuitSignalWatcher()
{
    stopTimer();
    sigaction (SIGINT, &previousInt, nullptr);
    sigaction (SIGTERM, &previousTerm, nullptr);
}

void QuitSignalWatcher::handleSignal (int)
{
    signalled = true;
}

void QuitSignalWatcher::timerCallback()
{
    if (!signalled.exchange (false))
        return;
    // One request only: the quit it starts ends the event loop.
    stopTimer();
    if (onQuitRequest)
        onQuitRequest();
}
