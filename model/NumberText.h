#pragma once

#include <juce_core/juce_core.h>

/** Strict, locale-independent reading of one number token, for readers of files
    that must refuse what is not a number rather than guess at it. */
struct NumberText
{
    /** An optional sign and decimal digits filling the whole token, within int range. */
    static bool parseInt (const juce::String& token, int& value);

    /** A decimal number (optional sign, fraction and exponent) filling the whole
        token, finite in single precision. */
    static bool parseFloat (const juce::String& token, float& value);

    /** The same in double precision, finite. */
    static bool parseDouble (const juce::String& token, double& value);

    /** The shortest text that reads back as exactly the same float. */
    static juce::String formatFloat (float value);
};
