#pragma once

#include "pages/VavaderAvazoPage.h"
#include "pages/presets/MetroPresetEditView.h"
#include "pages/presets/PresetStripTestSupport.h"
#include "support/gui/KitTestHelpers.h"

#include <memory>
#include <vector>

namespace preseteditortest
{
/** A page to host the editor, as the browser frame does. */
struct HostPage : juce::Component, VavaderAvazoPage
{
    void resized() override
    {
        for (auto* c : getChildren())
            if (dynamic_cast<juce::CallOutBox*> (c) == nullptr)
                c->setBounds (getLocalBounds());
    }
};

/** The editor on preset 0 of the current group of three 4/4 presets (meter
    code 203), in a
    420 x 900 page, the engine's items built. */
class PresetEditorTest : public presetstriptest::PresetStripTest
{
protected:
    void SetUp() override
    {
        PresetStripTest::SetUp();
        addPresets (3);
        bridge.updateAllMetronomeSequenceItems();
        editor = std::make_unique<MetroPresetEditView>();
        editor->groupIndex = 0;
        editor->presetIndex = 0;
        page.addAndMakeVisible (*editor);
        page.setSize (420, 900);
        refresh();
    }

    /** What the browser asks of the editor after pointing it at a preset. */
    void refresh()
    {
        editor->refreshDroneRows();
        editor->resized();
    }

    void TearDown() override
    {
        // Pop-ups launched over the page go first.
        for (int i = page.getNumChildComponents(); --i >= 0;)
            if (auto* box = dynamic_cast<juce::CallOutBox*> (page.getChildComponent (i)))
                box->exitModalState (0);
        kittest::runMessageLoop (10);
        editor.reset();
        PresetStripTest::TearDown();
    }

    MetronomePreset& preset (int i = 0) { return group().presets[(size_t)i]; }
    KavoAudio::DroneSequence& mainDrone (int i = 0) { return preset (i).droneSequencePreset.droneSequence; }

    /** The pitches of a drone in position order. */
    static std::vector<float> pitches (const KavoAudio::DroneSequence& s)
    {
        std::vector<float> out;
        for (const auto& [pos, note] : s.notes)
            out.push_back (note.note);
        return out;
    }

    /** The engine's drone notes of preset i. */
    std::vector<float> engineDrone (int i = 0)
    {
        KavoAudio::MetroState item;
        EXPECT_TRUE (metronome.getSequenceItem (i, item));
        return pitches (item.droneSequence);
    }

    /** A click on a button, as the user's reaches its listeners. */
    static void click (juce::Button& b)
    {
        b.triggerClick();
        kittest::runMessageLoop (5);
    }

    HostPage page;
    std::unique_ptr<MetroPresetEditView> editor;
};
} // namespace preseteditortest
