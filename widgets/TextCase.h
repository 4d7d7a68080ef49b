#pragma once

#include <juce_core/juce_core.h>

/** Capitals and small letters of interface texts in every script.

    juce::String's own case functions go through the C library's current locale,
    which in this program stays "C" and so changes ASCII letters only: a heading
    made from a translation would read "BLECHBLäSER". These use a UTF-8 locale of
    their own (falling back to JUCE's where the system has none). */
namespace TextCase
{
juce::String upper (const juce::String&);
juce::String lower (const juce::String&);
} // namespace TextCase
