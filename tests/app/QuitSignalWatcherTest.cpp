// The quit signals: answered on the message thread, and ending the process when
// the message thread never comes round to them.
#include "app/QuitSignalWatcher.h"

#include "support/gui/KitTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
constexpr int limitMs = 200;

TEST (QuitSignalWatcher, ASignalTheMessageThreadDoesNotTakeUpEndsTheProcessAfterTheLimit)
{
    for (const int signal : { SIGTERM, SIGINT })
    {
        SCOPED_TRACE (signal);
        int quits = 0;
        std::atomic<int> ended{ 0 };
        QuitSignalWatcher watcher ([&] { ++quits; }, limitMs);
        watcher.endProcess = [&] (int s) { ended = s; };

        // The message thread is held here, as by a call that never returns.
        std::raise (signal);
        juce::Thread::sleep (limitMs / 2);
        EXPECT_EQ (ended, 0) << "ended before the limit";
        for (int waited = 0; ended == 0 && waited < 3000; waited += 10)
            juce::Thread::sleep (10);
        EXPECT_EQ (ended, signal);
        EXPECT_EQ (quits, 0);
    }
}

TEST (QuitSignalWatcher, ASignalTakenUpInTimeIsLeftToTheSavingQuit)
{
    int quits = 0;
    std::atomic<int> ended{ 0 };
    QuitSignalWatcher watcher ([&] { ++quits; }, limitMs);
    watcher.endProcess = [&] (int s) { ended = s; };

    std::raise (SIGTERM);
    EXPECT_TRUE (kittest::runMessageLoopUntil ([&] { return quits == 1; }));
    // A second signal while the quit saves (it holds the message thread) starts nothing.
    std::raise (SIGTERM);
    juce::Thread::sleep (3 * limitMs);
    kittest::runMessageLoop (200);
    EXPECT_EQ (quits, 1);
    EXPECT_EQ (ended, 0);
}
} // namespace
