// The patch reader on any text ("QuilletPatch" or "QuilletPatchGroup"): refused
// or read within its limits, never a crash.
#include "FuzzSupport.h"
#include "engine/PatchConfig.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    auto xml = mvfuzz::parseInput (data, size);
    if (xml == nullptr)
        return 0;
    KavoAudio::PatchConfig patch;
    if (patch.setPatchFileState (*xml))
    {
        if (patch.getLinkedPatchCount() > KavoAudio::PatchConfig::maxLinkedPatches || patch.min_pitch > patch.max_pitch)
            std::abort();
        patch.getPatchFileState(); // and it writes back
    }
    return 0;
}
