#pragma once

#include <fluidsynth.h>

/** Settings for a fluidsynth synthesiser that plays a soundfont dry (no reverb,
    no chorus) at the given rate, its log chatter silenced: what is measured of
    its notes must be the notes alone. Free with delete_fluid_settings. */
inline fluid_settings_t* newDrySynthSettings (double sampleRate)
{
    for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level)
        fluid_set_log_function (level, nullptr, nullptr);
    auto* settings = new_fluid_settings();
    fluid_settings_setnum (settings, "synth.sample-rate", sampleRate);
    fluid_settings_setint (settings, "synth.reverb.active", 0);
    fluid_settings_setint (settings, "synth.chorus.active", 0);
    fluid_settings_setnum (settings, "synth.gain", 0.5);
    fluid_settings_setint (settings, "synth.audio-channels", 1);
    return settings;
}
