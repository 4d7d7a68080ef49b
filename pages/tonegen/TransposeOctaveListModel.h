#pragma once

#include "pages/tonegen/TransposeRowListModel.h"

/** The transposition chooser's octave list: 7 rows, row r standing for a shift
    of r - 3 octaves; the middle row (no shift) is blank. */
class TransposeOctaveListModel : public TransposeRowListModel
{
public:
    static constexpr int numRows = 7;
    static constexpr int rowOffset = 3; // row of no shift
    /** The row scrolled into view when no row is selected. */
    static constexpr int rowInViewWithoutShift = 5;

    explicit TransposeOctaveListModel (TransposeChooser& owner);

    /** The row that shows a shift, or -1: no shift and shifts beyond three
        octaves have none. */
    static int rowFor (int octaves) noexcept;

private:
    bool storeRow (int row) override;
};
