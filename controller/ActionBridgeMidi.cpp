// MIDI input and output routing: the controller's keyboard state and the MIDI input
// thread's queue.
#include "controller/ActionBridge.h"

void ActionBridge::handleNoteOn (juce::MidiKeyboardState*, int, int, float) {}

void ActionBridge::handleNoteOff (juce::MidiKeyboardState*, int, int, float) {}

void ActionBridge::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&) {}
