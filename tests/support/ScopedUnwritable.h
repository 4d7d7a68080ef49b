#pragma once

#include <juce_core/juce_core.h>

namespace mvtest
{
/** Makes a file or folder refuse writes for the life of the object: its permission
    bits stop an ordinary user, the file system's immutable flag stops root. isActive()
    is false where neither works (the caller then skips its test). */
class ScopedUnwritable
{
public:
    explicit ScopedUnwritable (const juce::File& target);
    ~ScopedUnwritable();

    bool isActive() const noexcept { return active; }

private:
    juce::File target;
    bool active = false;
    bool usedImmutableFlag = false;
    int previousMode = 0;

    JUCE_DECLARE_NON_COPYABLE (ScopedUnwritable)
};
} // namespace mvtest
