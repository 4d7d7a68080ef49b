#pragma once

#include "model/NotationType.h"
#include "model/ScaleManager.h"
#include "model/TuningManager.h"
#include "pages/exercises/AutoExerciseMainView.h"
#include "pages/metronome/ChooserTestSupport.h"
#include "widgets/MVXLookAndFeel.h"

#include <memory>
#include <utility>
#include <vector>

namespace exercisetest
{
/** A controller that was never started (its voice slots work without a device),
    a metronome, the meter catalogue and one metronome group; the exercise panel
    in Automatic mode on a C major scale exercise, English note names. */
class ExercisePanelTest : public choosertest::ControllerTest
{
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        savedNotation = std::exchange (gNotationType, kNotationEnglish);
        auto& c = config();
        c.metronomeGroups.assign (1, MetronomePresetGroup());
        c.current_met_group = 0;
        c.use_basic_met = false;
        c.metroAutoAdvance = false;
        c.auto_tone_mode_new = true;
        c.tone_use_harm_series = false;
        c.tone_transpose_with_scale = true;
        c.notation_type = 0;
        c.transpose_note = 0;
        c.key_note = 60.0f;
        c.tone_octave = 3;
        c.tempo = 120.0;
        c.scale_name = "Major";
        c.double_tap_key_change = false;
        c.auto_root_detect = false;
        exercise() = DroneSequencePreset();
    }

    void TearDown() override
    {
        panel.reset();
        gNotationType = savedNotation;
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        ControllerTest::TearDown();
    }

    AutoExerciseMainView& makePanel (int w = 320, int h = 120)
    {
        panel = std::make_unique<AutoExerciseMainView>();
        panel->setSize (w, h);
        return *panel;
    }

    DroneSequencePreset& exercise() { return config().getActiveAutomatePreset().droneSequencePreset; }

    static juce::String name (int note) { return KavoAudio::TuningManager::getNoteName (note, kNotationEnglish); }

    /** Scales of these interval counts in a catalogue the controller deletes. */
    static void useScales (const std::vector<int>& intervalCounts)
    {
        auto* manager = new KavoAudio::ScaleManager();
        for (int count : intervalCounts)
        {
            KavoAudio::ScaleInfo s;
            s.name = "S" + juce::String (count);
            for (int i = 0; i < count; ++i)
                s.intervals.push_back (100.0f * (float)(i + 1));
            manager->addScale (s);
        }
        delete std::exchange (AppState::getInstance()->scaleManager, manager);
    }

    MVXLookAndFeel lookAndFeel;
    std::unique_ptr<AutoExerciseMainView> panel;

private:
    NotationType savedNotation = kNotationEnglish;
};
} // namespace exercisetest
