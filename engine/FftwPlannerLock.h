#pragma once

#include <mutex>

namespace KavoAudio
{
/** FFTW's planner (plan creation and destruction) is not thread-safe, while
    executing a made plan on new arrays is. Every part of the program that makes
    or destroys FFTW plans holds this one process-wide lock while it does so;
    never take it on the audio thread. */
std::mutex& getFftwPlannerLock() noexcept;
} // namespace KavoAudio
