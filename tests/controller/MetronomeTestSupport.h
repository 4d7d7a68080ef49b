#pragma once

#include "controller/ControllerTestSupport.h"
#include "engine/DroneSequencer.h"
#include "engine/Metronome.h"

namespace mvtest
{
/** A started controller with a metronome and a drone sequencer in AppState, as the
    engine start leaves them, but no audio device: tests render blocks themselves. */
class MetronomeControllerTest : public ControllerTest
{
protected:
    static constexpr double rate = 48000.0;
    static constexpr int blockSize = 512;

    void SetUp() override
    {
        start();
        if (state().metronome == nullptr)
            state().metronome = new KavoAudio::Metronome();
        if (state().droneSequencer == nullptr)
            state().droneSequencer = new KavoAudio::DroneSequencer();
    }

    KavoAudio::Metronome& metronome() { return *state().metronome; }
    KavoAudio::DroneSequencer& sequencer() { return *state().droneSequencer; }
    MVConfig& config() { return state().config; }

    /** The utility source registered and both sources prepared, as the device would. */
    void prepareSources()
    {
        if (bridge->utilityCallback == nullptr)
            bridge->createUtilitySource();
        bridge->utilityCallback->prepareToPlay (blockSize, rate);
        metronome().prepareToPlay (blockSize, rate);
    }

    /** One device block in the device's order: the utility source, then the metronome. */
    void renderBlock (juce::AudioBuffer<float>& out)
    {
        juce::AudioBuffer<float> scratch (out.getNumChannels(), out.getNumSamples());
        out.clear();
        const juce::AudioSourceChannelInfo utility (scratch);
        bridge->utilityCallback->getNextAudioBlock (utility);
        for (int c = 0; c < out.getNumChannels(); ++c)
            out.addFrom (c, 0, scratch, c, 0, out.getNumSamples());
        metronome().getNextAudioBlock (utility);
        for (int c = 0; c < out.getNumChannels(); ++c)
            out.addFrom (c, 0, scratch, c, 0, out.getNumSamples());
    }

    void renderBlocks (int count)
    {
        juce::AudioBuffer<float> out (2, blockSize);
        for (int i = 0; i < count; ++i)
            renderBlock (out);
    }
};
} // namespace mvtest
