// The sound page's shaped controls, which tell a plain click from a pop-up click
// and a long press through callbacks of their own (temperament, interval voices,
// vibrato), the quick transpositions, the sheets they open and the back key.
#include "pages/tonegen/ToneGenPage.h"

// The callbacks are installed here, and the back key answered, once these
// controls are wired; until then they leave the page as it is and the back key
// is not used.
void ToneGenPage::installControlCallbacks() {}

void ToneGenPage::showVibratoOptionsView() {}

void ToneGenPage::toggleTemperament() {}

void ToneGenPage::showKeyTemperamentChooser() {}

bool ToneGenPage::backButtonPressed()
{
    return false;
}
