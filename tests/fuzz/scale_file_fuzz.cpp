/*
 * Runs arbitrary text through both readers and adds each scale that was read to an emptied
 * manager.
 */
#include "FuzzText.h"
#include "model/ScaleFileReader.h"
#include "model/ScaleManager.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto text = fuzzInputAsText (data, size);
    if (!text)
        return 0;

    KavoAudio::ScaleFileReader::readFavouriteNames (*text);
    if (const auto scales = KavoAudio::ScaleFileReader::readScales (*text))
    {
        KavoAudio::ScaleManager manager;
        manager.clear();
        for (const auto& s : *scales)
        {
            // A count must stay a valid index: with 8 intervals, use_count may be 7 at most.
            if (s.use_count >= (int)s.intervals.size() || s.use_desc_count >= (int)s.descIntervals.size())
                __builtin_trap();
            manager.addScale (s);
        }
    }
    return 0;
}
