// The audio device graph: engine start and stop, device-list changes.
#include "controller/ActionBridge.h"

void ActionBridge::stopEngine()
{
    if (deviceManager != nullptr)
    {
        // A copy of the last explicit device choice, none when there never was one.
        savedDeviceState = deviceManager->createStateXml();
        deviceManager->closeAudioDevice();
    }
    stopTimer (defaultDevicePollTimerId);
}

void ActionBridge::audioDeviceListChanged() {}
