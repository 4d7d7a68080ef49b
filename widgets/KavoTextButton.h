#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

/** The kit's text button. Its outline takes one of thirteen shapes so that
    groups of buttons can tile round and curved layouts; plain, pop-up-menu and
    middle clicks and a long press each have their own callback; it can flash.

    JUCE's button listeners and onClick hear every click as for any button. */
class KavoTextButton : public juce::TextButton, public juce::MultiTimer
{
public:
    enum ColourIds
    {
        /** Read from the button's own colours only; 0x804c4c4c when it has none. */
        outlineColourId = 0x1008015
    };

    /** Outline shapes (shapeStyle). Curves are quadratic unless named arcs. */
    enum Shape
    {
        roundedRectangle = 0,   // corners cornerRadius; also every value outside 1 to 12
        quarterBottomRight = 1, // square corner top left, curve through the bottom right
        quarterBottomLeft = 2,
        quarterTopRight = 3, // text against the left edge
        quarterTopLeft = 4,  // text against the right edge
        bowlRight = 5,       // right half of a bowl, its lowest point at the left edge
        bowlLeft = 6,        // left half of a bowl, its lowest point at the right edge
        archRight = 7,       // right half of an arch, its top at the left edge
        archLeft = 8,        // left half of an arch, its top at the right edge
        halfDiscRight = 9,
        halfDiscLeft = 10,
        wedge = 11, // a curve from the top corners down through the bottom centre
        dome = 12   // an arc from the bottom corners through the top centre
    };

    explicit KavoTextButton (const juce::String& text = {});
    ~KavoTextButton() override;

    /** Flashing: alpha alternates between 1 and 0.65 every 500 ms. Stopping
        restores full opacity at once. */
    void shouldFlash (bool flash);

    const juce::Path& getFillPath() const noexcept { return fillPath; }
    const juce::Path& getOutlinePath() const noexcept { return outlinePath; }

    /** Builds the fill path (also the hit area) and the outline path of a shape
        for a button of w by h. The rounded rectangle keeps the corners on
        connected edges (juce::Button::ConnectedEdgeFlags) square. */
    static void makeShapePaths (int shape, float w, float h, float cornerRadius, float arcRadius, juce::Path& fill,
                                juce::Path& outline, int connectedEdges = 0);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    bool hitTest (int x, int y) override;
    void resized() override;
    void clicked (const juce::ModifierKeys&) override;
    void paintButton (juce::Graphics&, bool isOver, bool isDown) override;
    void timerCallback (int timerId) override;

    /** A click that is neither a pop-up-menu nor a middle click. */
    std::function<void()> onPlainClick;
    /** A right-button or control click. */
    std::function<void()> onPopupClick;
    std::function<void()> onMiddleClick;
    /** The button has been held for longPressMs; the release then calls none
        of the three click functions. While it is empty no timer runs. */
    std::function<void()> onLongPress;

    /** One of Shape; call resized() after changing it, the radii or the
        connected edges. */
    int shapeStyle = roundedRectangle;
    float cornerRadius = 6.0f;
    /** Circle radius of the arc shapes; 0 or less: the circle through the
        button's corners that the shape needs. */
    float arcRadius = 0.0f;

    static constexpr int longPressMs = 800;
    static constexpr int flashIntervalMs = 500;
    static constexpr float flashDimAlpha = 0.65f;
    enum TimerIds
    {
        longPressTimer = 1,
        flashTimer = 2
    };

private:
    juce::Path outlinePath, fillPath;
    bool flashOn = false;
    bool longPressFired = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KavoTextButton)
};
