#include "controller/ChildProcessList.h"

#include <algorithm>

bool ChildProcessList::start (const juce::StringArray& arguments)
{
    // isRunning() collects a child that has ended; the rest are kept for later.
    running.erase (std::remove_if (running.begin(), running.end(), [] (auto& p) { return !p->isRunning(); }),
                   running.end());
    auto process = std::make_unique<juce::ChildProcess>();
    if (!process->start (arguments, 0))
        return false;
    running.push_back (std::move (process));
    return true;
}
