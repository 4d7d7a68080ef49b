#pragma once

#include "pages/presets/EditViewTestSupport.h"

#include <vector>

namespace preseteditortest
{
/** The editor of the editing tests shown in a 420 x 900 page and refreshed, the
    engine's items built, for the drone rows and their pop-ups. The presets are
    4/4 (meter code 203). */
class PresetEditorTest : public editviewtest::EditViewTest
{
protected:
    void SetUp() override
    {
        EditViewTest::SetUp();
        controller().updateAllMetronomeSequenceItems();
        page.addAndMakeVisible (*editor);
        page.setSize (420, 900);
        refresh();
    }

    void TearDown() override
    {
        // Pop-ups launched over the page go first.
        for (int i = page.getNumChildComponents(); --i >= 0;)
            if (auto* box = dynamic_cast<juce::CallOutBox*> (page.getChildComponent (i)))
                box->exitModalState (0);
        kittest::runMessageLoop (10);
        EditViewTest::TearDown();
    }

    /** What the browser asks of the editor after pointing it at a preset. */
    void refresh()
    {
        editor->updateState();
        editor->resized();
    }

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
    std::vector<float> engineDrone (int i = 0) { return pitches (engineItem (i).droneSequence); }

    /** A click on a button, as the user's reaches its listeners. */
    static void click (juce::Button& b)
    {
        b.triggerClick();
        settle();
    }

    editviewtest::HostPage page;
};
} // namespace preseteditortest
