#pragma once

#include "pages/tonegen/CustomPianoKeyboard.h"
#include "widgets/DrawableComponent.h"
#include "widgets/KavoTextButton.h"
#include "widgets/MVXBigTextLookAndFeel.h"

#include <array>
#include <memory>

/** The scrollable piano: a CustomPianoKeyboard as wide as all 128 notes inside a
    viewport, a translucent strip across the top of the keys, and octave buttons in
    the two top corners.

    Dragging the strip sideways scrolls; dragging it up or down first widens or
    narrows the keys (a zoom for this gesture only: neither the key-width mode nor
    any setting changes). The owner applies two settings: the key-width mode (one of
    four widths, from a table chosen by the wrapper's width) and the scroll lock
    (locked, a drag over the keys plays a glissando; unlocked, it scrolls).

    The first layout with a positive width shows note 48 at the left; every later
    layout keeps the key that was at the left edge. Message thread only. */
class CustomPianoKeyboardWrapper : public juce::Component, public juce::Button::Listener
{
public:
    /** The application always passes the horizontal orientation. */
    explicit CustomPianoKeyboardWrapper (
        juce::MidiKeyboardState& state,
        juce::KeyboardComponentBase::Orientation orientation = juce::KeyboardComponentBase::horizontalKeyboard);
    ~CustomPianoKeyboardWrapper() override;

    /** The white key 4 pixels in from the view's left edge, near the keys' bottom;
        0 when no key is there. */
    int getLowestVisibleKey();

    /** Scrolls so that the key (below 0: note 0) starts at the view's left edge, as
        far as the keyboard reaches. */
    void scrollToKey (int key);

    /** Mode 0 to 3 (clamped): key widths from the narrow table on a wrapper up to
        1000 pixels wide, from the wide table above; the clamped mode is stored in
        "piano_key_width_mode". Keeps the key at the left edge. */
    void setKeyWidthMode (int mode);
    int getKeyWidthMode() const noexcept { return keyWidthMode; }

    /** Locked: drags starting on the keys play notes and never scroll. */
    void setScrollLock (bool lock);
    bool isScrollLocked() const noexcept { return !keysDragScroll; }

    void resized() override;
    void buttonClicked (juce::Button*) override;
    // The strip's gestures: the wrapper listens to the strip's mouse events.
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    static constexpr std::array<float, 4> wideKeyWidths{ 60.0f, 85.0f, 100.0f, 125.0f };
    static constexpr std::array<float, 4> narrowKeyWidths{ 30.0f, 40.0f, 60.0f, 80.0f };
    /** Widest wrapper, in pixels, that still uses the narrow widths. */
    static constexpr int narrowWidthLimit = 1000;
    /** Key widths a zoom stays within. */
    static constexpr float minZoomKeyWidth = 30.0f, maxZoomKeyWidth = 130.0f;
    /** Pixels a strip drag must move before it becomes a scroll or a zoom. */
    static constexpr int dragDeadZone = 5;
    /** Key width gained per pixel dragged upwards. */
    static constexpr double zoomPerPixel = 0.4;

    juce::Viewport& getViewport() noexcept { return viewport; }
    juce::Component& getDragStrip() noexcept { return dragStrip; }
    KavoTextButton& getOctaveUpButton() noexcept { return *octaveUpButton; }
    KavoTextButton& getOctaveDownButton() noexcept { return *octaveDownButton; }

private:
    juce::Viewport viewport;
    juce::Component keyboardHolder;
    juce::DrawableRectangle stripShape;
    DrawableComponent dragStrip{ stripShape };

public:
    /** Owners set transposeOffset and the live-note fields here and repaint it. */
    CustomPianoKeyboard keyboard;

private:
    MVXBigTextLookAndFeel octaveUpLookAndFeel{ 36.0f };
    MVXBigTextLookAndFeel octaveDownLookAndFeel{ 40.0f };
    std::unique_ptr<KavoTextButton> octaveUpButton;
    std::unique_ptr<KavoTextButton> octaveDownButton;

    bool keysDragScroll = false;
    bool firstLayout = true;
    int keyWidthMode = 1;

    float zoomStartKeyWidth = 0.0f;
    int zoomStartDy = 0;
    bool zooming = false;
    bool horizontalDrag = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomPianoKeyboardWrapper)
};
