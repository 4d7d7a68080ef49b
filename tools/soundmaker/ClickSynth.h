#pragma once

#include "FactoryRecipes.h"
#include "FactorySet.h"

/** Synthesised sounds: the metronome clicks and the pure tone. */
namespace ClickSynth
{
/** The accent, plain and subdivision sounds of one click set. */
FactorySet makeClickSet (const FactoryRecipes::ClickSetRecipe& recipe);

/** A sine zone for each sampled note: one loop of a whole number of cycles that
    is a whole number of samples long, its tiny difference from the note recorded
    as fine tune. */
FactorySet makePureTone (const FactoryRecipes::InstrumentRecipe& recipe);
} // namespace ClickSynth
