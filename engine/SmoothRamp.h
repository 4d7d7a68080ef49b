#pragma once

#include <cmath>
#include <numbers>

namespace KavoAudio
{
/** A move of a gain from its current value to a target along half a cosine. It
    leaves and arrives with zero slope, so a tone scaled by it never changes from
    one sample to the next by more than the tone's own steepest step, as long as the
    move lasts at least about a third of the tone's period (a linear ramp always
    overshoots that at its corners). Audio thread only. */
class SmoothRamp
{
public:
    /** Jumps to a value. */
    void setCurrent (float value) noexcept
    {
        from = target = current = value;
        length = done = 0;
    }

    /** Moves from where it stands now to target over samples (at once for 0). */
    void moveTo (float newTarget, int samples) noexcept
    {
        from = current;
        target = newTarget;
        length = samples > 0 ? samples : 0;
        done = 0;
        if (length == 0)
            current = target;
    }

    /** The value for the next sample. audio thread: no locks, no allocation */
    float next() noexcept
    {
        if (done >= length)
            return current = target;
        ++done;
        const float shape = 0.5f - 0.5f * std::cos ((float)std::numbers::pi * (float)done / (float)length);
        return current = from + (target - from) * shape;
    }

    bool isMoving() const noexcept { return done < length; }
    float getCurrent() const noexcept { return current; }
    float getTarget() const noexcept { return target; }

private:
    float from = 0.0f, target = 0.0f, current = 0.0f;
    int length = 0, done = 0;
};
} // namespace KavoAudio
