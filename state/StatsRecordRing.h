#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

/** A fixed ring of records with one producer thread and one consumer thread.
    The producer copies a record into the next free slot; a full ring refuses the
    record (the caller drops it) instead of waiting. The slots are allocated once;
    copying a record may still allocate for its strings and lists.

    Invariant: readCount <= writeCount <= readCount + capacity. Only the producer
    writes writeCount and only the consumer writes readCount; the release/acquire
    pair on each publishes the slot contents to the other side. */
template <typename Record, std::size_t capacity>
class StatsRecordRing
{
public:
    /** Producer side: false when the ring is full (the record is not taken). */
    bool push (const Record& record)
    {
        const auto write = writeCount.load (std::memory_order_relaxed);
        if (write - readCount.load (std::memory_order_acquire) >= capacity)
            return false;
        slots[write % capacity] = record;
        writeCount.store (write + 1, std::memory_order_release);
        return true;
    }

    /** Consumer side: moves the oldest record into `out`; false when empty. */
    bool pop (Record& out)
    {
        const auto read = readCount.load (std::memory_order_relaxed);
        if (read == writeCount.load (std::memory_order_acquire))
            return false;
        out = std::move (slots[read % capacity]);
        slots[read % capacity] = Record{};
        readCount.store (read + 1, std::memory_order_release);
        return true;
    }

    bool isEmpty() const noexcept
    {
        return readCount.load (std::memory_order_acquire) == writeCount.load (std::memory_order_acquire);
    }

    static constexpr std::size_t getCapacity() noexcept { return capacity; }

private:
    std::array<Record, capacity> slots{};
    std::atomic<std::uint64_t> writeCount{ 0 };
    std::atomic<std::uint64_t> readCount{ 0 };
};
