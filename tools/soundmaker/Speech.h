#pragma once

#include "FactoryRecipes.h"
#include "FactorySet.h"

#include <juce_core/juce_core.h>

/** The counting voices, spoken by espeak-ng. */
namespace Speech
{
/** Speaks every count or word of the recipe into files below workFolder and reads
    them back trimmed to the voice; false with error set when espeak-ng fails. */
bool makeVoiceSet (const FactoryRecipes::VoiceSetRecipe& recipe, const juce::File& workFolder, FactorySet& set,
                   std::string& error);
} // namespace Speech
