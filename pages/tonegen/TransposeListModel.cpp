/*
 * Gives the semitone rows their texts and turns rows into stored transpositions and back. Row and
 * semitones differ by rowOffset throughout, so the row with that number means no transposition.
 */
#include "pages/tonegen/TransposeListModel.h"

#include "model/NotationType.h"
#include "model/TuningManager.h"
#include "pages/tonegen/TransposeNames.h"
#include "state/AppState.h"

TransposeListModel::TransposeListModel (TransposeChooser& owner)
    : TransposeRowListModel (owner, makeRowTexts (AppState::getInstance()->config.notation_type), false)
{
}

juce::StringArray TransposeListModel::makeRowTexts (int notationType)
{
    // These two notations label a row with a note name counted from middle C.
    const bool shruti = notationType == kNotationCarnatic || notationType == kNotationHindustani;
    juce::StringArray rows;
    for (int r = 0; r < numRows; ++r)
    {
        const int semitones = r - rowOffset;
        rows.add (shruti ? KavoAudio::TuningManager::getShrutiName (TransposeNames::middleC + semitones)
                         : TransposeNames::describe (semitones));
    }
    return rows;
}

int TransposeListModel::rowFor (int semitones) noexcept
{
    // A value outside the rows gives -1 rather than the nearest row.
    return semitones >= -rowOffset && semitones <= numRows - 1 - rowOffset ? semitones + rowOffset : -1;
}

bool TransposeListModel::storeRow (int row)
{
    if (!juce::isPositiveAndBelow (row, numRows))
        return false;
    AppState::getInstance()->config.transpose_note = row - rowOffset;
    return true;
}
