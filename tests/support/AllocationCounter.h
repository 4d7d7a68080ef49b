#pragma once

namespace mvtest
{
/** Counts the heap calls that the current thread makes while the object lives:
    allocations (malloc, calloc, realloc, the aligned allocators, and through
    them every operator new) and frees. Real-time code must make neither.

    The counting hooks live in AllocationHooks.h, compiled once into the test
    support library; a program without it (a benchmark) includes that header in
    exactly one of its sources. Not available under the sanitizers, which bring
    their own allocator. */
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter();
    ~ScopedAllocationCounter();

    /** Allocations so far. */
    int count() const;
    /** Frees so far. */
    int frees() const;
    /** Both together. */
    int heapCalls() const { return count() + frees(); }

    /** False where the allocator cannot be watched (sanitizer builds). */
    static bool isAvailable();

private:
    int allocationsBefore, freesBefore;
};
} // namespace mvtest
