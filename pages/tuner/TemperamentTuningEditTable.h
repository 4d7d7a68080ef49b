#pragma once

#include "model/PitchTemperament.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The twelve interval offsets of a temperament as a list of rows, one per
    pitch class above the key (row 0 the unison, row 7 the fifth). It edits a
    working copy of its own, so nothing reaches the temperament until the
    editor copies the working copy back. Message thread only. */
class TemperamentTuningEditTable : public juce::Component, public juce::ListBoxModel
{
public:
    TemperamentTuningEditTable();
    ~TemperamentTuningEditTable() override;

    /** Copies names, offsets and the carried integer into the working copy
        and shows them; nothing for null. */
    void setFromPitchTemperament (const KavoAudio::PitchTemperament* temperament);

    /** Sliders move only while editable. */
    void setEditable (bool shouldBeEditable);
    bool isEditable() const noexcept { return editable; }

    /** The offset of a pitch class in the working copy, in cents. */
    double getCents (int pitchClass) const;
    /** Stores a value in cents into the working copy (semitones, single precision). */
    void setCents (int pitchClass, double cents);

    static juce::String getRowName (int row);

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
    juce::Component* refreshComponentForRow (int row, bool selected, juce::Component* existing) override;

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::ListBox listBox;
    KavoAudio::PitchTemperament workingTemperament;

private:
    bool editable = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TemperamentTuningEditTable)
};
