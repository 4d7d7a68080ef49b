// The ".quil" descriptor reader on any text: refused or read, never a crash; a
// descriptor it accepts never names a file outside its folder.
#include "FuzzSupport.h"
#include "engine/SampleSetInfo.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    auto xml = mvfuzz::parseInput (data, size);
    if (xml == nullptr)
        return 0;
    KavoAudio::SampleSetInfo info;
    if (info.setState (*xml, "/sets/Some Set"))
        for (auto& zone : info.zones)
            if (!juce::File (info.getZoneFilePath (zone)).isAChildOf (juce::File ("/sets/Some Set")))
                std::abort();
    return 0;
}
