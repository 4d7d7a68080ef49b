/*
 * Turns a key press into a command by looking for the command table's fixed shortcut that equals
 * it.
 */
#include "app/FixedShortcutKeys.h"

#include "app/CommandTable.h"

FixedShortcutKeys::FixedShortcutKeys (juce::ApplicationCommandManager& manager)
    : commands (manager)
{
}

bool FixedShortcutKeys::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    for (const auto& entry : CommandTable::application)
        if (entry.shortcut == CommandTable::Shortcut::fixed && key == CommandTable::shortcutKey (entry, nullptr))
        {
            juce::ApplicationCommandTarget::InvocationInfo info (entry.id);
            info.invocationMethod = juce::ApplicationCommandTarget::InvocationInfo::fromKeyPress;
            info.keyPress = key;
            info.isKeyDown = true;
            // Invoked synchronously, so the result tells whether the command ran; false lets the
            // key travel on.
            return commands.invoke (info, false);
        }
    return false;
}
