#pragma once

#include "widgets/GenericItemChooserItem.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class MeterSubdivInfo;

/** The rows of a beat-unit chooser, shared by the pages that offer one. */
namespace BeatUnitItems
{
/** Beat scales closer than this are one. */
constexpr double sameScale = 0.00001;

struct List
{
    juce::Array<GenericItemChooserItem> items;
    int selectedRow = -1; // the row of the current scale, -1 when none is
};

/** One row per beat scale of meterCode's family: "Default" for the family's own
    unit, else the unit's picture; row i carries makeData (i). */
List make (const MeterSubdivInfo&, int meterCode, double currentScale,
           const std::function<std::shared_ptr<GenericItemChooserItem::UserData> (int)>& makeData);
} // namespace BeatUnitItems
