#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** How a read-only label of a page is built: name, text, plain font of a
    height with the typeface style "Regular", justification and colour, and the
    few settings some labels add. Pages keep their labels as constexpr tables of
    these. The text goes through the translation unless marked, so tables mark
    their texts NEEDS_TRANS. */
struct LabelSpec
{
    const char* name;
    const char* text;
    float fontHeight;
    int justification; // juce::Justification flags
    juce::uint32 colour;
    float minimumHorizontalScale = 0.0f; // 0: the look-and-feel's own
    int focusOrder = 0;                  // explicit keyboard focus order; 0: none
    bool visible = true;
    float alpha = 1.0f;
    bool translated = true;

    /** Builds the label: never editable, black on transparent should an editor
        ever open, and letting presses through to what lies beneath (the labels
        of a page caption its buttons and touch areas). */
    void applyTo (juce::Label&) const;
};
