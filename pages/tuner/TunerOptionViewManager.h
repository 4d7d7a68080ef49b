#pragma once

#include "engine/HostTime.h"
#include "pages/tuner/TunerOptionTypes.h"

#include <functional>
#include <juce_graphics/juce_graphics.h>

/** The state a page shares with its TunerOptionView: the pitch wheel's octave, the
    style last applied and the wheel's timing, plus the tuner page's own readout
    state. A plain base of the owning page (no virtual operations); the view keeps
    a reference to it and writes the wheel fields as the user plays.

    What the owner does with it: on its periodic tick, once wheelRevealTime > 0,
    wheelTouchTime is 0 and hostClock() > wheelRevealTime + wheelRevealDuration, it
    makes the spotlight mask opaque and the wheel transparent, hides the octave
    controls and sets wheelRevealTime to 0. Message thread only. */
class TunerOptionViewManager
{
public:
    /** Host seconds; every wheel time here is on this clock. Tests put their own in place. */
    std::function<double()> hostClock = KavoAudio::get_current_host_time_secs;

    int octave = 4;                           // of the wheel's reference tones, kept within 0..8 by the buttons
    int currentTunerStyle = tunerStyleTarget; // a TunerStyle: the one setTunerStyle applied last
    double wheelTouchTime = 0.0;              // host seconds of the last wheel press; 0 after a tap ended
    double wheelRevealTime = 0.0;             // host seconds of the last wheel or octave activity; 0 none
    double wheelRevealDuration = 1.5;         // seconds of inactivity before the wheel hides again

    //==============================================================================
    // The tuner page's readout state; the view does not touch it.
    static constexpr juce::uint32 inTuneColour = 0xff00ff33;
    static constexpr juce::uint32 idleColour = 0xff666666;
    juce::Colour normalTextColour{ juce::Colours::white }; // the note name's own colour as built
    bool inTuneColoured = false;                           // the note labels show the in-tune colour
    bool listenersRegistered = false;                      // the page has registered with the broadcasters
    float wheelKey = 60.0f;                           // fractional MIDI note the wheel's rotation is tempered against
    float lastRelativePitch = 0.0f;                   // the last displayed pitch less the transposition offset
    double lastTimeCounterUpdate = 0.0;               // seconds of the millisecond counter
    juce::uint32 modeTipDue = 0, tunerTypeTipDue = 0; // millisecond-counter deadlines; 0 none
};
