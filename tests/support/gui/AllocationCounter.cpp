#include "support/gui/AllocationCounter.h"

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

namespace
{
// Plain thread-locals of the executable: reading them allocates nothing.
thread_local int watching = 0;
thread_local int allocations = 0;
} // namespace

#if MV_WATCH_ALLOCATIONS
// glibc's own entry points. Defining malloc, calloc and realloc in the
// executable puts these in front of them for the whole process; operator new
// reaches them too. free stays glibc's, which takes what these return.
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);

    void* malloc (std::size_t size) noexcept
    {
        if (watching > 0)
            ++allocations;
        return __libc_malloc (size);
    }

    void* calloc (std::size_t n, std::size_t size) noexcept
    {
        if (watching > 0)
            ++allocations;
        return __libc_calloc (n, size);
    }

    void* realloc (void* p, std::size_t size) noexcept
    {
        if (watching > 0)
            ++allocations;
        return __libc_realloc (p, size);
    }
}
#endif

namespace widgettest
{
ScopedAllocationCounter::ScopedAllocationCounter()
    : before (allocations)
{
    ++watching;
}

ScopedAllocationCounter::~ScopedAllocationCounter()
{
    --watching;
}

int ScopedAllocationCounter::count() const
{
    return allocations - before;
}

bool ScopedAllocationCounter::isAvailable()
{
    return MV_WATCH_ALLOCATIONS != 0;
}
} // namespace widgettest
