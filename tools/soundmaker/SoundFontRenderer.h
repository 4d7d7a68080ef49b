#pragma once

#include "FactoryRecipes.h"
#include "FactorySet.h"

#include <memory>
#include <string>

struct _fluid_hashtable_t;
struct _fluid_synth_t;

/** Renders instrument zones from a General MIDI soundfont through libfluidsynth,
    measures each zone's pitch and loops the sustaining ones. One renderer per
    thread: a fluidsynth synthesiser is not shared. */
class SoundFontRenderer
{
public:
    SoundFontRenderer();
    ~SoundFontRenderer();

    bool loadSoundFont (const std::string& path, std::string& error);

    /** Every zone of the instrument, its fine tune measured so the zone plays its
        nominal note; false with error set when a zone has no measurable tone. */
    bool render (const FactoryRecipes::InstrumentRecipe& recipe, FactorySet& set, std::string& error);

private:
    _fluid_hashtable_t* settings = nullptr;
    _fluid_synth_t* synth = nullptr;
    int fontId = -1;

    std::vector<float> renderNote (int note, double holdSeconds, double releaseSeconds);
};
