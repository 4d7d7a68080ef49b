#pragma once

#include "pages/metronome/ChooserTestSupport.h"
#include "pages/presets/MetroPresetViewButton.h"
#include "widgets/MVXLookAndFeel.h"

#include <string>
#include <vector>

namespace presetstriptest
{
/** A controller (never started: its voice slots work without a device), a
    metronome and the meter catalogue, the program's look-and-feel, and one
    current group of `n` presets whose notes the tests fill. */
class PresetStripTest : public choosertest::ControllerTest
{
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        if (program)
            return; // the factory groups and the settings of a first start
        config().metroAutoAdvance = false;
        config().metro_drone_button_mode = 0;
        config().metronomeGroups.assign (1, MetronomePresetGroup());
        config().current_met_group = 0;
        config().use_basic_met = false;
    }

    void TearDown() override
    {
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        ControllerTest::TearDown();
    }

    MetronomePresetGroup& group() { return *config().getCurrentMetronomeGroup(); }

    /** Appends `count` presets to the group; preset i named "P<i>". */
    void addPresets (int count, MetronomePresetGroup* into = nullptr)
    {
        auto& g = into != nullptr ? *into : group();
        for (int i = 0; i < count; ++i)
        {
            MetronomePreset p (203, 104);
            p.name = "P" + juce::String ((int)g.presets.size());
            g.presets.push_back (p);
        }
        g.recomputeBarNumbers();
    }

    /** Gives the preset a main drone of these notes (muted ones flagged). */
    static void setDrone (MetronomePreset& p, const std::vector<float>& notes, const std::vector<bool>& muted = {})
    {
        p.usedrone = true;
        auto& seq = p.droneSequencePreset.droneSequence;
        seq.clearEvents();
        for (size_t i = 0; i < notes.size(); ++i)
        {
            KavoAudio::DroneNote note;
            note.note = notes[i];
            note.lenBeat = 4.0;
            note.muted = i < muted.size() && muted[i];
            seq.insertNote ({ 0, (double)i }, note, 4);
        }
    }

    std::vector<int> soundingNotes() const
    {
        std::vector<int> notes;
        for (const auto& v : bridge.voiceSlots)
            if (v.active)
                notes.push_back (v.requestedNote);
        return notes;
    }

    MVXLookAndFeel lookAndFeel;
};

/** Writes down a preset button's reports in order: "long 3", "double 3",
    "swipe 3", "drone 3" (with the button's index). */
struct RecordingButtonListener : MetroPresetViewButtonListener
{
    void metroButtonLongPressed (MetroPresetViewButton* b) override { add ("long", b); }
    void metroButtonDoubleTapped (MetroPresetViewButton* b) override { add ("double", b); }
    void metroButtonSwiped (MetroPresetViewButton* b) override { add ("swipe", b); }
    void metroButtonDroneToggled (MetroPresetViewButton* b) override { add ("drone", b); }
    void add (const std::string& what, MetroPresetViewButton* b)
    {
        calls.push_back (what + " " + std::to_string (b->index));
    }
    std::vector<std::string> calls;
};
} // namespace presetstriptest
