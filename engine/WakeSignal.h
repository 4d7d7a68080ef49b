#pragma once

#include <atomic>
#include <juce_core/juce_core.h>
#include <semaphore.h>

namespace KavoAudio
{
/** Wakes one waiting worker thread from any other thread, the audio thread
    included: a worker that sleeps here costs nothing until there is work, where a
    worker that polls wakes hundreds of times a second for nothing.

    signal() never takes a lock and never blocks (a POSIX semaphore's post is safe
    even in a signal handler). Signals that come while the worker is busy fold into
    one wake-up: the worker clears the pending mark before it looks for work, so
    whatever was handed over before a signal is seen by the look that follows it. */
class WakeSignal
{
public:
    WakeSignal();
    ~WakeSignal();

    /** Any thread. audio thread: no locks, no allocation */
    void signal() noexcept;

    /** The worker: waits until signalled, or until timeoutMs has passed (negative:
        no limit). True when it was signalled. */
    bool wait (int timeoutMs) noexcept;

private:
    sem_t semaphore;
    std::atomic<bool> pending{ false };

    JUCE_DECLARE_NON_COPYABLE (WakeSignal)
};
} // namespace KavoAudio
