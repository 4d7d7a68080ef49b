// The notices the core library collects for the application to show.
#include "state/NoticeList.h"

#include "support/ChangeCounter.h"

#include <gtest/gtest.h>
#include <thread>

TEST (NoticeList, EachTextIsTakenOncePerRunInTheOrderAdded)
{
    NoticeList notices;
    // Its take() gives the changes since the previous take, so each expectation below sees only
    // its own step.
    mvtest::ChangeCounter changed (notices);
    notices.add ("disk full");
    notices.add ("set aside");
    notices.add ("disk full"); // the next failed save of the same file
    EXPECT_EQ (changed.take(), 1) << "listeners hear once, asynchronously, of what came together";
    EXPECT_EQ (notices.take(), (juce::StringArray{ "disk full", "set aside" }));
    EXPECT_TRUE (notices.take().isEmpty());

    // Handing a text out does not make it new again: the list still remembers it after take.
    notices.add ("set aside");
    EXPECT_EQ (changed.take(), 0) << "a text said before is not news";
    notices.add ("values reset");
    EXPECT_EQ (changed.take(), 1);
    EXPECT_EQ (notices.take(), juce::StringArray ("values reset"));
    EXPECT_EQ (notices.getAll(), (juce::StringArray{ "disk full", "set aside", "values reset" }));
}

TEST (NoticeList, TextsFromOtherThreadsAreAllKept)
{
    NoticeList notices;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back (
            [&notices, t]
            {
                // 10 values of i % 10 times 2 of t % 2 make 20 different texts out of 200 adds.
                // Two threads add each text, so duplicates meet across threads as well.
                for (int i = 0; i < 50; ++i)
                    notices.add (juce::String (i % 10) + "/" + juce::String (t % 2));
            });
    // Joined before the take, or late adds would be missing from the count.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ (notices.take().size(), 20);
}
