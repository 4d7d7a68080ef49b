#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The main window's keyboard shortcuts. JUCE's menu bar on Linux fires no
    shortcut, and the command manager's key mappings are attached to no window, so
    this key listener invokes the commands whose shortcut is fixed in the command
    table (Quit, Preferences, Copy, Paste with Ctrl). The keys learnt for the remote
    control are only shown in the menus: the remote control's own key listener
    fires them, once. A component that uses a key itself (a text editor's Ctrl+C)
    gets it first. Message thread only. */
class FixedShortcutKeys : public juce::KeyListener
{
public:
    /** The manager must outlive the listener. */
    explicit FixedShortcutKeys (juce::ApplicationCommandManager& manager);

    /** Invokes the command whose fixed shortcut the key is; true when it ran. A
        disabled command (Copy with no browser editing) leaves the key unused. */
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

private:
    juce::ApplicationCommandManager& commands;

    JUCE_DECLARE_NON_COPYABLE (FixedShortcutKeys)
};
