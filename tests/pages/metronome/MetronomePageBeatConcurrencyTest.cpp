// The beat tick reads the engine's published fields while the audio thread writes
// them: no lock, and (under the thread sanitizer) no race.
#include "engine/Metronome.h"
#include "pages/metronome/MetronomePage.h"
#include "pages/metronome/PolyrhythmViewTestSupport.h"
#include "support/gui/PadLighting.h"
#include "widgets/KavoDrawableButton.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace
{
class MetronomePageBeatConcurrency : public polytest::PolyViewTest
{
};

TEST_F (MetronomePageBeatConcurrency, TicksWhileAWorkerRenders)
{
    MetronomePage page;
    page.readController = [] { return MetronomeOutputState{ true, true, 0.02, false }; };
    page.beatGrid->numItems = 4;
    page.beatGrid->segmentSizes = { 4 };
    page.beatGrid->refreshGrid (true);
    page.metronomeToggleButton->setToggleState (true, juce::dontSendNotification);
    metronome.sampleRate = 48000.0;
    metronome.samplesPerBeat = 24000.0;
    metronome.beatsPerBar = 4;

    std::atomic<bool> stop{ false };
    std::thread worker (
        [&]
        {
            // What the engine publishes at the end of each block.
            double phase = 1.0;
            while (!stop.load())
            {
                phase -= 512.0 / (4 * 24000.0);
                if (phase <= 0.0)
                    phase += 1.0;
                metronome.barPhase = phase;
                metronome.barNumber = metronome.barNumber.load() + (phase > 0.99 ? 1 : 0);
                metronome.runElapsedSeconds = metronome.runElapsedSeconds.load() + 512.0 / 48000.0;
            }
        });
    for (int i = 0; i < 500; ++i)
        page.updateBeatDisplayWithOffset (false, 0.0);
    stop = true;
    worker.join();

    const auto lit = widgettest::padLighting (*page.beatGrid, 4);
    EXPECT_EQ (std::count (lit.begin(), lit.end(), 'x'), 1) << lit;
}
} // namespace
