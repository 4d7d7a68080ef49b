/*
 * Draws the rows and turns a click into a stored setting. The subclass writes the value, the
 * chooser brings its selection in line, and then the tuning broadcaster tells its listeners.
 */
#include "pages/tonegen/TransposeRowListModel.h"

#include "pages/tonegen/TransposeChooser.h"
#include "state/AppState.h"

TransposeRowListModel::TransposeRowListModel (TransposeChooser& owner, juce::StringArray rowTexts, bool centred)
    : texts (std::move (rowTexts))
    , chooser (owner)
    , centredAndTranslated (centred)
{
}

int TransposeRowListModel::getNumRows()
{
    return texts.size();
}

void TransposeRowListModel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    // The list box may also ask for the empty rows below the last one.
    if (!juce::isPositiveAndBelow (row, texts.size()))
        return;
    if (rowIsSelected)
        g.fillAll (juce::Colour (selectedFill));

    g.setColour (juce::Colour (textColour));
    g.setFont (font);
    // One line, narrowed to no less than 80 % before it is cut short.
    if (centredAndTranslated)
        g.drawFittedText (juce::translate (texts[row]), 0, 0, width, height, juce::Justification::centred, 1, 0.8f);
    else
        g.drawFittedText (texts[row], textInset, 0, width - 2 * textInset, height, juce::Justification::centredLeft, 1,
                          0.8f);
}

void TransposeRowListModel::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    if (row == lastRow)
        return;
    const bool stored = storeRow (row);
    // Remembered even when storeRow refused the row, so clicking it again does nothing.
    lastRow = row;
    // A row that stands for no value puts the lists back to what is in force.
    chooser.updateSelectedState (!stored || reselectsInstrument());
    if (stored)
        AppState::getInstance()->tuningBroadcaster.sendChangeMessage();
}
