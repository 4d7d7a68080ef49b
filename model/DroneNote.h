#pragma once

namespace KavoAudio
{
/** One note or rest of a drone timeline. */
struct DroneNote
{
    float note = -1.0f;        // MIDI note, fractional allowed; negative: a rest
    double lenBeat = 0.0;      // length in beats (units in generated exercises)
    int lenBar = 0;            // further length in whole bars
    float velocity = -1.0f;    // start velocity 0..1; -1: the sequencer's default
    float midVelocity = -1.0f; // velocity halfway through the note; -1: none
    float endVelocity = -1.0f; // velocity at the end; -1: none
    bool muted = false;
    bool fermata = false; // a held note: lasts until the next held note

    bool isRest() const noexcept { return note < 0.0f; }
};
} // namespace KavoAudio
