#pragma once

#include "FactorySet.h"

#include <juce_core/juce_core.h>

/** Writes a made set as the program installs it and packs it into its archive. */
namespace SetWriter
{
/** Gives instrument zones contiguous key ranges: each zone up to half-way to the
    next, the lowest down to key 0 and the highest up to key 127. */
void spreadKeyRanges (FactorySet& set);

/** Scales every sample of an instrument by one factor, so that its typical zone
    (the median of the zones' levels over their first second) plays at targetRms,
    unless that would take a peak above maxPeak. Instruments then sound about
    equally loud, and each keeps its own balance from low to high notes. */
void normaliseLevel (FactorySet& set, double targetRms, float maxPeak);

/** Writes the set's files into workRoot/<stem>_v<version>/ (its samples, the ".quil"
    descriptor, the patch and credits), loads it back through the program's own
    reader as a check, and packs the folder into outFolder/<stem>_v<version>.zip,
    which is replaced only when it was written whole. */
bool writeArchive (const FactorySet& set, const juce::File& workRoot, const juce::File& outFolder, std::string& error);

/** "<stem>_v001". */
std::string versionedName (const FactorySet& set);
} // namespace SetWriter
