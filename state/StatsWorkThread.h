#pragma once

#include <functional>
#include <juce_core/juce_core.h>

/** The statistics store's worker, "StatsWorkThread": sleeps until signalled (or a
    second passes), then runs the store's work function, which opens a requested
    database and writes the queued records. The work function runs once more after
    the thread is asked to stop, so nothing queued before the stop is left behind. */
class StatsWorkThread : public juce::Thread
{
public:
    /** `wake` is signalled by the producers; it outlives the thread. */
    StatsWorkThread (std::function<void()> work, juce::WaitableEvent& wake);
    ~StatsWorkThread() override;

    /** Asks the worker to finish its last round and waits for it. */
    void stop();

    void run() override;

    static constexpr const char* threadName = "StatsWorkThread";

private:
    std::function<void()> work;
    juce::WaitableEvent& wake;
};
