// The audio device settings window: opened through the opener the application
// installs, on the device manager the engine start made.
#include "controller/ActionBridge.h"

void ActionBridge::showAudioSettingsDialog()
{
    if (deviceManager == nullptr || !audioSettingsWindowOpener)
        return;
    audioSettingsWindowOpener (*deviceManager);
}
