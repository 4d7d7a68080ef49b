#pragma once

#include <juce_core/juce_core.h>

/** A strict JSON reader (RFC 8259) for the catalogue files. Unlike a lenient
    parser it refuses trailing text, single-quoted strings and bare words, never
    recurses deeper than OutsideText::maxNestingDepth and never overflows on long
    numbers, so a damaged or hostile file is refused instead of half-read. */
struct JsonReader
{
    /** Parses one JSON value filling the whole text (surrounding white space
        allowed). Objects become juce::DynamicObject vars (members with an empty name
        are dropped, a repeated name keeps its last value), arrays juce::Array<var>,
        numbers int when integral and within int range, else double. False, with
        `result` unchanged, for anything that is not valid JSON. */
    static bool parse (const juce::String& text, juce::var& result);

    /** A JSON value taken as a number: numbers as they are, a string holding a
        number as that number, true as 1, anything else 0. Never infinite or NaN:
        values beyond float range ("1e999") and non-numbers give 0. */
    static float toFiniteFloat (const juce::var& value);

    /** A JSON value taken as text: strings as they are, numbers and booleans as
        they would be written, anything else (null, arrays, objects) empty. */
    static juce::String toText (const juce::var& value);
};
