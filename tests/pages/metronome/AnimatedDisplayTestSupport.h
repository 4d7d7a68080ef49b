#pragma once

#include "pages/metronome/ChooserTestSupport.h"
#include "pages/metronome/MetronomeAnimatedDisplay.h"
#include "widgets/MVXLookAndFeel.h"

#include <memory>

namespace displaytest
{
/** A display of 600 x 300 (animation area 600 x 270, page dots from y 272) with
    the program's look-and-feel, a controller and a metronome without a device in
    AppState, and the settings put back afterwards. */
class DisplayTest : public choosertest::ControllerTest
{
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        display = std::make_unique<MetronomeAnimatedDisplay>();
        display->setSize (600, 300);
    }

    void TearDown() override
    {
        display.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        ControllerTest::TearDown();
    }

    /** What the page's beat tick hands over for a running metronome. */
    void play (double bpm, int subdivisions = 1)
    {
        display->setIdle (false);
        display->setSubdivisions (subdivisions);
        display->setTempo (bpm);
    }

    /** Feeds the phases of `beats` whole beats, `steps` ticks a beat, from phase 0 on
        (the display's stored phase must be 0); calls each after every tick. */
    template <typename Each>
    void runBeats (int beats, int steps, Each each)
    {
        for (int b = 0; b < beats; ++b)
            for (int i = 0; i < steps; ++i)
            {
                display->setBeatPhase ((float)i / (float)steps);
                each (b, i);
            }
    }

    MVXLookAndFeel lookAndFeel;
    std::unique_ptr<MetronomeAnimatedDisplay> display;
};
} // namespace displaytest
