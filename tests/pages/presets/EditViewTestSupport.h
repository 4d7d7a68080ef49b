#pragma once

#include "pages/VavaderAvazoPage.h"
#include "pages/presets/MetroPresetEditView.h"
#include "pages/presets/PresetStripTestSupport.h"
#include "support/gui/KitTestHelpers.h"

#include <memory>
#include <string>
#include <vector>

namespace editviewtest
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

/** Writes down the editor's reports: "changed <group> <preset>[ full]". */
struct RecordingEditListener : MetroPresetEditView::Listener
{
    void metroPresetEditViewPresetChanged (MetroPresetEditView*, int g, int p, bool full) override
    {
        heard.push_back ("changed " + std::to_string (g) + " " + std::to_string (p) + (full ? " full" : ""));
    }
    std::vector<std::string> heard;
};

/** The editor on preset 0 of the current group of two presets, every switch of
    which is off, with a listener registered. */
class EditViewTest : public presetstriptest::PresetStripTest
{
protected:
    void SetUp() override
    {
        PresetStripTest::SetUp();
        if (!program)
        {
            addPresets (2);
            for (auto& p : group().presets)
                p.usemetbeats = false;
        }
        editor = std::make_unique<MetroPresetEditView>();
        editor->groupIndex = 0;
        editor->presetIndex = 0;
        editor->addListener (&heard);
    }

    void TearDown() override
    {
        editor.reset();
        PresetStripTest::TearDown();
    }

    MetronomePreset& preset (int i = 0) { return group().presets[(size_t)i]; }

    /** Slider value objects report asynchronously: lets the reports arrive. */
    static void settle() { kittest::runMessageLoop (5); }

    /** The user moves the slider, and its report arrives. */
    static void move (juce::Slider& s, double v)
    {
        s.setValue (v, juce::sendNotificationSync);
        settle();
    }

    /** The engine's sequence item of preset i of the current group. */
    KavoAudio::MetroState engineItem (int i)
    {
        KavoAudio::MetroState item;
        EXPECT_TRUE (metronome.getSequenceItem (i, item)) << i;
        return item;
    }

    std::unique_ptr<MetroPresetEditView> editor;
    RecordingEditListener heard;
};
} // namespace editviewtest
