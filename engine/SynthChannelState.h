#pragma once

namespace KavoAudio
{
/** What one MIDI channel of the synthesiser has been told: pitch bend, expression,
    pan and the pedals. Written and read on the audio thread only. */
struct SynthChannelState
{
    /** The longest glide (controller 5 at 127), seconds; the controller's value v
        gives (v / 127)^2 of it, so the sqrt-encoded glide share comes back linear. */
    static constexpr float longestGlideSeconds = 1.0f;

    int bendValue = 8192;    // 14-bit pitch bend, 8192 = centre
    float expression = 1.0f; // controller 11, linear gain
    float panLeft = 1.0f;    // controller 10 as balance gains: 1 and 1 at the centre
    float panRight = 1.0f;
    bool sustain = false;     // controller 64: note-offs wait for the pedal's release
    bool holdRelease = false; // controller 69: decaying sounds ring out past their note-off
    bool legato = false;      // controller 68: a new note takes over the sounding one
    float glideSeconds = 0.0f;

    /** Semitones of the current bend for a bend range in semitones. */
    float bendSemitones (float bendRange) const noexcept { return (float)(bendValue - 8192) / 8192.0f * bendRange; }

    /** Applies a controller this channel keeps; false for the others.
        audio thread: no locks, no allocation */
    bool setController (int number, int value) noexcept;
};
} // namespace KavoAudio
