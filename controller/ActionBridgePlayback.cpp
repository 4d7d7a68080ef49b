// The playback file and its loop sidecar.
#include "controller/ActionBridge.h"

void ActionBridge::storeFileMetadata() {}
