#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A transparent layer that draws a pink circle where the pointer presses and
    drags, so that screen recordings show the user's touches. It draws and reacts
    only while `enable_visual_touches` is on.

    A host adds it as its topmost child covering its own area and registers it as
    a mouse listener of itself and all nested children; the overlay takes no
    clicks, so every control below works as usual while the overlay sees the same
    events. It listens to AppState's touchOverlayBroadcaster, which clears the
    circle (a settings page was pushed, the onboarding card shown, the preferences
    changed). Message thread only. */
class VisualTouchInterface : public juce::Component, public juce::ChangeListener
{
public:
    static constexpr int defaultTouchDiameter = 40;
    static constexpr juce::uint32 touchColour = 0xffffc0cb; // pink
    static constexpr float touchAlpha = 0.5f;

    VisualTouchInterface();
    ~VisualTouchInterface() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override {}
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** Makes the widget kit's pop-up lists, settings navigation and keypad carry an
        overlay of this kind, and lets the kit clear them all; called at start-up. */
    static void installInWidgetKit();
    /** Undoes installInWidgetKit; called at tear-down. */
    static void removeFromWidgetKit();

    juce::Point<float> touchPosition; // top-left corner of the circle, in this component's coordinates
    bool touchShown = false;          // a press is in progress and the circle is drawn
    int touchDiameter = defaultTouchDiameter;

private:
    static bool enabled();
    void moveCircleTo (const juce::MouseEvent&);
    juce::Rectangle<int> circleArea() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VisualTouchInterface)
};
