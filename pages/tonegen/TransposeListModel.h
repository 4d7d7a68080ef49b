#pragma once

#include "pages/tonegen/TransposeRowListModel.h"

/** The transposition chooser's semitone list: 23 rows, row r standing for a
    transposition of r - 11 semitones ("D♭ (-11)" .. "C (0)" .. "B (+11)"): the
    written note that sounds as concert C, and the offset. In the Carnatic and
    Hindustani notations the rows show shruti names instead. */
class TransposeListModel : public TransposeRowListModel
{
public:
    static constexpr int numRows = 23;
    static constexpr int rowOffset = 11; // row of no transposition

    /** Texts in the notation in force when the chooser is built. */
    explicit TransposeListModel (TransposeChooser& owner);

    /** The row texts for a notation (NotationType). */
    static juce::StringArray makeRowTexts (int notationType);

    /** The row of a transposition, or -1 when the list has none for it. */
    static int rowFor (int semitones) noexcept;

private:
    bool storeRow (int row) override;
};
