// The sound page's activation and timers: the live tuner readout, the practice
// time and the re-strike of latched string pads.
#include "pages/tonegen/ToneGenPage.h"

// The readout timer starts and the broadcasters are joined here once the readout
// is wired; until then activation leaves the page as it is.
void ToneGenPage::activateStuff() {}

void ToneGenPage::deactivateStuff() {}

void ToneGenPage::timerCallback (int timerId)
{
    if (timerId == padRepressTimerId)
        repressLatchedPads();
}

void ToneGenPage::updateRecordingLabel() {}
