#pragma once

/** What the beat displays ask of the controller about the sound output, read
    afresh at every tick. */
struct MetronomeOutputState
{
    bool metronomeEnabled = false; // running, or a start is pending
    bool audioOutputOpen = false;
    double outputLatencySeconds = 0.0;
    bool abletonLinkEnabled = false;

    /** The controller registered in AppState; all off without one. */
    static MetronomeOutputState readRegistered();

    /** The delay between a click's scheduling and its sound that the displays make
        up for: the output latency, or none while Ableton Link is on (the session
        compensates it). */
    double compensatedLatencySeconds() const noexcept { return abletonLinkEnabled ? 0.0 : outputLatencySeconds; }
};

/** Where the listener is in the bar while the engine is further on: the beat
    displays light what is heard, not what is scheduled. */
namespace HeardBeat
{
/** The position `delay` beats behind the played position `played`, both in beats
    of a bar of `barLength` beats. A delay reaching back before the bar's start
    lands in an earlier bar, however many bars back (a slow device at a fast tempo
    delays by more than a bar), so the result never falls below 0. */
double position (double played, double delay, double barLength) noexcept;

/** The beat a position lies in, counted within a bar of `beats` beats (floor
    modulo: 0 .. beats - 1); -1 for a bar without beats. */
int index (double position, int beats) noexcept;

/** The triplet subdivisions ("Triplet Q", "Triplet H", "Triplet W") lay three
    engine beats over each beat of the meter; the displays count the meter's. */
bool isTripletSubdivision (int subdivCode) noexcept;
constexpr int engineBeatsPerTriplet = 3;
} // namespace HeardBeat
