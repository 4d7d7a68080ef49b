/*
 * Keeps the numbers as strings and serves a juce::ListBox from them, so a row's index equals the
 * number it shows.
 */
#include "widgets/DurationListModel.h"

DurationListModel::DurationListModel (int n)
{
    // The bound is inclusive: n = 3 gives the four rows 0 to 3, and a negative n gives none.
    for (int i = 0; i <= n; ++i)
        items.add (juce::String (i));
}

int DurationListModel::getNumRows()
{
    return items.size();
}

juce::String DurationListModel::getNameForRow (int row)
{
    return items[row];
}

void DurationListModel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    // A ListBox may ask for rows past the last item.
    if (row < 0 || row >= items.size())
        return;
    if (selected)
    {
        g.setColour (selectedColour);
        g.fillRect (0, 0, width, height);
    }
    g.setColour (textColour);
    g.setFont (font);
    g.drawText (items[row], 3, 0, width - 6, height, juce::Justification::centredRight, true);
}

void DurationListModel::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    if (row == lastClickedRow)
        return;
    lastClickedRow = row;
    if (onRowClicked)
        onRowClicked (row);
}
