#pragma once

#include "widgets/MVXLookAndFeel.h"

/** The look of the key buttons: the application's, with the names of the
    notations written in other scripts drawn in the universal font, which the
    interface font may lack. Its owner keeps it alive longer than the buttons. */
class KeyNameLookAndFeel : public MVXLookAndFeel
{
public:
    KeyNameLookAndFeel() = default;

    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;

    /** The notations whose names need the universal font (the Japanese and
        Chinese ones). */
    static bool needsUniversalFont (int notation);

    bool universalFont = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyNameLookAndFeel)
};
