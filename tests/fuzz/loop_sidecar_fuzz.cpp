// Feeds arbitrary text to the loop file kept beside a recording. Whatever it holds,
// the loop read must be usable as it stands (finite, not negative), and a loop that
// was read once must write and read back the same.
#include "FuzzSupport.h"
#include "controller/LoopSidecar.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace
{
bool usable (const LoopSidecar::Loop& loop)
{
    return std::isfinite (loop.start) && std::isfinite (loop.length) && loop.start >= 0.0 && loop.length >= 0.0;
}

bool same (const LoopSidecar::Loop& a, const LoopSidecar::Loop& b)
{
    return a.looping == b.looping && a.start == b.start && a.length == b.length;
}

/** Writes the loop and reads it back; aborts when that fails. */
LoopSidecar::Loop rewritten (const juce::File& audio, const LoopSidecar::Loop& loop)
{
    if (!LoopSidecar::write (audio, loop))
        std::abort();
    const auto again = LoopSidecar::read (audio);
    if (!again.has_value() || !usable (*again))
        std::abort();
    return *again;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto audio = mvfuzz::scratchFolder().getChildFile ("take.wav");
    if (!mvfuzz::writeInput (LoopSidecar::fileFor (audio), data, size))
        return 0;

    const auto loop = LoopSidecar::read (audio);
    if (!loop.has_value())
        return 0;
    if (!usable (*loop))
        std::abort();

    // The written text keeps a limited number of decimals, so the first rewrite may
    // round; from then on the loop must stay exactly as it is.
    const auto first = rewritten (audio, *loop);
    if (first.looping != loop->looping || !same (first, rewritten (audio, first)))
        std::abort();
    return 0;
}
