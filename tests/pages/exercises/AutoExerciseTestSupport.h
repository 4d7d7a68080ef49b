#pragma once

#include "model/NotationType.h"
#include "model/ScaleManager.h"
#include "model/TuningManager.h"
#include "pages/exercises/AutoExerciseMainView.h"
#include "pages/metronome/ChooserTestSupport.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/RunningProgramState.h"
#include "support/gui/WidgetTestHelpers.h"
#include "widgets/MVXLookAndFeel.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace exercisetest
{
/** A controller that was never started (its voice slots work without a device),
    a metronome, the meter catalogue and one metronome group; the exercise panel
    in Automatic mode on a C major scale exercise, English note names.

    A fixture whose onTheProgramsState() answers true (see OnTheProgramsState)
    runs on the running program's state instead, its settings as a first start
    leaves them: renders show what a user sees. */
class ExercisePanelTest : public choosertest::ControllerTest
{
protected:
    virtual bool onTheProgramsState() const { return false; }

    void SetUp() override
    {
        if (onTheProgramsState())
            program.emplace();
        else
            ControllerTest::SetUp();
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        savedNotation = std::exchange (gNotationType, kNotationEnglish);
        if (program)
            return;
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
        if (program)
            program.reset();
        else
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

    std::optional<mvtest::RunningProgramState> program;
    MVXLookAndFeel lookAndFeel;
    std::unique_ptr<AutoExerciseMainView> panel;

private:
    NotationType savedNotation = kNotationEnglish;
};

/** A fixture of this folder on the running program's state, for its renders. */
template <typename Fixture>
class OnTheProgramsState : public Fixture
{
protected:
    bool onTheProgramsState() const override { return true; }
};

/** The panel inside a 1024 x 768 top-level component, where its choosers open,
    with the kit's foreground check answering true (so that boxes stay open under
    a headless display) and a commit marker on the stored exercise. */
class ExerciseChooserTest : public ExercisePanelTest
{
protected:
    static constexpr const char* uncommitted = "not committed";

    void SetUp() override
    {
        ExercisePanelTest::SetUp();
        auto& state = *AppState::getInstance();
        savedScaleIndex = state.currentScaleIndex;
        state.currentScaleIndex = 0;
        top.setSize (1024, 768);
        auto& p = makePanel();
        top.addAndMakeVisible (p);
        p.setTopLeftPosition (350, 400);
        markUncommitted();
    }

    void TearDown() override
    {
        closeCallOuts();
        AppState::getInstance()->currentScaleIndex = savedScaleIndex;
        ExercisePanelTest::TearDown();
    }

    /** What the panel's last call-out shows, as a chooser; null when it is gone. */
    GenericItemChooser* lastChooser()
    {
        auto* box = panel->lastCallout.getComponent();
        return box != nullptr && box->getNumChildComponents() > 0
                   ? dynamic_cast<GenericItemChooser*> (box->getChildComponent (0))
                   : nullptr;
    }

    /** Presses the button as a click does and returns the chooser it opened. */
    GenericItemChooser& press (juce::Button& button)
    {
        button.onClick();
        auto* chooser = lastChooser();
        if (chooser == nullptr)
            throw std::logic_error ("no chooser opened");
        return *chooser;
    }

    /** A user's click on the row (scrolled into view first). */
    static void choose (GenericItemChooser& chooser, int row)
    {
        kittest::clickListRow (kittest::listOf (chooser), row);
    }

    static std::vector<int> marksOf (const GenericItemChooser& chooser)
    {
        juce::SparseSet<int> set;
        chooser.getSelectionState (set);
        std::vector<int> rows;
        for (int i = 0; i < set.size(); ++i)
            rows.push_back (set[i]);
        return rows;
    }

    /** Dismisses every call-out in the top-level component and lets them go. */
    void closeCallOuts()
    {
        for (auto* c : top.getChildren())
            if (auto* box = dynamic_cast<juce::CallOutBox*> (c))
                box->dismiss();
        kittest::runMessageLoopUntil (
            [this]
            {
                for (auto* c : top.getChildren())
                    if (dynamic_cast<juce::CallOutBox*> (c) != nullptr)
                        return false;
                return true;
            });
    }

    void markUncommitted() { config().currentDroneSequencePreset.name = uncommitted; }
    /** True once a commit copied the exercise over the marker; marks again. */
    bool committedSinceMark()
    {
        const bool committed = config().currentDroneSequencePreset.name != uncommitted;
        markUncommitted();
        return committed;
    }

    juce::Component top;
    bool inFront = true;
    widgettest::ScopedForegroundAnswer foreground{ inFront };

private:
    int savedScaleIndex = -1;
};
} // namespace exercisetest
