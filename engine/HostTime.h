#pragma once

#include <juce_core/juce_core.h>

namespace KavoAudio
{
/** The host clock in seconds: the common time base of the engine, the controller
    and the beat displays. Monotonic; safe on any thread, audio thread included. */
inline double get_current_host_time_secs() noexcept
{
    return juce::Time::getMillisecondCounterHiRes() * 0.001;
}
} // namespace KavoAudio
