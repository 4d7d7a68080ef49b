#pragma once

#include "widgets/KavoTextButton.h"
#include "widgets/MVXBigTextLookAndFeel.h"
#include "widgets/TouchOverlayHook.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The on-screen number pad that pages open when the user taps a number
    (tempo, reference pitch, bar counts, offsets). It floats in a call-out box
    beside the tapped control, shows the bound value dimmed until the first
    key, builds the new number as text from its keys or the computer keyboard,
    and writes it into the value on Done or Return. A click outside the box
    closes it without writing. Message thread only. */
class NumericEntryView : public juce::Component,
                         public juce::Timer,
                         public juce::Button::Listener,
                         public juce::Value::Listener
{
public:
    /** Opens a pad bound to value in a call-out box pointing at anchor, sized
        from anchor's top-level component; the box owns the pad. The pad
        shares value's underlying source, so the caller's Value object may go
        before the box does. Null when there is no anchor. */
    static juce::CallOutBox* launchEntry (juce::Value& value, juce::Component* anchor, bool allowNegative, bool nonZero,
                                          bool allowDecimal);

    /** The pad's size, at (0, 0), on a top-level component of that size. */
    static juce::Rectangle<int> padSizeFor (juce::Rectangle<int> topLevelBounds);

    NumericEntryView (juce::Value& value, bool allowNegative, bool nonZero, bool allowDecimal);
    ~NumericEntryView() override;

    /** The bound value changed elsewhere: it is what an emptied entry shows. */
    void valueChanged (juce::Value&) override;
    void buttonClicked (juce::Button*) override;
    /** Digits, "." (with allowDecimal), "-" (with allowNegative), Backspace or
        Delete, and Return; every other key is left to the parents. */
    bool keyPressed (const juce::KeyPress&) override;

    /** Writes the entry into the value: nothing when the entry is empty, or
        when it reads as 0 and nonZero is set. "-" and "." alone read as 0. */
    void commit();
    void insertValue (const juce::String& text);
    /** Puts "-" in front of the entry or takes it away. */
    void doNegative();
    void doBackspace();

    void resized() override;
    void timerCallback() override {}

    /** The look of the digit, decimal, minus and delete keys; declared first
        so that it outlives them. */
    MVXBigTextLookAndFeel keyLookAndFeel{ 24.0f };

    juce::OwnedArray<KavoTextButton> digitButtons; // index = digit
    KavoTextButton decimalButton{ "." };
    KavoTextButton minusButton{ "-" };
    KavoTextButton doneButton;
    KavoTextButton deleteButton;
    juce::Label valueLabel;
    /** Touch indicators over the pad, when the shell provides them. */
    TouchOverlayHook touchOverlay{ *this };

    const bool allowNegative;
    const bool nonZero;
    const bool allowDecimal;
    /** Refers to the caller's value source. */
    juce::Value value;
    /** What has been typed; empty until the first key. */
    juce::String enteredText;
    /** The bound value as text, shown dimmed while nothing is typed. */
    juce::String currentText;

    juce::FlexBox mainRow, outerColumn, keyRow1, keyRow2, keyRow3, keyRow4, keyColumn, actionColumn;

private:
    void showEntry();
    /** Commits, then closes the call-out box (or hides the pad outside one). */
    void commitAndClose();
    void buildLayout();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NumericEntryView)
};
