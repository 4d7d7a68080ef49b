#pragma once

#include "controller/ActionBridge.h"
#include "engine/Metronome.h"
#include "engine/MvxTransportSource.h"
#include "engine/PatchConfig.h"
#include "engine/SynthEngine.h"
#include "pages/VavaderAvazoPage.h"
#include "pages/tonegen/SwipeOutMixerView.h"
#include "state/AppState.h"
#include "support/gui/KitTestHelpers.h"
#include "widgets/MVXLookAndFeel.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace mixertest
{
/** A system volume held in memory; it notes what it is set to. */
struct FakeSystemVolume : SystemVolume
{
    bool isAvailable() override { return available; }
    float getGain() override { return available ? gain : 1.0f; }
    void setGain (float g) override
    {
        if (!available)
            return;
        gain = g;
        sets.push_back (g);
    }

    bool available = true;
    float gain = 0.5f;
    std::vector<float> sets;
};

/** What the main component is to the panel: a page that holds it at its shown place. */
struct MainStandIn : juce::Component, VavaderAvazoPage
{
};

/** Factory settings, a controller that was never started, the program's
    look-and-feel and the panel shown at the right of a 600 x 700 main
    component, with a fake system volume. Engines come with addEngines, as the
    engine start makes them; the controller deletes them. */
class MixerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        bridge = std::make_unique<ActionBridge>();
        state().actionBridge = bridge.get();
        makePanel();
    }

    void TearDown() override
    {
        // Pop-ups still open go, with their content, before the state they read.
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        kittest::runMessageLoop (20);
        panel = nullptr;
        state().currentPatch = nullptr;
        bridge.reset();
        AppState::deleteInstance();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    /** A new panel at (main width - 220, 90, 220, min (400, 0.75 x main height)). */
    void makePanel (int mainHeight = 700)
    {
        panel = nullptr;
        auto fake = std::make_unique<FakeSystemVolume>();
        volume = fake.get();
        volume->gain = 0.5f;
        panel = std::make_unique<SwipeOutMixerView> (std::move (fake));
        panel->closeFunction = [this] { ++closes; };
        main.setBounds (0, 0, 600, mainHeight);
        main.addAndMakeVisible (*panel);
        panel->setBounds (380, 90, 220, juce::jmin (400, mainHeight * 3 / 4));
    }

    /** A synthesiser, a metronome, a playback transport and the input pass-through. */
    void addEngines()
    {
        auto& s = state();
        s.synthEngine = new KavoAudio::SynthEngine();
        s.synthEngine->prepareToPlay (512, 48000.0);
        s.metronome = new KavoAudio::Metronome();
        s.transportSource = new MvxTransportSource();
        bridge->passthroughCallback = std::make_unique<ActionBridgePassthroughCallback> (bridge.get());
        bridge->engineRunning = true;
    }

    static AppState& state() { return *AppState::getInstance(); }
    static MVConfig& config() { return state().config; }

    SwipeOutMixerView::ChannelView& instrument() { return *panel->instrumentChannel; }
    SwipeOutMixerView::ChannelView& metronome() { return *panel->metronomeChannel; }
    SwipeOutMixerView::ChannelView& input() { return *panel->inputChannel; }

    /** A point of a child of the panel, in the main component's coordinates. */
    juce::Point<float> inMain (juce::Component& c, juce::Point<float> local) const
    {
        return main.getLocalPoint (&c, local);
    }
    juce::Point<float> centreInMain (juce::Component& c) const
    {
        return inMain (c, c.getLocalBounds().getCentre().toFloat());
    }

    MVXLookAndFeel lookAndFeel;
    std::unique_ptr<ActionBridge> bridge;
    MainStandIn main;
    std::unique_ptr<SwipeOutMixerView> panel;
    FakeSystemVolume* volume = nullptr; // owned by the panel
    int closes = 0;
};
} // namespace mixertest
