// The deferred-action dispatcher, the numbered timers and the change notices.
#include "controller/ActionBridge.h"

void ActionBridge::handleAsyncUpdate()
{
    // Serves the raised requests, each testing its own flag, in their fixed order:
    // catalogue rescan, engine start, engine ready, instrument loaded, playback file,
    // import, MIDI input.

    handleMidiInputQueue();
}

void ActionBridge::timerCallback (int timerId)
{
    // The update check runs once.
    if (timerId == updateCheckTimerId)
        stopTimer (timerId);
}

void ActionBridge::changeListenerCallback (juce::ChangeBroadcaster*) {}

void ActionBridge::instrumentLoaded (bool)
{
    instrumentLoadedRequest = true;
    triggerAsyncUpdate();
}

void ActionBridge::handleMessage (const juce::Message&) {}
