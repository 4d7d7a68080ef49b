#pragma once

#include "pages/tonegen/KeyStringGridActiveStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** One pad of the string grid: the string's note name above its picture, a
    background while its note sounds, and the tuning highlight (upper band when
    sharp, lower band when flat, the whole body when in tune).

    Neither the pad nor its children take mouse clicks: the grid does the hit
    testing. The owner sets nameLabel's text and stringImage's image. */
class StringPad : public juce::Component
{
public:
    StringPad();

    void paint (juce::Graphics&) override;
    void resized() override;

    KeyStringGridActiveStyle activeStyle = StyleNone;
    bool selected = false; // the pad's note sounds

    juce::Label nameLabel;
    juce::ImageComponent stringImage;

    juce::DrawablePath topShape, bottomShape, bodyShape;
    float topOpacity = 0.0f, bottomOpacity = 0.0f, bodyOpacity = 0.0f;

    juce::Colour backgroundColour{ 0x00000000 };
    juce::Colour selectedBackgroundColour{ 0xa625443a };
    juce::Colour nearColour{ 0xffff8000 };
    juce::Colour farColour{ 0xffe60000 };
    juce::Colour inTuneColour{ 0xff1a991a };

    /** Label text colours: idle, and while a highlight shows. */
    static constexpr juce::uint32 labelColour = 0xfff5f5f5;
    static constexpr juce::uint32 activeLabelColour = 0xff00ffff;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StringPad)
};
