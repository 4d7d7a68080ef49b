/*
 * Runs posted instrument loads one after another on a thread it owns. post() fills the single
 * waiting slot and run() empties it, calling the job with what it took; stop() sets quit, which
 * run() checks before it touches the slot.
 */
#include "engine/SynthLoaderThread.h"

#include <chrono>

namespace KavoAudio
{
// thread is the last member declared, so run() starts with the mutex, the slot and the flag
// already constructed.
SynthLoaderThread::SynthLoaderThread (Job jobToRun)
    : job (std::move (jobToRun))
    , thread ([this] { run(); })
{
}

SynthLoaderThread::~SynthLoaderThread()
{
    stop();
}

void SynthLoaderThread::stop()
{
    {
        std::lock_guard<std::mutex> guard (lock);
        quit = true;
        waiting.reset();
    }
    wake.notify_all();
    if (thread.joinable())
        thread.join();
}

void SynthLoaderThread::post (Request request)
{
    {
        std::lock_guard<std::mutex> guard (lock);
        if (quit)
            return;
        waiting = std::move (request);
    }
    wake.notify_all();
}

bool SynthLoaderThread::shouldYield() const
{
    std::lock_guard<std::mutex> guard (lock);
    return quit || waiting.has_value();
}

void SynthLoaderThread::pause (int milliseconds)
{
    std::unique_lock<std::mutex> guard (lock);
    wake.wait_for (guard, std::chrono::milliseconds (milliseconds), [this] { return quit || waiting.has_value(); });
}

void SynthLoaderThread::run()
{
    for (;;)
    {
        Request request;
        {
            std::unique_lock<std::mutex> guard (lock);
            wake.wait (guard, [this] { return quit || waiting.has_value(); });
            if (quit)
                return;
            request = std::move (*waiting);
            waiting.reset();
        }
        // The mutex is free here, so the job can call shouldYield() and pause(), which lock it.
        job (request);
    }
}
} // namespace KavoAudio
