#pragma once

namespace KavoAudio
{
/** A dynamics change of a drone timeline: the velocity in force from its
    position on, for notes that carry no velocity of their own. */
struct DynamicsChange
{
    float value = -1.0f; // velocity 0..1; -1: none

    bool operator== (const DynamicsChange& other) const noexcept { return value == other.value; }
};
} // namespace KavoAudio
