#pragma once

#include <juce_core/juce_core.h>

namespace KavoAudio
{
/** The note-name and temperament catalogue. (Being built out; the temperament
    application below is the part the engine relies on.) */
class TuningManager
{
public:
    TuningManager() = default;

    /** The note moved by the current temperament's offset for its pitch class
        above the key (a negative key: the manager's own key); unchanged under
        equal temperament. Safe on the audio thread: no lock, no allocation. */
    float applyTemperament (float note, float key) const noexcept;
};
} // namespace KavoAudio
