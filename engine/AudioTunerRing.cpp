#include "engine/AudioTunerRing.h"

namespace KavoAudio
{
void AudioTunerRing::write (const float* source, int count) noexcept
{
    const auto start = writePosition.load (std::memory_order_relaxed);
    const int skipped = count > size ? count - size : 0; // only the newest fit
    reservedPosition.store (start + (std::uint64_t)count, std::memory_order_relaxed);
    std::atomic_thread_fence (std::memory_order_release);
    for (int i = skipped; i < count; ++i)
        samples[(size_t)((start + (std::uint64_t)i) % size)].store (source[i], std::memory_order_relaxed);
    writePosition.store (start + (std::uint64_t)count, std::memory_order_release);
}

bool AudioTunerRing::read (std::uint64_t endPosition, float* dest, int count) const noexcept
{
    if (count <= 0 || count > size || endPosition < (std::uint64_t)count || endPosition > getWritePosition())
        return false;

    const auto start = endPosition - (std::uint64_t)count;
    for (int i = 0; i < count; ++i)
        dest[i] = samples[(size_t)((start + (std::uint64_t)i) % size)].load (std::memory_order_relaxed);

    // A reader that saw any sample of a later write also sees that write's
    // reservation: the writer must not have started on the oldest copied slot.
    std::atomic_thread_fence (std::memory_order_acquire);
    return reservedPosition.load (std::memory_order_relaxed) - start <= (std::uint64_t)size;
}
} // namespace KavoAudio
