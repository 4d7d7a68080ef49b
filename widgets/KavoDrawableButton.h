#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The kit's icon button: juce::DrawableButton with its own image placement,
    three further layouts with a label beside or above the image, and an
    optional drawing behind everything. */
class KavoDrawableButton : public juce::DrawableButton
{
public:
    /** Layouts beyond juce::DrawableButton's own styles, numbered after them. */
    enum ExtraStyle
    {
        ImageBelowTextLabel = 6,  // the label across the top, the image below it
        ImageLeftOfTextLabel = 7, // the image on the left, up to two lines of label on the right
        ImageRightOfTextLabel = 8 // the label on the left, the image on the right
    };

    KavoDrawableButton (const juce::String& name, juce::DrawableButton::ButtonStyle style);
    /** style: one of juce::DrawableButton's styles or an ExtraStyle. */
    KavoDrawableButton (const juce::String& name, int style);
    ~KavoDrawableButton() override;

    void paint (juce::Graphics&) override;
    juce::Rectangle<float> getImageBounds() const override;

    /** The layout including the kit's own styles. */
    int getLayoutStyle() const noexcept { return layoutStyle; }
    /** The layout of any drawable button: its kit layout, or its JUCE style. */
    static int getLayoutStyle (const juce::DrawableButton&);
    /** The image share of a drawable button: imageFraction of a kit button, else 0.75. */
    static float getImageFraction (const juce::DrawableButton&);

    /** Share of the width (with the image on the button background: of both
        sides) given to the image. Call resized() after changing it. */
    float imageFraction = 0.75f;
    /** Drawn into the whole button, behind the background and the image. */
    std::unique_ptr<juce::Drawable> backgroundDrawable;
    juce::RectanglePlacement backgroundPlacement{ juce::RectanglePlacement::stretchToFit };

private:
    int layoutStyle;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KavoDrawableButton)
};
