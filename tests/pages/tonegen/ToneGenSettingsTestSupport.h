/*
 * Saves and restores the shared settings and notation around a test, leaving the application state
 * itself alive, and offers a recorder that logs a keyboard state's notes as text.
 */
#pragma once

#include "model/NotationType.h"
#include "state/AppState.h"

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>
#include <string>
#include <vector>

namespace tonegentest
{
/** The settings and the global notation put back as they were after each test. */
class SettingsTest : public ::testing::Test
{
protected:
    // A derived fixture with its own SetUp() must call this one, or TearDown() would write default
    // values over the shared settings.
    void SetUp() override
    {
        savedConfig = config();
        savedNotation = gNotationType;
    }

    void TearDown() override
    {
        config() = savedConfig;
        gNotationType = savedNotation;
    }

    static MVConfig& config() { return AppState::getInstance()->config; }

private:
    MVConfig savedConfig;
    NotationType savedNotation = kNotationEnglish;
};

/** The notes a keyboard state was told of, in order: "on 60", "off 60". */
struct NoteLog : juce::MidiKeyboardState::Listener
{
    // The state is held by reference and used again in the destructor, so it must outlive the log.
    explicit NoteLog (juce::MidiKeyboardState& s)
        : state (s)
    {
        state.addListener (this);
    }
    ~NoteLog() override { state.removeListener (this); }

    void handleNoteOn (juce::MidiKeyboardState*, int, int note, float) override
    {
        events.push_back ("on " + std::to_string (note));
    }
    void handleNoteOff (juce::MidiKeyboardState*, int, int note, float) override
    {
        events.push_back ("off " + std::to_string (note));
    }

    int countOf (const std::string& kind) const
    {
        int n = 0;
        // Searching backwards from position 0 can match only at the start of the entry, and the
        // added space makes the whole word count.
        for (auto& e : events)
            n += e.rfind (kind + " ", 0) == 0 ? 1 : 0;
        return n;
    }

    juce::MidiKeyboardState& state;
    std::vector<std::string> events;
};
} // namespace tonegentest
