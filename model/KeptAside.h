#pragma once

#include <juce_core/juce_core.h>

/** Moving a file the program cannot use out of its way, so that the next write does
    not replace what the user had while the kept copy can still be mended or sent
    in. The copy is named "<name>.bad", numbered when such a file is already there. */
namespace KeptAside
{
constexpr const char* suffix = ".bad";

/** Renames the file with the suffix; the kept copy, or an empty File when the
    rename failed (the file then stays where it was). */
juce::File move (const juce::File& file);
} // namespace KeptAside
