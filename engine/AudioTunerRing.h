#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace KavoAudio
{
/** The sample ring between the audio thread and the pitch detector's analysis
    thread: one writer, one reader, no lock. Positions count samples written
    since the ring was made, so they never wrap. A reader copies a stretch out
    and then checks that the writer has not come round again over it. */
class AudioTunerRing
{
public:
    static constexpr int size = 16384;

    // audio thread: no locks, no allocation
    void write (const float* samples, int count) noexcept;

    /** Samples written so far (what the reader may read up to). */
    std::uint64_t getWritePosition() const noexcept { return writePosition.load (std::memory_order_acquire); }

    /** Copies the count samples that end at endPosition into dest. Returns false
        when any of them is not in the ring (not written yet, or overwritten). */
    bool read (std::uint64_t endPosition, float* dest, int count) const noexcept;

private:
    std::array<std::atomic<float>, size> samples{};
    std::atomic<std::uint64_t> reservedPosition{ 0 }; // announced before the samples are stored
    std::atomic<std::uint64_t> writePosition{ 0 };    // published after they are stored
};
} // namespace KavoAudio
