#pragma once

#include "controller/ActionBridge.h"
#include "engine/PatchConfig.h"
#include "model/NotationType.h"
#include "pages/tonegen/ToneWheel.h"
#include "state/AppState.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tonegentest
{
/** A fresh application state with a controller that was never started (its
    voice slots work without an audio device) and factory settings, minus the
    key changes a repeated or chorded note can make. The controller deletes
    whatever managers a test hands to the state. */
class ToneGenTest : public ::testing::Test
{
protected:
    ToneGenTest()
    {
        bridge = std::make_unique<ActionBridge>();
        state().actionBridge = bridge.get();
        auto& config = state().config;
        config.double_tap_key_change = false;
        config.auto_root_detect = false;
        savedNotation = gNotationType;
    }

    ~ToneGenTest() override
    {
        gNotationType = savedNotation;
        bridge.reset();
        AppState::deleteInstance();
    }

    static AppState& state() { return *AppState::getInstance(); }
    static MVConfig& config() { return state().config; }

    /** Loads a patch with this playable range. */
    void usePatchRange (float lowest, float highest)
    {
        delete state().currentPatch;
        state().currentPatch = new KavoAudio::PatchConfig();
        state().currentPatch->min_pitch = lowest;
        state().currentPatch->max_pitch = highest;
    }

    void useNotation (NotationType notation)
    {
        gNotationType = notation;
        config().notation_type = notation;
    }

    const ActionBridge::VoiceSlot& slot (int index) const { return bridge->voiceSlots[(size_t)index]; }

    std::vector<int> soundingNotes() const
    {
        std::vector<int> notes;
        for (const auto& v : bridge->voiceSlots)
            if (v.active)
                notes.push_back (v.requestedNote);
        return notes;
    }

    std::unique_ptr<ActionBridge> bridge;

private:
    NotationType savedNotation = kNotationEnglish;
};

/** Writes down the wheel's calls in order: "pressed", "released", "octave 5", "started 0". */
struct RecordingWheelListener : ToneWheelListener
{
    void tonewheelOctaveUpdated (int octave) override { calls.push_back ("octave " + std::to_string (octave)); }
    void tonewheelNoteStarted (int slot) override { calls.push_back ("started " + std::to_string (slot)); }
    void tonewheelNoteStopped (int) override { calls.push_back ("stopped"); }
    void tonewheelPressed() override { calls.push_back ("pressed"); }
    void tonewheelReleased() override { calls.push_back ("released"); }

    std::vector<std::string> take() { return std::exchange (calls, {}); }
    std::vector<std::string> calls;
};

/** A point on the wheel at an angle (degrees clockwise from the top) and a
    distance from the centre as a fraction of the width. */
inline juce::Point<float> pointOnWheel (const juce::Component& wheel, float degrees, float radius)
{
    const float a = juce::degreesToRadians (degrees);
    return { (float)(wheel.getWidth() / 2) + radius * (float)wheel.getWidth() * std::sin (a),
             (float)(wheel.getHeight() / 2) - radius * (float)wheel.getWidth() * std::cos (a) };
}

/** The middle of a sector (0 = C at the top), between the centre disc and the rim. */
inline juce::Point<float> sectorPoint (const juce::Component& wheel, int sector)
{
    return pointOnWheel (wheel, 30.0f * (float)sector, 0.4f);
}
} // namespace tonegentest
