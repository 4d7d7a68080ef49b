#pragma once

#include "engine/AudioTunerHistoryInfo.h"
#include "engine/PublishedValue.h"

#include <array>
#include <cstdint>
#include <vector>

namespace KavoAudio
{
/** The ring of the last 2048 note starts. One writer (the analysis thread)
    appends; readers on other threads copy records out without a lock and
    discard what the writer overwrote while they copied. When the ring is full
    the oldest record is dropped. */
class AudioTunerHistory
{
public:
    static constexpr int capacity = 2048;

    /** Analysis thread only. */
    void append (const AudioTunerHistoryInfo& record) noexcept;

    /** Appends the unread records to out, oldest first. Returns how many. */
    int read (std::vector<AudioTunerHistoryInfo>& out) const;

    /** The same, and moves the read position past the records appended. */
    int consume (std::vector<AudioTunerHistoryInfo>& out);

    /** Marks every record written so far as read. */
    void clear() noexcept;

    /** Positions count records since the detector was made; the readable
        records are those from the read position up to the write position. */
    std::uint64_t getReadPosition() const noexcept;
    std::uint64_t getWritePosition() const noexcept { return writePosition.load (std::memory_order_acquire); }

private:
    std::uint64_t copyUnread (std::vector<AudioTunerHistoryInfo>& out) const; // returns the end copied up to
    void advanceReadPosition (std::uint64_t to) noexcept;

    struct Slot
    {
        PublishedValue<double> note, timbre, time;
        PublishedValue<float> level;
    };

    std::array<Slot, capacity> slots;
    std::atomic<std::uint64_t> writePosition{ 0 }; // written by the analysis thread only
    std::atomic<std::uint64_t> readPosition{ 0 };  // written by readers only
};
} // namespace KavoAudio
