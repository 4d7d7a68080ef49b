/*
 * Shows a two-row list for choosing between the target tuner and the string tuner. The object is
 * its own list's model: the constructor prepares names and icons, and the list then calls back for
 * the row count, the painting and the clicks. A click leaves currentRow and the settings alone
 * here and only passes the row to the listeners, which act on it.
 */
#include "pages/tuner/TunerTypeChooser.h"

#include "pages/tonegen/TonePlayTypeIcons.h"
#include "state/AppState.h"
#include "widgets/ColourSetting.h"
#include "widgets/ResourceDrawings.h"

namespace
{
constexpr ColourSetting listColours[] = {
    { juce::ListBox::backgroundColourId, 0xff1a1a1a },
    { juce::ListBox::textColourId, 0xccf5f5f5 },
    { juce::ListBox::outlineColourId, 0x00000000 },
};
constexpr ColourSetting chooserColours[] = {
    { TunerTypeChooser::rowTextColourId, 0xccffffff },
    { TunerTypeChooser::selectedRowBackgroundColourId, 0x803d70c8 },
    { TunerTypeChooser::currentRowTextColourId, 0xe666ccff },
};

// These numbers index both the names and the icons and are what listeners receive, so their order
// must match rowNames.
constexpr int targetRow = 0, stringRow = 1;
constexpr int stringTunerPlayType = 1; // the sound page's play type that is the string tuner
constexpr int listInset = 2;
constexpr float iconShare = 0.75f; // of the row's height
constexpr int iconInset = 2;
constexpr int textGap = 10, textRightMargin = 8;
constexpr float minimumTextScale = 0.5f;
} // namespace

TunerTypeChooser::TunerTypeChooser()
{
    rowNames = { TRANS ("Target Tuner"), TRANS ("String Tuner") };
    numRows = rowNames.size();
    for (int row = 0; row < numTypeRows; ++row)
        icons[(size_t)row] = createIcon (row);

    applyColours (listBox, listColours);
    applyColours (*this, chooserColours);
    // The list may ask for its rows from here on, so the names, count and icons must be ready by
    // now.
    listBox.setModel (this);
    listBox.setOutlineThickness (0);
    if (auto* viewport = listBox.getViewport())
        viewport->setScrollBarsShown (false, false);
    listBox.setMultipleSelectionEnabled (false);
    listBox.setRowHeight (rowHeight);
    addAndMakeVisible (listBox);

    setSize (chooserWidth, chooserHeight);
    currentRow = rowForTuningPageType (AppState::getInstance()->config.tuning_page_type);
    listBox.updateContent();
}

TunerTypeChooser::~TunerTypeChooser()
{
    // The list box is a member and outlives this destructor's body; detaching it keeps it from
    // calling a model that is partly destroyed.
    listBox.setModel (nullptr);
}

juce::Image TunerTypeChooser::createIcon (int type)
{
    if (type == targetRow)
        return ResourceDrawings::createImage ("tab_target_tuner.svg", iconSize, iconSize);
    if (type == stringRow)
        return TonePlayTypeIcons::createIcon (stringTunerPlayType);
    return {};
}

int TunerTypeChooser::getNumRows()
{
    return numRows;
}

juce::String TunerTypeChooser::getNameForRow (int row)
{
    return juce::isPositiveAndBelow (row, rowNames.size()) ? rowNames[row] : juce::String();
}

void TunerTypeChooser::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    if (rowIsSelected)
        g.fillAll (findColour (selectedRowBackgroundColourId));

    // Icons are only ever drawn smaller than their own size, never blown up.
    const int side = (int)(iconShare * (float)height);
    // A row without a usable icon still gets its text, in the same place as the others.
    if (juce::isPositiveAndBelow (row, numTypeRows) && icons[(size_t)row].isValid())
        g.drawImageWithin (icons[(size_t)row], iconInset, iconInset, side, height - 2 * iconInset,
                           juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);

    // The background follows the list's selection and the text colour follows currentRow, so one
    // row can show both marks or neither.
    g.setColour (findColour (row == currentRow ? currentRowTextColourId : rowTextColourId));
    g.setFont (rowFont);

    g.drawFittedText (getNameForRow (row), side + textGap, 0, width - side - textRightMargin, height,
                      juce::Justification::centredLeft, 1, minimumTextScale);
}

void TunerTypeChooser::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    // A listener may delete the chooser (the call-out box that owns it).
    juce::Component::BailOutChecker checker (this);
    // The checker ends the round of calls once this component is deleted, so no member may be
    // touched after this line.
    listeners.callChecked (checker, [this, row] (Listener& l) { l.tunerTypeChooserChanged (this, row); });
}

void TunerTypeChooser::resized()
{
    listBox.setBounds (getLocalBounds().reduced (listInset));
}
