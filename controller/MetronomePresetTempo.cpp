/*
 * Finds a preset's starting tempo, either from its own first tempo entry or by replaying the
 * presets before it. The replay in carriedTempo() carries the tempo, beat scale and note base from
 * preset to preset, so the group's order decides the result. The front of the meter map is read
 * unchecked, as are the ends of the tempo map when usetempo is set, so neither may be empty there.
 */
#include "controller/MetronomePresetTempo.h"

#include "controller/MeterSubdivSetup.h"

#include <algorithm>

namespace
{
double firstBeatScale (const MetronomePreset& preset)
{
    const auto& entry = preset.meterMap.front();
    return entry.beatscale != 0.0 ? entry.beatscale : MeterSubdivSetup::defaultBeatScaleForNoteBase (entry.notebase);
}

bool hasNoTempo (const MetronomePreset& preset)
{
    return !preset.usetempo || preset.tempoMap.front().tempo == 0.0;
}
} // namespace

std::optional<double> MetronomePresetTempo::ownTempo (const MetronomePreset& preset)
{
    if (!preset.usetempo)
        return std::nullopt;
    const auto& first = preset.tempoMap.front();
    // The negated comparison also refuses a NaN tempo.
    if (!(first.tempo > 0.0) || first.tempo_style != 1)
        return std::nullopt;
    if (first.transition == 0)
        return first.tempo;
    if ((first.transition == 1 || first.transition == 2) && first.starting_tempo > 0.0)
        return first.starting_tempo;
    return std::nullopt;
}

bool MetronomePresetTempo::carriesTempo (const MetronomePresetGroup& group, int index)
{
    const int before = index < 0 ? group.getNumPresets() : std::min (index, group.getNumPresets());
    return std::any_of (group.presets.begin(), group.presets.begin() + before,
                        [] (const auto& preset) { return preset.usetempo; });
}

double MetronomePresetTempo::carriedTempo (const MetronomePresetGroup& group, int index, double tempo, double beatScale,
                                           int noteBase)
{
    if (index < 0 || group.getNumPresets() == 0)
        return tempo;

    double t = tempo;
    double scale = beatScale != 0.0 ? beatScale : MeterSubdivSetup::defaultBeatScaleForNoteBase (noteBase);
    int base = noteBase;
    for (int j = 0; j <= index; ++j)
    {
        const auto& preset = group.getPreset (j); // the default preset past the end
        const double presetScale = firstBeatScale (preset);
        const int presetBase = preset.meterMap.front().notebase;

        // Tested before usetempo, so under the eighth rule a preset with usetempo set and a first
        // tempo of 0 is converted here.
        if (group.eighth_equals_eighth && hasNoTempo (preset))
            t = MeterSubdivSetup::tempoKeepingEighth (t, base, scale, presetBase, presetScale);
        else if (preset.usetempo)
        {
            const auto& first = preset.tempoMap.front();
            if (first.tempo_style == 2 || first.transition == 3 || first.transition == 4)
            {
                // The target's own step is left out: with +5 in presets 0 and 1, starting from
                // 100, index 1 gives 105.
                if (j < index)
                    t += first.tempo_adj;
            }
            else
            {
                const auto& last = preset.tempoMap.back();
                // A ramp from 80 to 120 gives 80 when its preset is the target and 120 when a
                // later one is.
                if (j == index && last.starting_tempo > 0.0)
                    t = last.starting_tempo;
                else if (last.tempo > 0.0)
                    t = last.tempo;
            }
        }
        // Updated even when the tempo stayed the same, because the next conversion starts from
        // this beat unit.
        base = presetBase;
        scale = presetScale;
    }
    return t;
}
