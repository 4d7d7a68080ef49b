#include "state/StatsWorkThread.h"

StatsWorkThread::StatsWorkThread (std::function<void()> workFunction, juce::WaitableEvent& wakeEvent)
    : juce::Thread (threadName)
    , work (std::move (workFunction))
    , wake (wakeEvent)
{
}

StatsWorkThread::~StatsWorkThread()
{
    stop();
}

void StatsWorkThread::stop()
{
    signalThreadShouldExit();
    wake.signal();
    // A final round writes at most a few full rings; ten seconds is far beyond that.
    stopThread (10000);
}

void StatsWorkThread::run()
{
    // The timeout only bounds how long a missed signal could delay a record.
    constexpr int idleWaitMs = 1000;
    while (!threadShouldExit())
    {
        wake.wait (idleWaitMs);
        work();
    }
    work();
}
