#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class TemperamentTuningEditTable;

/** One row of the offset table: the interval's caption and a slider in cents
    for the offset of its pitch class in the table's working copy.

    The slider keeps every value within -100..+100 cents on a 0.0001-cent
    step; its text box is not typed into. While the table is editable a
    click on the slider's number opens the on-screen keypad, whose entry goes
    through the slider's own limits. Message thread only. */
class TuningItemRow : public juce::Component, public juce::Slider::Listener, public juce::Value::Listener
{
public:
    explicit TuningItemRow (TemperamentTuningEditTable& owner);
    ~TuningItemRow() override;

    /** Shows the row for an index of the table (its caption, its offset, and
        the slider enabled exactly while the table is editable). */
    void update (int rowIndex);

    void resized() override;
    void sliderValueChanged (juce::Slider*) override;
    /** The keypad's entry, handed to the slider. */
    void valueChanged (juce::Value&) override;
    /** Opens the keypad when the slider's number was clicked. */
    void mouseUp (const juce::MouseEvent&) override;

    int getRow() const noexcept { return row; }

    juce::Label caption;
    juce::Slider slider;

    static constexpr double minCents = -100.0, maxCents = 100.0, centsStep = 0.0001;

private:
    TemperamentTuningEditTable& table;
    int row = -1;
    /** What the keypad writes; loaded with the slider's value when it opens. */
    juce::Value keypadValue;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TuningItemRow)
};
