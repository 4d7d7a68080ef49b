#pragma once

#include <atomic>
#include <csignal>
#include <functional>
#include <juce_events/juce_events.h>

/** Turns SIGINT (Ctrl-C in a terminal) and SIGTERM (sent at logout and by kill)
    into the application's own saving quit.

    Without it JUCE's SIGINT handler stops the event loop without saving and SIGTERM
    ends the process at once, both losing unsaved changes. The handlers only set an
    atomic flag; a message-thread timer watches it and calls onQuitRequest once.
    One watcher at a time; the previous handlers come back when it is deleted. */
class QuitSignalWatcher : private juce::Timer
{
public:
    explicit QuitSignalWatcher (std::function<void()> onQuitRequest);
    ~QuitSignalWatcher() override;

    /** The watcher's poll interval, ms: a signal is answered within this time. */
    static constexpr int pollIntervalMs = 100;

private:
    void timerCallback() override;
    static void handleSignal (int);

    std::function<void()> onQuitRequest;
    struct sigaction previousInt
    {
    };
    struct sigaction previousTerm
    {
    };

    static inline std::atomic<bool> signalled{ false };
    static_assert (std::atomic<bool>::is_always_lock_free, "set from a signal handler");

    JUCE_DECLARE_NON_COPYABLE (QuitSignalWatcher)
};
