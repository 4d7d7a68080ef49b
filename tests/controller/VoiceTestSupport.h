#pragma once

#include "controller/ControllerTestSupport.h"
#include "engine/SynthEngine.h"
#include "model/TuningManager.h"

#include <string>
#include <vector>

namespace mvtest
{
/** Makes the current temperament one that moves every pitch class but the key's
    by +0.3 semitones, so that a tempered pitch cannot pass for an equal one. */
inline void useSkewedTemperament (AppState& state)
{
    KavoAudio::PitchTemperament::Offsets offsets;
    offsets.fill (0.3f);
    offsets[0] = 0.0f;
    state.tuningManager->userTemperaments.push_back (
        std::make_unique<KavoAudio::PitchTemperament> ("Skewed", "Sk", offsets));
    state.tuningManager->setTemperament ("Skewed");
    state.config.use_custom_temperament = true;
}

/** A started controller with a running synthesiser and no audio device: what the
    voices send is read back from the synthesiser's MIDI collector as text, one line
    a message: "on <channel> <note> <velocity>", "off <channel> <note>",
    "cc <channel> <controller> <value>", "bend <channel> <value 0..16383>". */
class VoiceTest : public ControllerTest
{
protected:
    void SetUp() override
    {
        start();
        synth = new KavoAudio::SynthEngine();
        synth->prepareToPlay (512, sampleRate);
        state().synthEngine = synth; // deleted by the controller
        bridge->engineRunning = true;
        bridge->setMidiBendRange (12.0f); // the bend values of the tests are for a 12-semitone range
        // Every test switches on the key logic and the volume limit it is about.
        auto& config = state().config;
        config.double_tap_key_change = false;
        config.auto_root_detect = false;
        config.auto_limit_volume_new = false;
        clearSent();
    }

    /** The messages the collector holds, oldest first; they are taken out. */
    std::vector<std::string> sent()
    {
        juce::MidiBuffer buffer;
        // Room for many seconds, so the collector never drops or squeezes events.
        synth->midiCollector.removeNextBlockOfMessages (buffer, 1 << 20);
        std::vector<std::string> lines;
        for (const auto metadata : buffer)
            lines.push_back (describe (metadata.getMessage()));
        return lines;
    }

    void clearSent() { sent(); }

    /** Only the lines that start with a kind ("on", "off", "cc", "bend"). */
    std::vector<std::string> sentOfKind (const std::string& kind)
    {
        std::vector<std::string> lines;
        for (auto& line : sent())
            if (line.rfind (kind + " ", 0) == 0)
                lines.push_back (line);
        return lines;
    }

    static std::string describe (const juce::MidiMessage& m)
    {
        const auto ch = std::to_string (m.getChannel());
        if (m.isNoteOn())
            return "on " + ch + " " + std::to_string (m.getNoteNumber()) + " " + std::to_string (m.getVelocity());
        if (m.isNoteOff())
            return "off " + ch + " " + std::to_string (m.getNoteNumber());
        if (m.isController())
            return "cc " + ch + " " + std::to_string (m.getControllerNumber()) + " " +
                   std::to_string (m.getControllerValue());
        if (m.isPitchWheel())
            return "bend " + ch + " " + std::to_string (m.getPitchWheelValue());
        return "other";
    }

    /** Plays a note as a page does (any free slot of all 29, not internal). */
    int play (float note)
    {
        return bridge->playNoteWithVelocity (note, 1.0f, -1, false, ActionBridge::numVoiceSlots, false);
    }

    int sounding() const
    {
        return (int)std::count_if (bridge->voiceSlots.begin(), bridge->voiceSlots.end(),
                                   [] (const ActionBridge::VoiceSlot& v) { return v.active; });
    }

    static constexpr double sampleRate = 48000.0;
    KavoAudio::SynthEngine* synth = nullptr;
};
} // namespace mvtest
