#pragma once

#include <juce_core/juce_core.h>

namespace mvtest
{
/** The factory sound archives of the build ("<Stem>_v001.zip" in the build's assets
    folder), unpacked the way the program unpacks them into its data folder: one
    folder per archive, named like it. Done once per test process, into a folder
    below the process's temporary root; returns that folder (invalid when the build
    made no archives). Safe to call from several tests. */
juce::File unpackFactorySounds();
} // namespace mvtest
