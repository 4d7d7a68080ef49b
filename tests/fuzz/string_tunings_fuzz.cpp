/*
 * Reads arbitrary text into a tuning manager and traps when a note of an accepted file lies below
 * 0 or above 127, at either end.
 */
#include "FuzzText.h"
#include "model/StringTuningReader.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto text = fuzzInputAsText (data, size);
    if (!text)
        return 0;
    KavoAudio::TuningManager manager;
    if (KavoAudio::StringTuningReader::read (*text, manager))
        for (const auto& group : manager.stringTunings)
            for (const auto& tuning : group)
                for (auto note : tuning->notes)
                    if (note < 0.0f || note > 127.0f)
                        __builtin_trap();
    return 0;
}
