// The sound page's note inputs: the pitch wheel, the string pads and the piano
// keyboard, the keyboard states it mirrors, and the interval voices.
#include "pages/tonegen/ToneGenPage.h"

// The page is built and laid out; what its inputs play is wired here. Until then
// they leave the page as it is.
void ToneGenPage::handleNoteOn (juce::MidiKeyboardState*, int, int, float) {}

void ToneGenPage::handleNoteOff (juce::MidiKeyboardState*, int, int, float) {}

void ToneGenPage::tonewheelOctaveUpdated (int) {}

void ToneGenPage::itemPressed (KeyStringGrid*, int, const juce::MouseEvent*) {}

void ToneGenPage::itemMoved (KeyStringGrid*, int, int, const juce::MouseEvent*) {}

void ToneGenPage::itemReleased (KeyStringGrid*, int, const juce::MouseEvent*) {}

void ToneGenPage::segmentChanged (KeyStringGrid*, int) {}

void ToneGenPage::intervalChooserChanged (IntervalChooser*, int, int) {}

void ToneGenPage::buttonStateChanged (juce::Button*) {}

void ToneGenPage::stopNote() {}

float ToneGenPage::getNoteFromGridIndex (int)
{
    return 0.0f;
}
