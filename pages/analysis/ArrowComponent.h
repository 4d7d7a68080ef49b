#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The arrow of an interval trainer cell: which way the melody went from the
    previous note, drawn from the left edge towards the right. */
class ArrowComponent : public juce::Component
{
public:
    enum Direction
    {
        level = 0,
        up = 1,
        down = 2,
        none = 3 // any other value draws nothing
    };

    ArrowComponent();

    void setDirection (int newDirection);
    int getDirection() const noexcept { return direction; }

    /** The arrow as last built, in the component's coordinates. */
    const juce::Path& getShape() const noexcept { return shape; }

    void paint (juce::Graphics&) override;
    void resized() override;

    struct Look
    {
        static constexpr juce::uint32 fill = 0xff808080, outline = 0xffffffff;
        static constexpr float outlineWidth = 1.0f;
        static constexpr float lineThickness = 4.0f, headWidth = 12.0f, headLength = 16.0f;
        static constexpr float levelStartX = 2.0f, slopeStartX = 4.0f;
        static constexpr float slopeEndX = 0.75f;                // of the width
        static constexpr float upEndY = 0.25f, downEndY = 0.75f; // of the height
    };

private:
    void rebuild();

    int direction = none;
    juce::Path shape;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArrowComponent)
};
