#pragma once

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <functional>
#include <juce_events/juce_events.h>
#include <mutex>
#include <semaphore.h>
#include <thread>

/** Turns SIGINT (Ctrl-C in a terminal) and SIGTERM (sent at logout and by kill)
    into the application's own saving quit.

    Without it JUCE's SIGINT handler stops the event loop without saving and SIGTERM
    ends the process at once, both losing unsaved changes. The handlers only set an
    atomic flag and post a semaphore; a thread of the watcher wakes on it and hands
    the request to the message thread, which calls onQuitRequest once. Nothing polls
    the flag, so a program that is never signalled spends nothing on it.

    A message thread that does not come round to the request (held in some call that
    does not return) would leave the signal unanswered for ever, and only SIGKILL
    would end the program. So a thread of the watcher waits for each signal, and
    when the message thread has not taken it up within unansweredLimitMs, ends the
    process as the signal would have without the watcher: nothing can be saved by a
    thread that does not run, and every file is written whole or not at all.

    One watcher at a time; the previous handlers come back when it is deleted. */
class QuitSignalWatcher : private juce::AsyncUpdater
{
public:
    explicit QuitSignalWatcher (std::function<void()> onQuitRequest, int unansweredLimitMs = defaultUnansweredLimitMs);
    ~QuitSignalWatcher() override;

    /** Long enough for any step the message thread takes while the program works
        (a large import is parsed there), short against the time a desktop gives a
        program to end at logout. */
    static constexpr int defaultUnansweredLimitMs = 5000;

    /** Ends the process for an unanswered signal; called on the watcher's thread.
        By default the signal's own default action (the process ends with it); tests
        record the call instead. */
    std::function<void (int signal)> endProcess;

private:
    void handleAsyncUpdate() override;
    static void handleSignal (int);
    /** The watcher's thread: waits for signals, then for the message thread. */
    void watch();
    static void endAsTheSignalWould (int signal);

    std::function<void()> onQuitRequest;
    const int unansweredLimitMs;
    struct sigaction previousInt
    {
    };
    struct sigaction previousTerm
    {
    };

    std::mutex mutex; // guards answered and stopping, between the message thread and the watcher's
    std::condition_variable changed;
    bool answered = false;
    bool stopping = false;
    bool requestMade = false; // message thread only
    std::thread watcher;

    static inline std::atomic<bool> signalled{ false };
    static inline std::atomic<int> lastSignal{ 0 };
    // Posted by the handler (sem_post may be called there), waited for by the watcher's thread.
    static inline sem_t arrived;
    static_assert (std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
                   "set from a signal handler");

    JUCE_DECLARE_NON_COPYABLE (QuitSignalWatcher)
};
