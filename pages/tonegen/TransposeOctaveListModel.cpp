/*
 * Ties the seven octave rows to shifts and writes a clicked one into the settings.
 */
#include "pages/tonegen/TransposeOctaveListModel.h"

#include "state/AppState.h"

namespace
{
juce::StringArray octaveTexts()
{
    return { "-3 8ve", "-2 8ve", "-1 8ve", "", "+1 8ve", "+2 8ve", "+3 8ve" };
}
} // namespace

TransposeOctaveListModel::TransposeOctaveListModel (TransposeChooser& owner)
    : TransposeRowListModel (owner, octaveTexts(), false)
{
}

int TransposeOctaveListModel::rowFor (int octaves) noexcept
{
    // The upper bound is 6 - 3 = 3, so 2 gives row 5, while 0 and 4 give -1.
    return octaves != 0 && octaves >= -rowOffset && octaves <= numRows - 1 - rowOffset ? octaves + rowOffset : -1;
}

bool TransposeOctaveListModel::storeRow (int row)
{
    if (!juce::isPositiveAndBelow (row, numRows))
        return false;
    // The blank row 3 is accepted too and stores 0.
    AppState::getInstance()->config.transposeoctave = row - rowOffset;
    return true;
}
