#pragma once

#include <juce_core/juce_core.h>

namespace mvtest
{
/** Writes that would make a file longer than `bytes` fail for the life of the object,
    as on a full disk; deleting and renaming still work. Process-wide: use it only
    while no other thread writes files. */
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit (juce::int64 bytes);
    ~ScopedFileSizeLimit();

private:
    juce::int64 previousLimit = 0;
    void (*previousHandler) (int) = nullptr;

    JUCE_DECLARE_NON_COPYABLE (ScopedFileSizeLimit)
};
} // namespace mvtest
