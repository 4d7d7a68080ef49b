/*
 * Provides a fixture that puts a preset group editor and its toolbar into one owner component and
 * records what the editor reports. Setup fills the group first, then links the toolbar and the
 * listener to the editor, lays both out and finally has the editor read the group through
 * updateState(). Tests then act on the rows and compare the group's data with the recorded calls.
 */
#pragma once

#include "pages/presets/MetroPresetGroupEditView.h"
#include "pages/presets/MetroPresetGroupsToolbarView.h"
#include "pages/presets/PresetStripTestSupport.h"

#include <string>
#include <vector>

namespace groupeditortest
{
/** Writes down what the editor tells the browser: "edit 3", "select 3",
    "countin", "updated". */
struct RecordingEditorListener : MetroPresetGroupEditViewListener
{
    void metroPresetGroupEditViewEditPreset (MetroPresetGroupEditView*, int i) override
    {
        calls.push_back ("edit " + std::to_string (i));
    }
    void metroPresetGroupEditViewSelectPreset (MetroPresetGroupEditView*, int i) override
    {
        calls.push_back ("select " + std::to_string (i));
    }
    void metroPresetGroupEditViewConfigCountin (MetroPresetGroupEditView*) override { calls.push_back ("countin"); }
    void metroPresetGroupEditViewUpdated (MetroPresetGroupEditView*) override { calls.push_back ("updated"); }
    std::vector<std::string> calls;
};

/** An editor and its toolbar in a window-sized owner over the current group of
    `presetCount()` presets. */
class GroupEditorTest : public presetstriptest::PresetStripTest
{
protected:
    // Override to change the size of the group. SetUp() calls it after construction, so the
    // override in a derived fixture takes effect.
    virtual int presetCount() const { return 6; }

    void SetUp() override
    {
        PresetStripTest::SetUp();
        if (!program)
        {
            addPresets (presetCount());
            // Has to follow addPresets(), so that the sequence items are made from the full group.
            bridge.updateAllMetronomeSequenceItems();
        }
        owner.setSize (400, 720);
        editor = std::make_unique<MetroPresetGroupEditView>();
        toolbar = std::make_unique<MetroPresetGroupsToolbarView>();
        editor->setToolbar (toolbar.get());
        editor->addListener (&heard);
        owner.addAndMakeVisible (*editor);
        owner.addAndMakeVisible (*toolbar);
        layOut (400, 720);
        editor->updateState();
    }

    void TearDown() override
    {
        // The editor goes before the toolbar because it was handed a raw pointer to it, and before
        // `heard`, its registered listener, is destroyed with the fixture.
        editor = nullptr;
        toolbar = nullptr;
        PresetStripTest::TearDown();
    }

    // The toolbar takes the bottom 48 px and the editor the rest: at a height of 720 the editor is
    // 672 high and the toolbar starts at y = 672.
    void layOut (int w, int h)
    {
        owner.setSize (w, h);
        editor->setBounds (0, 0, w, h - 48);
        toolbar->setBounds (0, h - 48, w, 48);
    }

    MetroPresetRow& row (int i) { return *editor->rows[i]; }
    std::pair<int, int> range() { return { group().rangeStart, group().rangeEnd }; }
    // Writes the group only; the editor is not told, so a test that needs the new range on screen
    // must refresh it.
    void setGroupRange (int s, int e)
    {
        group().rangeStart = s;
        group().rangeEnd = e;
    }
    juce::StringArray names()
    {
        juce::StringArray out;
        for (const auto& p : group().presets)
            out.add (p.name);
        return out;
    }

    juce::Component owner;
    std::unique_ptr<MetroPresetGroupEditView> editor;
    std::unique_ptr<MetroPresetGroupsToolbarView> toolbar;
    RecordingEditorListener heard;
};
} // namespace groupeditortest
