/*
 * Links each thread's open tallies into a stack through a thread-local pointer, so they must close
 * in reverse order of opening.
 */
#include "model/ValueTally.h"

namespace
{
thread_local ValueTally* innermost = nullptr;
} // namespace

ValueTally::ValueTally() noexcept
    : outer (innermost)
{
    innermost = this;
}

ValueTally::~ValueTally()
{
    innermost = outer;
    if (outer != nullptr)
        outer->noted += noted;
}

void ValueTally::note() noexcept
{
    if (innermost != nullptr)
        ++innermost->noted;
}
