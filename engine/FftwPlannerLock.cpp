/*
 * Hands out one process-wide mutex, constructed on its first use.
 */
#include "engine/FftwPlannerLock.h"

namespace KavoAudio
{
std::mutex& getFftwPlannerLock() noexcept
{
    static std::mutex lock;
    return lock;
}
} // namespace KavoAudio
