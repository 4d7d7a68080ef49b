// A worker that sleeps on a WakeSignal is woken by every hand-over, however the
// signals and its looks for work interleave, and never by nothing.
#include "engine/WakeSignal.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

TEST (WakeSignalConcurrency, EveryHandOverIsSeenAndSignalsWhileBusyFoldIntoOneWake)
{
    KavoAudio::WakeSignal wake;
    EXPECT_FALSE (wake.wait (20)) << "woken with no signal";

    // A signal before the wait is kept; many fold into one.
    for (int i = 0; i < 5; ++i)
        wake.signal();
    EXPECT_TRUE (wake.wait (1000));
    EXPECT_FALSE (wake.wait (20));

    // A producer hands over numbers one by one; the worker sleeps whenever it has
    // seen all there is, and must still see the last one.
    constexpr int count = 20000;
    std::atomic<int> handedOver{ 0 };
    std::atomic<bool> lost{ false };
    std::thread worker (
        [&]
        {
            int seen = 0;
            while (seen < count)
            {
                seen = handedOver.load (std::memory_order_acquire);
                if (seen < count && !wake.wait (5000))
                {
                    lost = true;
                    return;
                }
            }
        });
    for (int i = 1; i <= count; ++i)
    {
        handedOver.store (i, std::memory_order_release);
        wake.signal();
    }
    worker.join();
    EXPECT_FALSE (lost) << "the worker slept through a hand-over";
}
