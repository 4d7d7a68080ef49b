/*
 * Backs a list box with a private copy of one temperament, so values can be changed and later
 * stored or dropped. Loading a temperament or switching editability refreshes the list, which runs
 * refreshComponentForRow and so updates the row components. Row numbers double as pitch classes,
 * and one range check guards both uses.
 */
#include "pages/tuner/TemperamentTuningEditTable.h"

#include "pages/tuner/TuningItemRow.h"
#include "widgets/ColourSetting.h"

namespace
{
// The intervals above the key, by pitch class.
constexpr const char* rowNames[KavoAudio::PitchTemperament::numOffsets] = {
    "1 (P1)", "2 (m2)", "3 (M2)", "4 (m3)",  "5 (M3)",  "6 (P4)",
    "7 (T)",  "8 (P5)", "9 (m6)", "10 (M6)", "11 (m7)", "12 (M7)",
};

constexpr int rowHeight = 40;
constexpr int inset = 2;
constexpr ColourSetting listColours[] = {
    { juce::ListBox::outlineColourId, 0xcc000000 },
    { juce::ListBox::backgroundColourId, 0xff1a1f1a },
    { juce::ListBox::textColourId, 0xccf5f5f5 },
};
constexpr double centsPerSemitone = 100.0;

bool isPitchClass (int i)
{
    return i >= 0 && i < KavoAudio::PitchTemperament::numOffsets;
}
} // namespace

TemperamentTuningEditTable::TemperamentTuningEditTable()
{
    listBox.setRowHeight (rowHeight);
    listBox.setOutlineThickness (1);
    applyColours (listBox, listColours);
    listBox.setModel (this);
    addAndMakeVisible (listBox);
}

TemperamentTuningEditTable::~TemperamentTuningEditTable()
{
    // The list box holds a plain pointer to its model. It is cleared here because
    // workingTemperament, declared after listBox, is destroyed first.
    listBox.setModel (nullptr);
}

void TemperamentTuningEditTable::setFromPitchTemperament (const KavoAudio::PitchTemperament* temperament)
{
    if (temperament == nullptr)
        return;
    workingTemperament.name = temperament->name;
    workingTemperament.shortName = temperament->shortName;
    workingTemperament.offsets = temperament->offsets;
    workingTemperament.carried = temperament->carried;
    listBox.updateContent();
}

void TemperamentTuningEditTable::setEditable (bool shouldBeEditable)
{
    editable = shouldBeEditable;
    // Must follow the flag change, so that rows updated by this refresh find the new value.
    listBox.updateContent();
}

double TemperamentTuningEditTable::getCents (int pitchClass) const
{
    // Offsets are held in semitones: a stored 0.02 comes back as about 2 cents.
    return isPitchClass (pitchClass) ? (double)workingTemperament.offsets[(size_t)pitchClass] * centsPerSemitone : 0.0;
}

void TemperamentTuningEditTable::setCents (int pitchClass, double cents)
{
    // An index outside 0 to 11 is ignored, and the list is not refreshed here.
    if (isPitchClass (pitchClass))
        workingTemperament.offsets[(size_t)pitchClass] = (float)(cents / centsPerSemitone);
}

juce::String TemperamentTuningEditTable::getRowName (int row)
{
    return isPitchClass (row) ? juce::String (rowNames[row]) : juce::String();
}

int TemperamentTuningEditTable::getNumRows()
{
    return KavoAudio::PitchTemperament::numOffsets;
}

void TemperamentTuningEditTable::paintListBoxItem (int, juce::Graphics&, int, int, bool)
{
    // Each row is a TuningItemRow, which paints itself.
}

juce::Component* TemperamentTuningEditTable::refreshComponentForRow (int row, bool, juce::Component* existing)
{
    // JUCE may ask for rows past the end to fill the visible area. Ownership of existing comes
    // with the call, so it must be returned or deleted.
    if (!isPitchClass (row))
    {
        delete existing;
        return nullptr;
    }
    // The cast also gives null for a null component, and deleting null does nothing.
    auto* itemRow = dynamic_cast<TuningItemRow*> (existing);
    if (itemRow == nullptr)
    {
        delete existing;
        itemRow = new TuningItemRow (*this);
    }
    itemRow->update (row);
    return itemRow;
}

void TemperamentTuningEditTable::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void TemperamentTuningEditTable::resized()
{
    listBox.setBounds (getLocalBounds().reduced (inset));
}
