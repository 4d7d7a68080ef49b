#pragma once

#include "controller/LinkedMetronome.h"
#include "engine/Metronome.h"

/** The engine's metronome as the Ableton Link step moves it: tempo changes go in with
    the flag that makes it take them over, a new bar start with a phase realignment.
    audio thread: atomic fields only */
class LinkedEngineMetronome : public LinkedMetronome
{
public:
    explicit LinkedEngineMetronome (KavoAudio::Metronome& target)
        : metronome (target)
    {
    }

    double getEffectiveTempo() const override { return metronome.effectiveTempo.load(); }
    int getBeatsPerBar() const override { return metronome.beatsPerBar.load(); }
    void setTempo (double bpm) override
    {
        metronome.tempo = bpm;
        metronome.tempoChanged = true;
    }
    void setLinkOutputTime (double hostSeconds) override { metronome.linkOutputTime = hostSeconds; }
    double getLinkBarStartTime() const override { return metronome.linkBarStartTime.load(); }
    void alignToLinkBar (double barStartHostSeconds) override
    {
        metronome.linkBarStartTime = barStartHostSeconds;
        metronome.resetPhaseRequest = true;
    }

private:
    KavoAudio::Metronome& metronome;
};
