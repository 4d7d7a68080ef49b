// Practice sessions, timed events and daily goals fed to the statistics store.
#include "controller/ActionBridge.h"

void ActionBridge::initSessionStartTime() {}
