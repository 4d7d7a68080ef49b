#pragma once

#include <functional>
#include <juce_core/juce_core.h>

namespace mvtest
{
/** A named pipe that nobody writes to, as a user may hand one to the program.
    Opening it for reading waits for a writer, so code under test that opens it
    would hang the test: finishesWithin runs such code with a limit, and once the
    limit has passed opens the pipe for writing (again and again while the code
    still runs), which lets each waiting open return. The pipe goes with the
    object. */
class WatchedNamedPipe
{
public:
    explicit WatchedNamedPipe (const juce::File& path);
    ~WatchedNamedPipe();

    bool isValid() const noexcept { return made; }
    const juce::File& get() const noexcept { return path; }

    /** Runs the code on this thread; false when it was still running after the limit
        (it was then set free and has returned since). */
    bool finishesWithin (int limitMs, const std::function<void()>& code) const;

private:
    juce::File path;
    bool made = false;
    JUCE_DECLARE_NON_COPYABLE (WatchedNamedPipe)
};
} // namespace mvtest
