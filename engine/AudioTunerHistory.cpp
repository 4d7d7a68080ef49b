/*
 * Keeps records in a ring addressed by ever-growing positions, where the position modulo the
 * capacity picks the slot. The writer fills a slot, then advances the write position; readers copy
 * up to that position and afterwards check how far the writer got meanwhile. Reading and consuming
 * share this copy, but only consuming moves the read position.
 */
#include "engine/AudioTunerHistory.h"

#include <algorithm>

namespace KavoAudio
{
void AudioTunerHistory::append (const AudioTunerHistoryInfo& record) noexcept
{
    const auto w = writePosition.load (std::memory_order_relaxed);
    auto& slot = slots[(size_t)(w % capacity)];
    slot.note = record.note;
    slot.timbre = record.timbre;
    slot.level = record.level;
    slot.time = record.time;
    // Released after the fields are stored, so a reader that acquires this position also sees the
    // record before it.
    writePosition.store (w + 1, std::memory_order_release);
}

std::uint64_t AudioTunerHistory::getReadPosition() const noexcept
{
    const auto w = getWritePosition();
    // With 3000 records written, the oldest kept is 952, so a stored read position of 100 counts
    // as 952.
    const auto oldestKept = w > (std::uint64_t)capacity ? w - (std::uint64_t)capacity : 0;
    return std::max (readPosition.load (std::memory_order_acquire), oldestKept);
}

std::uint64_t AudioTunerHistory::copyUnread (std::vector<AudioTunerHistoryInfo>& out) const
{
    const auto first = getReadPosition();
    const auto end = getWritePosition();
    const auto start = out.size();
    for (auto p = first; p < end; ++p)
    {
        const auto& slot = slots[(size_t)(p % capacity)];
        out.push_back ({ slot.note, slot.timbre, slot.level, slot.time });
    }

    // Records the writer reached again while they were copied are no longer
    // the ones asked for: drop them from the front.
    const auto now = getWritePosition();
    const auto overwrittenBefore = now > (std::uint64_t)capacity ? now - (std::uint64_t)capacity : 0;
    if (overwrittenBefore > first)
    {
        // Capped at the number copied; entries the caller already had before start stay.
        const auto lost = (size_t)std::min<std::uint64_t> (overwrittenBefore - first, end - first);
        out.erase (out.begin() + (std::ptrdiff_t)start, out.begin() + (std::ptrdiff_t) (start + lost));
    }
    return end;
}

int AudioTunerHistory::read (std::vector<AudioTunerHistoryInfo>& out) const
{
    const auto before = out.size();
    copyUnread (out);
    return (int)(out.size() - before);
}

int AudioTunerHistory::consume (std::vector<AudioTunerHistoryInfo>& out)
{
    const auto before = out.size();
    // Advances only to the end copied, so records appended meanwhile stay unread.
    advanceReadPosition (copyUnread (out));
    return (int)(out.size() - before);
}

void AudioTunerHistory::clear() noexcept
{
    advanceReadPosition (getWritePosition());
}

void AudioTunerHistory::advanceReadPosition (std::uint64_t to) noexcept
{
    // Several readers may consume at once: the position only ever moves forward.
    auto expected = readPosition.load (std::memory_order_relaxed);
    // A failed exchange reloads expected, ending the loop once another reader has got as far.
    while (expected < to && !readPosition.compare_exchange_weak (expected, to, std::memory_order_release))
    {
    }
}
} // namespace KavoAudio
