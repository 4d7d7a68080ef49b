#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kittest
{
/** Key presses and releases of the computer keyboard, sent through the X server to
    the window of a component on the desktop (see DesktopMouse): JUCE receives them
    as a user's keys, KeyPress::isCurrentlyDown included. The events go to that
    window whatever has the display's focus, so tests running side by side on one
    display do not disturb each other. After a key, run the message loop until its
    effect shows (runMessageLoopUntil). */
class DesktopKeys
{
public:
    /** The component must already be on the desktop. */
    explicit DesktopKeys (juce::Component&);
    ~DesktopKeys();

    /** A printable ASCII character's key (the unshifted one: 'a', ';'). */
    void press (char key);
    void release (char key);

private:
    void send (char key, bool down);

    juce::Component& component;
    void* display = nullptr;
    unsigned long time = 1000;

    JUCE_DECLARE_NON_COPYABLE (DesktopKeys)
};
} // namespace kittest
