#pragma once

namespace widgettest
{
/** Counts the heap allocations (malloc, calloc, realloc and with them every
    operator new) that the current thread makes while the object lives.
    Not available under the sanitizers, which bring their own allocator. */
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter();
    ~ScopedAllocationCounter();

    int count() const;

    /** False where the allocator cannot be watched (sanitizer builds). */
    static bool isAvailable();

private:
    int before;
};
} // namespace widgettest
