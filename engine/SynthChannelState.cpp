#include "engine/SynthChannelState.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace KavoAudio
{
namespace
{
constexpr int portamentoTime = 5, pan = 10, expressionController = 11, sustainPedal = 64, legatoPedal = 68,
              holdPedal = 69;

bool pedalDown (int value) noexcept
{
    return value >= 64;
}
} // namespace

bool SynthChannelState::setController (int number, int value) noexcept
{
    value = std::clamp (value, 0, 127);
    switch (number)
    {
    case portamentoTime:
    {
        const float share = (float)value / 127.0f;
        glideSeconds = share * share * longestGlideSeconds;
        return true;
    }
    case pan:
    {
        // 64 is the centre; 0 and 127 are fully left and right. A balance law keeps
        // the centre at unity on both sides and fades only the far side.
        const float position = std::clamp ((float)(value - 64) / 63.0f, -1.0f, 1.0f);
        const float halfPi = (float)std::numbers::pi * 0.5f;
        panLeft = position > 0.0f ? std::max (0.0f, std::cos (position * halfPi)) : 1.0f;
        panRight = position < 0.0f ? std::max (0.0f, std::cos (position * halfPi)) : 1.0f;
        return true;
    }
    case expressionController:
        expression = (float)value / 127.0f;
        return true;
    case sustainPedal:
        sustain = pedalDown (value);
        return true;
    case legatoPedal:
        legato = pedalDown (value);
        return true;
    case holdPedal:
        holdRelease = pedalDown (value);
        return true;
    default:
        return false;
    }
}
} // namespace KavoAudio
