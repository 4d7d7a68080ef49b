#pragma once

#include "model/MetronomePresetGroup.h"

#include <optional>

/** The tempo a metronome preset starts at when it is loaded with its tempo.

    A preset with a fixed first tempo (or a ramp with a start) gives that tempo. A
    preset without one, in a group that plays its presets in turn, inherits the tempo
    the presets before it leave behind: fixed tempos replace it, stepped changes add
    their step, and with the group's eighth-note rule a preset without a tempo keeps
    the speed of the eighth note across a change of beat unit. */
class MetronomePresetTempo
{
public:
    /** The preset's own starting tempo (BPM): its first tempo entry when it is an
        absolute tempo that is positive, taken directly (no transition) or from the
        start of a ramp (transitions 1 and 2, with a positive start). None otherwise. */
    static std::optional<double> ownTempo (const MetronomePreset& preset);

    /** Whether loading preset `index` carries the tempo through the group: some
        preset before it (any preset for a negative index) changes the tempo. */
    static bool carriesTempo (const MetronomePresetGroup& group, int index);

    /** The tempo preset `index` starts at when the presets before it are played in
        order from `tempo` (BPM), the current beat scale (0: the default for
        `noteBase`) and note base. A negative index or an empty group keeps `tempo`. */
    static double carriedTempo (const MetronomePresetGroup& group, int index, double tempo, double beatScale,
                                int noteBase);
};
