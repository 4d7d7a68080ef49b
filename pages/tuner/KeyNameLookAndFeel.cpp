/*
 * Swaps the typeface of the key buttons while universalFont is set, keeping the height the base
 * look chose.
 */
#include "pages/tuner/KeyNameLookAndFeel.h"

#include "model/NotationType.h"

juce::Font KeyNameLookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    const auto font = MVXLookAndFeel::getTextButtonFont (button, buttonHeight);
    return universalFont ? getUniversalFont().withHeight (font.getHeight()) : font;
}

bool KeyNameLookAndFeel::needsUniversalFont (int notation)
{
    // A range test, so it depends on the order of the codes.
    return notation >= kNotationJapanese1 && notation <= kNotationChinese;
}
