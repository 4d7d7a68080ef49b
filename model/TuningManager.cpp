#include "model/TuningManager.h"

namespace KavoAudio
{
float TuningManager::applyTemperament (float note, float) const noexcept
{
    return note;
}
} // namespace KavoAudio
