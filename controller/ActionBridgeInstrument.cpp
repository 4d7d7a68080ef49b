// Instrument, tuning and reverb settings of the synthesiser and the pitch detectors.
#include "controller/ActionBridge.h"

void ActionBridge::setMidiBendRange (float) {}

void ActionBridge::updatedReferenceFreq() {}
