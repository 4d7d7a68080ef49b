// The main window's two gestures: the pull-down metronome from near the top of the
// Tuner, Sound and Analysis tabs, and the sound-levels mixer swiped in from the right
// edge. This component already receives the mouse events of the pull-down page and
// of the first four tabs, their children included; until the gestures are built on
// them, these handlers do nothing.
#include "app/MainComponent.h"

void MainComponent::mouseDown (const juce::MouseEvent&) {}

void MainComponent::mouseDrag (const juce::MouseEvent&) {}

void MainComponent::mouseUp (const juce::MouseEvent&) {}
