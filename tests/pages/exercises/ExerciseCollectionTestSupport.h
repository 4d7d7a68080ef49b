#pragma once

#include "AutoExerciseTestSupport.h"
#include "model/DroneSequencePresetGroup.h"
#include "pages/exercises/AutoExerciseGroupEditView.h"
#include "support/TestEnvironment.h"
#include "support/gui/KitTestHelpers.h"

#include <string>
#include <vector>

namespace exercisetest
{
/** What the collection editor reports, in order: "select 2", "edit 2", "updated",
    "playstop", "dismiss". */
struct EditorLog : AutoExerciseGroupEditViewListener
{
    void aecGroupEditViewEditPreset (AutoExerciseGroupEditView*, int i) override { add ("edit", i); }
    void aecGroupEditViewSelectPreset (AutoExerciseGroupEditView*, int i) override { add ("select", i); }
    void aecGroupEditViewUpdated (AutoExerciseGroupEditView*) override { calls.push_back ("updated"); }
    void aecGroupEditViewPlayStopPressed (AutoExerciseGroupEditView*) override { calls.push_back ("playstop"); }
    void aecGroupEditShouldDismiss (AutoExerciseGroupEditView*) override { calls.push_back ("dismiss"); }
    void add (const char* what, int i) { calls.push_back (std::string (what) + " " + std::to_string (i)); }
    std::vector<std::string> calls;
};

/** The exercise panel's fixture with two collections: "Scales" (current) holding
    the exercises "Major", "Minor", "Blues", "Dorian" and "Lydian" (root keys 0 to 4),
    and "Intervals" holding "Thirds". Exports go to a temporary export folder, the
    collections file to a temporary data folder. */
class CollectionTest : public ExercisePanelTest
{
protected:
    static constexpr const char* names[] = { "Major", "Minor", "Blues", "Dorian", "Lydian" };

    void SetUp() override
    {
        ExercisePanelTest::SetUp();
        auto& c = config();
        c.droneSeqGroups.assign (2, DroneSequencePresetGroup());
        c.droneSeqGroups[0].name = "Scales";
        for (int i = 0; i < 5; ++i)
            c.droneSeqGroups[0].insertPreset (i, exerciseNamed (names[i], i));
        c.droneSeqGroups[1].name = "Intervals";
        c.droneSeqGroups[1].insertPreset (0, exerciseNamed ("Thirds", 9));
        c.current_seq_group = 0;
        c.currentDroneSequencePreset = DroneSequencePreset();
        savedExportFolder = std::exchange (AppState::getInstance()->exportFolderPath, exports.get().getFullPathName());
        bridge.configFiles = std::make_unique<ConfigFileStore> (data.get());
    }

    void TearDown() override
    {
        closeCallOuts();
        editor.reset();
        host.reset();
        bridge.configFiles.reset();
        AppState::getInstance()->exportFolderPath = savedExportFolder;
        ExercisePanelTest::TearDown();
    }

    static DroneSequencePreset exerciseNamed (const juce::String& name, int rootKey)
    {
        DroneSequencePreset p;
        p.name = name;
        p.root_key = rootKey;
        return p;
    }

    DroneSequencePresetGroup& scales() { return config().droneSeqGroups[0]; }

    /** Names of a collection's exercises, in order. */
    static std::vector<juce::String> namesOf (const DroneSequencePresetGroup& g)
    {
        std::vector<juce::String> out;
        for (const auto& p : g.presets)
            out.push_back (p.name);
        return out;
    }

    /** The editor at 336 x 352 inside a host component (the top level its pop-ups
        open in), on the current exercise, with the log listening and shares kept. */
    AutoExerciseGroupEditView& makeEditor (int groupIndex = 0)
    {
        host = std::make_unique<juce::Component>();
        host->setSize (600, 700);
        editor = std::make_unique<AutoExerciseGroupEditView>();
        editor->getPreset = [this]() -> DroneSequencePreset& { return exercise(); };
        editor->shareExported = [this] (const juce::StringArray& paths) { shared.push_back (paths); };
        editor->addListener (&log);
        editor->groupIndex = groupIndex;
        host->addAndMakeVisible (*editor);
        editor->setBounds (0, 0, 336, 352);
        editor->updateState();
        return *editor;
    }

    static void closeCallOuts()
    {
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        kittest::runMessageLoop (20);
    }

    juce::File seqgroups() const { return exports.get().getChildFile ("seqgroups"); }
    juce::File collectionsFile() const { return data.get().getChildFile (".drone_presets.xml"); }

    mvtest::TempFolder exports, data;
    std::unique_ptr<juce::Component> host;
    std::unique_ptr<AutoExerciseGroupEditView> editor;
    EditorLog log;
    std::vector<juce::StringArray> shared;

private:
    juce::String savedExportFolder;
};
} // namespace exercisetest
