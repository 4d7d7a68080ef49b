#include "widgets/RemoteControlKeyListener.h"

#include "controller/RemoteControlManager.h"

RemoteControlKeyListener::RemoteControlKeyListener (RemoteControlManager& remoteControl)
    : manager (remoteControl)
{
}

bool RemoteControlKeyListener::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    return keyPressed (key);
}

bool RemoteControlKeyListener::keyPressed (const juce::KeyPress& key)
{
    // The manager keeps keys as the key code and modifier flags juce::KeyPress uses,
    // which are also the values its file stores.
    return manager.keyPressed (key.getKeyCode(), key.getModifiers().getRawFlags(), key.getTextDescription());
}
