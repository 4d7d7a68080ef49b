#pragma once

namespace KavoAudio::CPU
{
/** Asks the system to keep the processor clock steady for audio work. Linux's
    governors need no such request from an application, so this does nothing;
    the engine start still calls it with the user's high-performance option. */
inline void setSustainedPerformanceMode (bool /*enabled*/) noexcept {}
} // namespace KavoAudio::CPU
