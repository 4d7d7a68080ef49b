#pragma once

#include "pages/metronome/MetroPolyrhythmConfigView.h"
#include "pages/metronome/MetronomeConfigTestSupport.h"
#include "support/gui/PadLighting.h"
#include "support/gui/WidgetTestHelpers.h"

#include <memory>
#include <string>

namespace polytest
{
/** A polyrhythm view 360 wide over a controller, a metronome without a device and
    a small catalogue of sound sets, with the program's look-and-feel. Layer A is
    4/4 in quarters, layer B three beats; both polyrhythms start off in count form,
    both mixes in mode -1 at 0.5. The settings are put back afterwards. */
class PolyViewTest : public metconfigtest::ConfigPageTest
{
protected:
    void SetUp() override
    {
        ConfigPageTest::SetUp();
        if (program)
        {
            makeView();
            return;
        }
        group() = MetronomePresetGroup();
        auto& c = config();
        c.use_basic_met = false;
        c.metroAutoAdvance = false;
        c.metro_meter_code = 203;
        c.metro_subdiv_code = 104;
        c.metro_beat_scale = 0.0;
        c.met_use_beats_only = false;
        c.met_top_count = 4;
        c.met_note_base = 4;
        c.metro_curr_beat = true;
        c.currentBeatMask = BeatMask::allBeats;
        c.currentAccentMask = 1;
        c.polybeat_enabled = false;
        c.polysubdiv_enabled = false;
        c.polymeter_by_count = true;
        c.polybeats_per_bar = 3;
        c.polymetercode = 202;
        c.polybeatmask = BeatMask::allBeats;
        c.polyaccentmask = 1;
        c.polysubdiv_code = 300;
        c.polybeat_mix_mode = c.polysubdiv_mix_mode = -1;
        c.polybeat_mix = c.polysubdiv_mix = 0.5f;
        bridge.configMetroFromSettings();
        makeView();
    }

    void makeView()
    {
        view = std::make_unique<MetroPolyrhythmConfigView>();
        view->setSize (width, 600);
    }

    void TearDown() override
    {
        view.reset();
        ConfigPageTest::TearDown();
    }

    /** The view at its preferred height. */
    void fitToPreferredHeight()
    {
        view->resized();
        view->setSize (width, view->preferredHeight);
    }

    /** Each pad's lighting, from pad 0: '-' dark, 'x' lit, 'o' lit as silenced. */
    static std::string lighting (const BeatToggleGrid& grid, int pads) { return widgettest::padLighting (grid, pads); }

    /** Pads per row of a grid. */
    static std::vector<int> rows (const BeatToggleGrid& grid)
    {
        return { grid.segmentSizes.begin(), grid.segmentSizes.end() };
    }

    static constexpr int width = 360;
    std::unique_ptr<MetroPolyrhythmConfigView> view;
};
} // namespace polytest
