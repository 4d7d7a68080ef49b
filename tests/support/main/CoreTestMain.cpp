// Entry point of the tests that need no window: a message manager on this
// thread (for timers and asynchronous calls) and a private temporary home.
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    mvtest::setUpTestProcess();
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();

    const int result = RUN_ALL_TESTS();

    juce::DeletedAtShutdown::deleteAll();
    juce::MessageManager::deleteInstance();
    mvtest::tearDownTestProcess();
    return result;
}
