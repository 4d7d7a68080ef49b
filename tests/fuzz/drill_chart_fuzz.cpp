// Feeds arbitrary bytes to the drill-chart converter as the text of a CSV file.
// Nothing may crash or overflow; every group it makes keeps its bounds (preset
// count, bars of 1 to maxTopCount beats, finite tempos and measures within what
// the preset reader accepts) and writes and reads back the same.
#include "FuzzSupport.h"
#include "model/MetronomePresetGroup.h"
#include "model/RecordLimits.h"
#include "pages/presets/DrillChartFormatConverter.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
void expectBounded (const MetronomePreset& p)
{
    if (p.meterMap.size() != 1 || p.tempoMap.size() != 1)
        std::abort();
    const auto& m = p.meterMap.front();
    const double tempo = p.tempoMap.front().tempo;
    if (m.topcount < 1 || m.topcount > RecordLimits::maxTopCount || !m.beatsonly)
        std::abort();
    if (!std::isfinite (m.bardur) || m.bardur < 0.0 || m.bardur > RecordLimits::maxBarCount)
        std::abort();
    if (!std::isfinite (tempo) || tempo < 0.0 || tempo > RecordLimits::maxTempo || p.usetempo != (tempo > 0.0))
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const std::string text (reinterpret_cast<const char*> (data), size);
    MetronomePresetGroup group;
    DrillChartFormatConverter::convertCSVToPresetGroup (text, group);

    if (group.getNumPresets() > RecordLimits::maxPresetsPerGroup)
        std::abort();
    for (const auto& p : group.presets)
    {
        expectBounded (p);
        if ((size_t)p.name.getNumBytesAsUTF8() > DrillChartFormatConverter::maxNameBytes)
            std::abort();
    }
    if (group.getNumPresets() > 0)
        mvfuzz::expectStable (group);

    std::vector<std::string> fields;
    DrillChartFormatConverter::tokenizeCsvLine (text, fields, true);
    return 0;
}
