#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class RemoteControlManager;

/** The window side of the remote control: added as a key listener to the main
    window and to every detached page window, it hands each key press to the
    manager, so learnt keys fire their commands in whichever window has the focus.
    A key the manager does not use goes on to the window's other key handling.

    As a command target it offers nothing. Message thread only. */
class RemoteControlKeyListener : public juce::KeyListener, public juce::ApplicationCommandTarget
{
public:
    /** The manager must outlive the listener's use by the windows. */
    explicit RemoteControlKeyListener (RemoteControlManager& manager);

    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    bool keyPressed (const juce::KeyPress& key);

    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands (juce::Array<juce::CommandID>&) override {}
    void getCommandInfo (juce::CommandID, juce::ApplicationCommandInfo&) override {}
    bool perform (const InvocationInfo&) override { return false; }

private:
    RemoteControlManager& manager;

    JUCE_DECLARE_NON_COPYABLE (RemoteControlKeyListener)
};
