#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** An on/off switch: a rounded track with a knob that slides to the right when
    on. A click toggles it; it shows no text. */
class SwitchButton : public juce::Button
{
public:
    enum ColourIds
    {
        knobColourId = 0x1b06000,
        trackOnColourId = 0x1b06001,
        trackOffColourId = 0x1b06002
    };

    /** The knob: a disc that lets clicks through to the switch. */
    class SwitchCircle : public juce::Component
    {
    public:
        SwitchCircle();
        void paint (juce::Graphics&) override;
    };

    explicit SwitchButton (const juce::String& name);
    ~SwitchButton() override;

    void resized() override;
    void paintButton (juce::Graphics&, bool isOver, bool isDown) override;

    /** Duration of the knob's slide. */
    int animationMs = 50;
    SwitchCircle knob;
    juce::ComponentAnimator animator;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SwitchButton)
};
