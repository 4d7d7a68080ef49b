#pragma once

#include "widgets/BeatToggleGrid.h"

#include <string>

namespace widgettest
{
/** Each pad's lighting, from pad 0: '-' dark, 'x' lit, 'o' lit as silenced. */
inline std::string padLighting (const BeatToggleGrid& grid, int pads)
{
    std::string shown;
    for (int i = 0; i < pads; ++i)
        shown += !grid.pads[i]->active ? '-' : (grid.pads[i]->activeAlt ? 'o' : 'x');
    return shown;
}
} // namespace widgettest
