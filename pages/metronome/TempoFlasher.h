#pragma once

#include "pages/metronome/HeardBeat.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

/** The visual metronome: a transparent area laid over the upper part of a page
    that fills itself with a flat colour for a moment on every beat the user hears,
    in the accent colour on bar starts. Clicks pass through to the controls below.

    Everything it shows follows from the running metronome engine (read without a
    lock, once per tick), the settings metro_visual_beat, metro_visual_bar,
    avsync_offset, metro_meter_code and metro_subdiv_code, and the controller's
    output state. The heard beat lies behind the engine's position by the output
    latency (none while Ableton Link is on: the session compensates it) and the
    audio/visual offset.

    Owners (the metronome, tuner, sound and analysis pages) create it, add it above
    the area to flash, give it bounds, call updateFlashing() whenever the page
    becomes active, the metronome starts or stops, or the visual-metronome switch
    changes, and setActive (false) when the page goes. Message thread only. */
class TempoFlasher : public juce::Component, public juce::Timer
{
public:
    TempoFlasher();
    ~TempoFlasher() override;

    /** Stores the owner's wish. Runs the 20 ms tick when it is true and the visual
        metronome is on; otherwise stops it with no flash showing. Repaints. */
    void setActive (bool shouldBeActive);

    /** Takes the "bars only" setting and runs while the visual metronome is on and
        the metronome enabled; also called each time a flash starts. Repaints. */
    void updateFlashing();

    /** One tick: ends a flash whose time is up, or starts one when a new heard beat
        begins that sounds. Does nothing while the visual metronome is off, the
        output is closed, or no engine (or one that never ran) is there. */
    void updateVisualMetro();

    void paint (juce::Graphics&) override;
    void resized() override {}
    void timerCallback() override { updateVisualMetro(); }

    /** What the flasher asks of the controller, read afresh at each use. */
    using ControllerState = MetronomeOutputState;
    /** The controller registered in AppState (all off without one); tests replace it. */
    std::function<ControllerState()> readController;
    /** The approximate millisecond counter the flash end is measured on; tests replace it. */
    std::function<juce::uint32()> clock;

    static constexpr int tickMs = 20;

    bool active = false;
    int lastBeat = -2;               // the beat of the previous tick; -2 before the first tick
    double lastPosition = 1000000.0; // heard position of the previous tick, in beats of the bar
    bool barStartPending = false;    // beat 0 was reached and no flash has shown since
    bool beatFlash = false;
    bool accentFlash = false;
    bool flashBarsOnlyCopy = false; // metro_visual_bar as the last updateFlashing found it
    juce::uint32 flashEndMs = 0;    // clock value at which the flash ends; 0 none
    juce::Colour beatColour{ 0xffccccff };
    juce::Colour accentColour{ 0xffffff80 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TempoFlasher)
};
