/*
 * Writes X11 key events by hand and sends them to the component's own window over a display
 * connection separate from JUCE's. The connection lasts from constructor to destructor, and the
 * window is looked up anew at each key, so the component needs one at that moment.
 */
#include "support/gui/DesktopKeys.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <stdexcept>

namespace kittest
{
namespace
{
::Display* asDisplay (void* d)
{
    return static_cast<::Display*> (d);
}
} // namespace

DesktopKeys::DesktopKeys (juce::Component& c)
    : component (c)
    , display (XOpenDisplay (nullptr))
{
    if (display == nullptr)
        throw std::runtime_error ("no X display");
}

DesktopKeys::~DesktopKeys()
{
    XCloseDisplay (asDisplay (display));
}

void DesktopKeys::press (char key)
{
    send (key, true);
}

void DesktopKeys::release (char key)
{
    send (key, false);
}

void DesktopKeys::send (char key, bool down)
{
    auto* peer = component.getPeer();
    if (peer == nullptr)
        throw std::logic_error ("no window");
    auto* d = asDisplay (display);
    const auto window = (::Window) (juce::pointer_sized_uint)peer->getNativeHandle();

    XKeyEvent event{};
    event.type = down ? KeyPress : KeyRelease;
    event.display = d;
    event.window = window;
    event.root = DefaultRootWindow (d);
    event.subwindow = None;
    // Every event gets its own time: a release and a press with one time stamp
    // would pass for the keyboard's auto-repeat.
    event.time = time += 20;
    event.x = event.y = event.x_root = event.y_root = 1;
    event.same_screen = True;
    event.state = 0;
    // Printable ASCII codes equal their keysyms, so the character converts directly. Keycode 0
    // means the current keyboard map has no such key.
    event.keycode = XKeysymToKeycode (d, (KeySym)(unsigned char)key);
    if (event.keycode == 0)
        throw std::invalid_argument ("no key for that character");

    XSendEvent (d, window, True, down ? KeyPressMask : KeyReleaseMask, reinterpret_cast<XEvent*> (&event));
    // Flushes the request and waits until the server has handled it; False keeps events already
    // queued.
    XSync (d, False);
}
} // namespace kittest
