#pragma once

namespace KavoAudio
{
/** A key change of a drone timeline. */
struct KeyChange
{
    int key = 0;        // a pitch whose pitch class is the key (may be a MIDI note or carry a transposition)
    bool sharp = false; // spell with sharps
    bool minor = false;
    int temp_over = 0; // temperament override: 0 none, 1 equal, 2 alternate

    bool operator== (const KeyChange& other) const noexcept
    {
        return key == other.key && sharp == other.sharp && minor == other.minor && temp_over == other.temp_over;
    }
    bool operator!= (const KeyChange& other) const noexcept { return !(*this == other); }
};
} // namespace KavoAudio
