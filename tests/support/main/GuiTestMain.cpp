// Entry point of the GUI tests: JUCE's GUI initialised on this thread (needs a
// display; CI runs these under xvfb-run) and a private temporary home.
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    if (testing::GTEST_FLAG (list_tests))
        return RUN_ALL_TESTS();

    mvtest::setUpTestProcess();

    // Behave as the application does towards X11: with a factory set, JUCE
    // initialises Xlib's threads and installs its X error handlers (without them
    // the first request JUCE makes on a fresh Xvfb display ends the process).
    juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }
    mvtest::tearDownTestProcess();
    return result;
}
