#pragma once

#include <atomic>

namespace KavoAudio
{
/** A value that one thread writes and other threads read without a lock, with
    the syntax of a plain field: `x = 1.0` stores, `double v = x` loads.

    It is a relaxed atomic, so a reader sees either the old or the new value,
    never a torn one; values written together may still be seen one step apart.
    Only types the processor handles without a lock are allowed, so loads and
    stores are safe on the audio thread. */
template <typename T>
class PublishedValue
{
public:
    static_assert (std::atomic<T>::is_always_lock_free, "a published value must be lock-free");

    constexpr PublishedValue() noexcept = default;
    constexpr PublishedValue (T initial) noexcept
        : value (initial)
    {
    }

    PublishedValue (const PublishedValue&) = delete;
    PublishedValue& operator= (const PublishedValue&) = delete;

    PublishedValue& operator= (T newValue) noexcept
    {
        set (newValue);
        return *this;
    }

    operator T() const noexcept { return get(); }

    T get() const noexcept { return value.load (std::memory_order_relaxed); }
    void set (T newValue) noexcept { value.store (newValue, std::memory_order_relaxed); }

    /** Takes the value and clears it in one step (for request flags). */
    T exchange (T newValue) noexcept { return value.exchange (newValue, std::memory_order_relaxed); }

private:
    std::atomic<T> value{};
};
} // namespace KavoAudio
