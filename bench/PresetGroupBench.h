#pragma once

// The state the preset views' benchmarks measure in: a controller, a metronome, the
// meter catalogue and the look, and one group of four-bar presets whose first
// carries an exercise and which plays in auto-advance. Leaves the application
// state as it found it.

#include "controller/ActionBridge.h"
#include "engine/Metronome.h"
#include "model/MeterSubdivInfo.h"
#include "state/AppState.h"
#include "widgets/MVXLookAndFeel.h"

#include <memory>

struct PresetGroupBench
{
    PresetGroupBench (int presets, int exerciseNotes)
    {
        auto& state = *AppState::getInstance();
        state.actionBridge = bridge.get();
        state.metronome = &metronome;
        meters.initMeterInfo();
        state.meterSubdivInfo = &meters;
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

        auto& config = state.config;
        config.metronomeGroups.assign (1, MetronomePresetGroup());
        config.current_met_group = 0;
        auto& group = config.metronomeGroups.front();
        for (int i = 0; i < presets; ++i)
        {
            MetronomePreset p (203, 104);
            p.meterMap.front().barcount = 4;
            p.recomputeTotalBarBeatCount();
            if (i % 5 == 0)
                p.name = "Part " + juce::String (i / 5 + 1);
            group.presets.push_back (p);
        }
        auto& exercise = group.presets.front().droneSequencePreset.droneSequence;
        for (int n = 0; n < exerciseNotes; ++n)
        {
            KavoAudio::DroneNote note;
            note.note = (float)(48 + n % 24);
            note.lenBeat = 0.25;
            exercise.insertNote ({ n / 16, (double)(n % 16) * 0.25 }, note, 4);
        }
        group.presets.front().usedrone = true;
        group.recomputeBarNumbers();
        bridge->setMetronomeAutoAdvance (true);
        bridge->updateAllMetronomeSequenceItems();
    }

    ~PresetGroupBench()
    {
        metronome.running = false;
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        auto& state = *AppState::getInstance();
        state.metronome = nullptr;
        state.meterSubdivInfo = nullptr;
        state.actionBridge = nullptr;
    }

    std::unique_ptr<ActionBridge> bridge = std::make_unique<ActionBridge>();
    KavoAudio::Metronome metronome;
    MeterSubdivInfo meters;
    MVXLookAndFeel lookAndFeel;
};
