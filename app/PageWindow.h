#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class MainComponent;
class RemoteControlKeyListener;
struct MVWindowState;

/** What every window that shows a page outside the main window shares: the
    desktop's own title bar (the window manager's decorations on Linux) with
    minimise and close buttons and, where asked for, a maximise button; a frame the
    user can resize; black behind the content; on the desktop from construction
    on, hidden until shown. Each one carries the remote-control key listener, so
    learnt keys fire their commands while it has the focus, as in the main window.
    Message thread only. */
class PageWindow : public juce::ResizableWindow
{
public:
    static constexpr juce::uint32 backgroundColour = 0xff000000;

    /** The title is shown as given (translated by the caller). */
    PageWindow (const juce::String& title, bool withMaximiseButton);
    ~PageWindow() override;

    int getDesktopWindowStyleFlags() const override;

    /** The key listener that hands key presses to the remote control; null while
        the program has no remote control (a window made on its own in a test). */
    RemoteControlKeyListener* getRemoteControlKeys() const noexcept { return remoteControlKeys.get(); }

protected:
    /** Shows a page: the page takes the size of bounds and becomes the content
        (not owned) that the window follows in size; then the window takes bounds,
        shows and comes to the front with the keyboard focus. */
    void showContent (juce::Component& page, juce::Rectangle<int> bounds);

    /** Shows a page that stays its owner's (see showContent): made visible first,
        since the tab it comes from may be hidden, and told of its visibility
        afterwards so that it starts its timers. */
    void showLentPage (juce::Component& page, juce::Rectangle<int> bounds);

    /** Shows the window at bounds and brings it to the front with the keyboard focus. */
    void showAt (juce::Rectangle<int> bounds);

    /** Writes the window's bounds into a window state, keeping its attached flag. */
    void storeBoundsIn (MVWindowState& state) const;

    /** Invokes the window command that puts the page back, asynchronously through
        the application's command manager. Only the first close request does: the
        command toggles, so a second click on the close box before the first was
        answered would open the window again. */
    void closeThroughCommand (int commandID);

    /** The main component while one is registered, else null. */
    static MainComponent* findMainComponent();

private:
    const bool maximiseButton;
    bool closeRequested = false; // the close command is on its way
    std::unique_ptr<RemoteControlKeyListener> remoteControlKeys;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PageWindow)
};
