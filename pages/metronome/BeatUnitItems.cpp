/*
 * Builds the chooser's rows in the catalogue's order, so a row's index is also the index of its
 * beat scale, and notes which row matches the current scale.
 */
#include "pages/metronome/BeatUnitItems.h"

#include "model/MeterSubdivInfo.h"

#include <cmath>

BeatUnitItems::List
BeatUnitItems::make (const MeterSubdivInfo& catalogue, int meterCode, double currentScale,
                     const std::function<std::shared_ptr<GenericItemChooserItem::UserData> (int)>& makeData)
{
    List list;
    const auto& scales = catalogue.beatScalesForMeterCode (meterCode);
    for (size_t i = 0; i < scales.size(); ++i)
    {
        // A scale of about 0 stands for the family's own unit, so currentScale 0 selects
        // "Default".
        const double v = scales[i];
        auto item = v < sameScale ? GenericItemChooserItem (TRANS ("Default"))
                                  : GenericItemChooserItem ({}, catalogue.imageForBeat (meterCode, v));
        item.userdata = makeData ((int)i);
        list.items.add (item);
        if (std::abs (currentScale - v) < sameScale)
            list.selectedRow = (int)i;
    }
    return list;
}
