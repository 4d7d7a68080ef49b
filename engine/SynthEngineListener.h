#pragma once

namespace KavoAudio
{
/** Told by the synthesiser when an instrument load has finished. */
class SynthEngineListener
{
public:
    virtual ~SynthEngineListener() = default;

    /** Message thread. success: the requested sample set was found and read, and
        new notes play it; false: the set was not found or did not read, and the
        instrument played before stays. */
    virtual void instrumentLoaded (bool success) { (void)success; }
};
} // namespace KavoAudio
