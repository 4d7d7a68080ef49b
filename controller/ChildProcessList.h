#pragma once

#include <juce_core/juce_core.h>
#include <memory>
#include <vector>

/** Starts outside programs with an argument list (the program first), never
    through a shell, and keeps each child until it has ended so that it is reaped
    rather than left as a zombie. Message thread. */
class ChildProcessList
{
public:
    ChildProcessList() = default;

    /** True when the program started. */
    bool start (const juce::StringArray& arguments);

private:
    std::vector<std::unique_ptr<juce::ChildProcess>> running;

    JUCE_DECLARE_NON_COPYABLE (ChildProcessList)
};
