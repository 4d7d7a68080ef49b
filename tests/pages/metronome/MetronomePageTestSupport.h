#pragma once

#include "ChooserTestSupport.h"
#include "pages/metronome/MetronomePage.h"
#include "support/gui/KitTestHelpers.h"
#include "widgets/MVXLookAndFeel.h"

#include <memory>

namespace pagetest
{
/** A metronome page over a controller and an engine without a device, with the
    program's look-and-feel, its delayed calls dropped, a fresh current group of
    two presets at 120 BPM, and the running state the test sets in `running`. */
class MetronomePageFixture : public choosertest::ControllerTest
{
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        MetronomePage::delayedCallHook = [] (int, std::function<void()>) {};
        page = std::make_unique<MetronomePage>();
        if (program)
        {
            // The program's controller, group and tempo as they are, on a page
            // activated as a shown page is.
            page->activateStuff();
            return;
        }
        page->readController = [this]
        {
            MetronomeOutputState s;
            s.metronomeEnabled = running;
            s.audioOutputOpen = true;
            return s;
        };
        group() = MetronomePresetGroup();
        group().presets.resize (2);
        setTempo (120.0);
        metronome.requestedSequenceIndex = 0;
        metronome.currentSequenceIndex = 0;
    }

    void TearDown() override
    {
        page = nullptr;
        kittest::runMessageLoop (20); // the choosers' call-outs go
        MetronomePage::delayedCallHook = nullptr;
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        ControllerTest::TearDown();
    }

    MetronomePresetGroup& group() { return *config().getCurrentMetronomeGroup(); }

    void setTempo (double bpm)
    {
        metronome.tempo = bpm;
        metronome.currentTempo = bpm;
        config().tempo = bpm;
    }

    void layOut (int w, int h)
    {
        page->setSize (w, h);
        page->resized();
    }

    MVXLookAndFeel lookAndFeel;
    bool running = false;
    std::unique_ptr<MetronomePage> page;
};
} // namespace pagetest
