// Feeds arbitrary text to the metronome preset readers, then runs the operations
// the pages and the controller run on what they read. Nothing may crash, loop
// without end or overflow, and a record read once must write and read back the same.

#include "FuzzSupport.h"
#include "model/MetronomePresetGroup.h"
#include "model/RecordXml.h"

#include <cstdint>
#include <cstdlib>

namespace
{
void exercise (MetronomePreset& p)
{
    p.recomputeTotalBarBeatCount();
    for (int beat : { -1, 0, p.totalBeats - 1, p.totalBeats, std::numeric_limits<int>::max() })
        if (p.getBeatsPerBarAtBeat (beat) < 1)
            std::abort();
    p.recomputeTempoMapStartBeats();
    p.scaleAllTemposBy (1.5);
    p.recomputeForAutomation();
    if (p.totalBars < 0 || p.totalBeats < 0)
        std::abort();
}

void exercise (MetronomePresetGroup& g)
{
    mvfuzz::expectStable (g);
    for (auto& p : g.presets)
        exercise (p);
    const auto copy = g.getPreset (g.getNumPresets() / 2);
    g.insertPreset (1, copy);
    g.removePreset (0);
    g.removePreset (g.getNumPresets());
    g.recomputeBarNumbers();
    (void)g.getPreset (-1);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto xml = mvfuzz::parseInput (data, size);
    if (xml == nullptr)
        return 0;

    MetronomePresetGroup group;
    if (group.setState (*xml))
        exercise (group);

    MetronomePreset preset;
    if (auto* e = RecordXml::findRecord (*xml, MetronomePreset::elementName); e != nullptr && preset.setState (*e))
    {
        mvfuzz::expectStable (preset);
        exercise (preset);
    }
    return 0;
}
