#pragma once

#include "widgets/MVXLookAndFeel.h"

/** MVXLookAndFeel with larger button and slider text: text buttons draw their
    text up to maxTextHeight high and slider text boxes at that height. Set on
    single controls; the owner keeps it alive longer than they are. */
class MVXBigTextLookAndFeel : public MVXLookAndFeel
{
public:
    explicit MVXBigTextLookAndFeel (float maxTextHeight);

    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    juce::Button* createSliderButton (juce::Slider&, bool isIncrement) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;

    float maxTextHeight;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MVXBigTextLookAndFeel)
};
