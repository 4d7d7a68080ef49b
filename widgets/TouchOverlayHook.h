#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

/** The touch-indicator overlay that the kit's pop-up lists and settings sheets
    carry, so that screen recordings show where the user touches.

    The overlay component belongs to the application shell, which installs
    makeOverlay (and resetOverlays) at start-up; until then owners carry none.
    An owner keeps one TouchOverlayHook: it adds the overlay as its top child
    and registers it as a mouse listener of itself and all nested children.
    Message thread only. */
class TouchOverlayHook
{
public:
    /** Makes one overlay; it must draw nothing over the owner's controls but
        its indicator. Empty: no overlays. */
    static inline std::function<std::unique_ptr<juce::Component>()> makeOverlay;
    /** Clears the indicator of every overlay (a settings page was pushed). */
    static inline std::function<void()> resetOverlays;

    /** Calls resetOverlays when it is installed. */
    static void resetAll();

    explicit TouchOverlayHook (juce::Component& owner);
    ~TouchOverlayHook();

    /** The overlay, or null when the shell installed none. */
    juce::Component* get() const noexcept { return overlay.get(); }

    /** Covers the owner's local bounds and stays the top child. */
    void layOut();

private:
    juce::Component& owner;
    std::unique_ptr<juce::Component> overlay;

    JUCE_DECLARE_NON_COPYABLE (TouchOverlayHook)
};
