#pragma once

#include "model/PitchTemperament.h"

#include <vector>

namespace KavoAudio
{
/** The factory temperaments, in the fixed order every temperament chooser shows and
    the current-temperament index counts. */
struct BuiltInTemperaments
{
    static std::vector<std::unique_ptr<PitchTemperament>> create();
};
} // namespace KavoAudio
