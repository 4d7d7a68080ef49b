#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace KavoAudio
{
/** The synthesiser's background thread for instrument loads. It runs one request
    at a time; a request posted while another runs waits, and a newer one replaces
    any that is still waiting (only the latest choice of instrument matters). */
class SynthLoaderThread
{
public:
    struct Request
    {
        std::string sampleSetName;
        bool onlyIfDifferent = false;
    };

    /** Runs one request on the thread. */
    using Job = std::function<void (const Request&)>;

    explicit SynthLoaderThread (Job job);
    ~SynthLoaderThread();

    /** Lets a running job finish, drops a waiting request and joins the thread;
        later requests are ignored. Not from a job. */
    void stop();

    void post (Request request);
    /** True when a job should end what it waits for: a newer request is waiting or
        the thread is being stopped. */
    bool shouldYield() const;
    /** Sleeps up to the given time, waking early when shouldYield() turns true.
        Loader thread. */
    void pause (int milliseconds);

private:
    void run();

    Job job;
    mutable std::mutex lock; // guards waiting and quit
    std::condition_variable wake;
    std::optional<Request> waiting;
    bool quit = false;
    std::thread thread;
};
} // namespace KavoAudio
