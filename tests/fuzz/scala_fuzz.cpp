/*
 * Reads arbitrary text as a scale and traps when an accepted one has counts that disagree with its
 * lists.
 */
#include "FuzzText.h"
#include "model/ScalaReader.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto text = fuzzInputAsText (data, size);
    if (!text)
        return 0;
    if (const auto scale = KavoAudio::ScalaReader::read (*text))
    {
        // Whatever the file held, the counts never point past the lists.
        if (scale->use_count != (int)scale->intervals.size() - 1 ||
            scale->use_desc_count != (int)scale->descIntervals.size() - 1 || scale->intervals.front() != 0.0f)
            __builtin_trap();
        // A NaN or infinite interval would pass the count checks, so each value is tested.
        for (auto c : scale->intervals)
            if (!std::isfinite (c))
                __builtin_trap();
    }
    return 0;
}
