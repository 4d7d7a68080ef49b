/*
 * Reads the state of the sound output and works out which beat is heard: position moves the played
 * position back by a delay in beats, and index turns a position into a beat number.
 */
#include "pages/metronome/HeardBeat.h"

#include "controller/ActionBridge.h"
#include "state/AppState.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace
{
constexpr int tripletSubdivisionCodes[] = { 460, 465, 468 };
} // namespace

MetronomeOutputState MetronomeOutputState::readRegistered()
{
    MetronomeOutputState s;
    if (const auto* bridge = AppState::getInstance()->actionBridge)
    {
        s.metronomeEnabled = bridge->isMetronomeEnabled();
        s.audioOutputOpen = bridge->isAudioOutputOpen();
        s.outputLatencySeconds = bridge->getOutputLatencySeconds();
        s.abletonLinkEnabled = bridge->isAbletonLinkEnabled();
    }
    return s;
}

double HeardBeat::position (double played, double delay, double barLength) noexcept
{
    double heard = played - delay;
    // Played 0.5 with delay 1 in a 4-beat bar gives -0.5; floor (-0.125) is -1, so one bar is
    // added: 3.5.
    if (delay > played && barLength > 0.0)
        heard -= barLength * std::floor (heard / barLength);
    return heard;
}

int HeardBeat::index (double position, int beats) noexcept
{
    if (beats < 1)
        return -1;
    // % keeps the sign: -1 % 4 is -1, which becomes beat 3.
    const auto k = (std::int64_t)std::floor (position) % beats;
    return (int)(k < 0 ? k + beats : k);
}

bool HeardBeat::isTripletSubdivision (int code) noexcept
{
    return std::find (std::begin (tripletSubdivisionCodes), std::end (tripletSubdivisionCodes), code) !=
           std::end (tripletSubdivisionCodes);
}
