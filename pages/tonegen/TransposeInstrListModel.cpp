/*
 * Maps the rows of the instrument table to stored transpositions and back. A row's semitones and
 * octaves are written together, and the reverse search takes the first row that matches both.
 */
#include "pages/tonegen/TransposeInstrListModel.h"

#include "state/AppState.h"

namespace
{
juce::StringArray instrumentNames()
{
    juce::StringArray names;
    for (const auto& i : TransposeInstrListModel::instruments)
        names.add (juce::String::fromUTF8 (i.name));
    return names;
}
} // namespace

TransposeInstrListModel::TransposeInstrListModel (TransposeChooser& owner)
    : TransposeRowListModel (owner, instrumentNames(), true)
{
}

int TransposeInstrListModel::firstRowFor (int semitones, int octaves) noexcept
{
    // Starting at 1 skips the header, whose 0 and 0 would otherwise win over Concert Instrs in row
    // 1.
    for (size_t row = 1; row < instruments.size(); ++row)
        if (instruments[row].semitones == semitones && instruments[row].octaves == octaves)
            return (int)row;
    return -1;
}

juce::String TransposeInstrListModel::getNameForRow (int row)
{
    return juce::isPositiveAndBelow (row, texts.size()) ? juce::translate (texts[row]) : juce::String();
}

bool TransposeInstrListModel::storeRow (int row)
{
    // A click on the header must not reset the transposition to 0.
    if (row < 1 || row >= (int)instruments.size())
        return false;
    auto& config = AppState::getInstance()->config;
    config.transpose_note = instruments[(size_t)row].semitones;
    config.transposeoctave = instruments[(size_t)row].octaves;
    return true;
}
