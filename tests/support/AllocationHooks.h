#pragma once

// The heap hooks behind ScopedAllocationCounter. They replace the C allocator's
// entry points for the whole program, so this header belongs in exactly one
// source file of a program (tests/support/AllocationCounter.cpp for the tests).

#include "AllocationCounter.h"

#include <cerrno>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define MV_WATCH_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define MV_WATCH_ALLOCATIONS 0
#endif
#endif
#ifndef MV_WATCH_ALLOCATIONS
#define MV_WATCH_ALLOCATIONS 1
#endif

namespace mvtest::allocationhooks
{
// Plain thread-locals of the executable: reading them allocates nothing.
inline thread_local int watching = 0;
inline thread_local int allocations = 0;
inline thread_local int frees = 0;

inline void noteAllocation() noexcept
{
    if (watching > 0)
        ++allocations;
}
} // namespace mvtest::allocationhooks

#if MV_WATCH_ALLOCATIONS
// glibc's own entry points. Defining these in the executable puts the hooks in
// front of them for the whole process; operator new and delete reach them too.
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void __libc_free (void*);

    void* malloc (std::size_t size) noexcept
    {
        mvtest::allocationhooks::noteAllocation();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t n, std::size_t size) noexcept
    {
        mvtest::allocationhooks::noteAllocation();
        return __libc_calloc (n, size);
    }

    void* realloc (void* p, std::size_t size) noexcept
    {
        mvtest::allocationhooks::noteAllocation();
        return __libc_realloc (p, size);
    }

    void free (void* p) noexcept
    {
        if (p != nullptr && mvtest::allocationhooks::watching > 0)
            ++mvtest::allocationhooks::frees;
        __libc_free (p);
    }

    int posix_memalign (void** result, std::size_t alignment, std::size_t size) noexcept
    {
        mvtest::allocationhooks::noteAllocation();
        *result = __libc_memalign (alignment, size);
        return *result != nullptr ? 0 : ENOMEM;
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size) noexcept
    {
        mvtest::allocationhooks::noteAllocation();
        return __libc_memalign (alignment, size);
    }

    void* memalign (std::size_t alignment, std::size_t size) noexcept
    {
        mvtest::allocationhooks::noteAllocation();
        return __libc_memalign (alignment, size);
    }
}
#endif

namespace mvtest
{
ScopedAllocationCounter::ScopedAllocationCounter()
    : allocationsBefore (allocationhooks::allocations)
    , freesBefore (allocationhooks::frees)
{
    ++allocationhooks::watching;
}

ScopedAllocationCounter::~ScopedAllocationCounter()
{
    --allocationhooks::watching;
}

int ScopedAllocationCounter::count() const
{
    return allocationhooks::allocations - allocationsBefore;
}

int ScopedAllocationCounter::frees() const
{
    return allocationhooks::frees - freesBefore;
}

bool ScopedAllocationCounter::isAvailable()
{
    return MV_WATCH_ALLOCATIONS != 0;
}
} // namespace mvtest
