#include "engine/WakeSignal.h"

#include <cerrno>
#include <ctime>

namespace KavoAudio
{
WakeSignal::WakeSignal()
{
    ::sem_init (&semaphore, 0, 0);
}

WakeSignal::~WakeSignal()
{
    ::sem_destroy (&semaphore);
}

void WakeSignal::signal() noexcept
{
    // One post per wake-up: the count stays at most 1, however often this runs.
    if (!pending.exchange (true, std::memory_order_acq_rel))
        ::sem_post (&semaphore);
}

bool WakeSignal::wait (int timeoutMs) noexcept
{
    int result = 0;
    if (timeoutMs < 0)
    {
        while ((result = ::sem_wait (&semaphore)) != 0 && errno == EINTR)
        {
        }
    }
    else
    {
        // The monotonic clock: a change of the wall clock neither cuts nor stretches the wait.
        timespec until{};
        ::clock_gettime (CLOCK_MONOTONIC, &until);
        until.tv_sec += timeoutMs / 1000;
        until.tv_nsec += (long)(timeoutMs % 1000) * 1000000L;
        if (until.tv_nsec >= 1000000000L)
        {
            ++until.tv_sec;
            until.tv_nsec -= 1000000000L;
        }
        while ((result = ::sem_clockwait (&semaphore, CLOCK_MONOTONIC, &until)) != 0 && errno == EINTR)
        {
        }
    }
    if (result != 0)
        return false;
    // An exchange, not a store: a signal that found the mark still set and posted
    // nothing is then ordered before this, so the look for work that follows sees
    // what that signal handed over.
    pending.exchange (false, std::memory_order_acq_rel);
    return true;
}
} // namespace KavoAudio
