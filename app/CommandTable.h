#pragma once

#include "app/VavaderAvazoApplication.h"

#include <array>
#include <juce_gui_basics/juce_gui_basics.h>

class RemoteControlManager;

/** The command table as data: every command's id, English texts, category and
    shortcut, in the order the application and the main component register them.
    getCommandInfo of both targets reads it; the texts are translated where they are
    handed out. Message thread only. */
struct CommandTable
{
    enum class Shortcut
    {
        none,
        fixed, // the key with the command modifier (Ctrl here)
        learnt // the first key learnt for a remote-control command, when there is one
    };

    struct Entry
    {
        juce::CommandID id;
        const char* name;
        /** The name while the command's page has a window of its own; null for a
            command whose name never changes. */
        const char* detachedName;
        const char* description;
        const char* category;
        Shortcut shortcut = Shortcut::none;
        int key = 0;           // a fixed shortcut's key character
        int remoteCommand = 0; // a learnt shortcut's RemoteControlCommand
    };

    /** The application's commands, in registration order: the framework's quit
        command first; 15 and 16 are not assigned. */
    static const std::array<Entry, 17> application;
    /** The main component's commands (category "Popup"), in registration order. */
    static const std::array<Entry, 11> mainComponent;

    /** The entry of an id of either table; null for an id of neither. */
    static const Entry* find (juce::CommandID id);

    /** Fills in a command's information: translated name (the detached one while
        detached, when it has one), description and category, and its shortcut. A
        learnt shortcut is looked up in the remote control; it is left out when the
        remote control is null or has no key for the command. */
    static void fill (const Entry& entry, bool detached, const RemoteControlManager* remote,
                      juce::ApplicationCommandInfo& info);

    /** The key that a shortcut of the entry is pressed as, or an invalid key when it
        has no such key now. */
    static juce::KeyPress shortcutKey (const Entry& entry, const RemoteControlManager* remote);
};
