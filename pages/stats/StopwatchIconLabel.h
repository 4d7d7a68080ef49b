#pragma once

#include "pages/stats/StopwatchIcon.h"

/** A label whose text is followed by a small stopwatch: the 20 x 20 icon goes
    where the label's justification puts the end of the text, and the text ends
    5 px left of it, shortened with an ellipsis when there is no room. Otherwise
    an ordinary juce::Label (text, font, justification, colours).

    The icon is placed on resize and when the text changes; after changing the
    font or the justification, call resized(). Message thread only. */
class StopwatchIconLabel : public juce::Label
{
public:
    StopwatchIconLabel (const juce::String& name, const juce::String& text);
    ~StopwatchIconLabel() override;

    const StopwatchIcon& getIcon() const noexcept { return icon; }

    void paint (juce::Graphics&) override;
    void resized() override;

    static constexpr int iconSize = 20;
    static constexpr int iconGap = 5; // between the text's end and the icon
    static constexpr juce::uint32 iconTint = 0xffd2d2d2;

protected:
    void textWasChanged() override;

private:
    StopwatchIcon icon{ juce::Colour (iconTint) };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StopwatchIconLabel)
};
