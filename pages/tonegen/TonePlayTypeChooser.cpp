/*
 * Shows three play types as list rows and reports clicks to listeners. The constructor prepares
 * the names, icons and current row before the list asks for its content, and painting then reads
 * them. Rows and play types are numbered differently, so two static functions translate between
 * them. A click changes nothing here: currentRow keeps its value and acting on the choice is left
 * to the listener.
 */
#include "pages/tonegen/TonePlayTypeChooser.h"

#include "pages/tonegen/TonePlayTypeIcons.h"
#include "state/AppState.h"
#include "widgets/ColourSetting.h"

namespace
{
constexpr ColourSetting listColours[] = {
    { juce::ListBox::backgroundColourId, 0xff1a1a1a },
    { juce::ListBox::textColourId, 0xccf5f5f5 },
    { juce::ListBox::outlineColourId, 0x00000000 },
};

constexpr int wheelType = 0, keyboardType = 2, gridType = 3;
constexpr int rowHeight = 44;
// Less the inset on both sides, the list is 134 high, room for three rows of 44 (132), so it can
// do without scroll bars.
constexpr int width = 165, height = 138;
constexpr int listInset = 2;
constexpr float iconShare = 0.75f; // of the row's height
constexpr int iconLeft = 2;
constexpr int textGap = 10;
constexpr float minimumTextScale = 0.5f;
} // namespace

TonePlayTypeChooser::TonePlayTypeChooser()
{
    applyColours (listBox, listColours);
    listBox.setModel (this);
    listBox.setRowHeight (rowHeight);
    listBox.setMultipleSelectionEnabled (false);
    if (auto* viewport = listBox.getViewport())
        viewport->setScrollBarsShown (false, false);
    addAndMakeVisible (listBox);

    // The order must match rowForPlayType and playTypeForRow, which hold the row numbers as
    // literals.
    rowNames = { TRANS ("Pitch Wheel"), TRANS ("Pitch Grid"), TRANS ("Keyboard") };
    numRows = rowNames.size();
    for (int type = 0; type < (int)icons.size(); ++type)
        icons[(size_t)type] = TonePlayTypeIcons::createIcon (type);
    currentRow = rowForPlayType (AppState::getInstance()->config.tone_play_type);
    // Comes after numRows is set, since the list learns its row count from getNumRows, which
    // returns 0 until then.
    listBox.updateContent();
    setSize (width, height);
}

TonePlayTypeChooser::~TonePlayTypeChooser()
{
    // The list box is declared before the names and icons and so is destroyed after them; without
    // a model it can't ask for rows that are already gone.
    listBox.setModel (nullptr);
}

int TonePlayTypeChooser::rowForPlayType (int playType) noexcept
{
    // Not a full inverse of playTypeForRow: type 1 gives row 2, and row 2 gives back type 2.
    return playType == wheelType ? 0 : playType == gridType ? 1 : 2;
}

int TonePlayTypeChooser::playTypeForRow (int row) noexcept
{
    return row == 0 ? wheelType : row == 1 ? gridType : keyboardType;
}

int TonePlayTypeChooser::getNumRows()
{
    return numRows;
}

juce::String TonePlayTypeChooser::getNameForRow (int row)
{
    if (!juce::isPositiveAndBelow (row, rowNames.size()))
        return {};
    return rowNames[row];
}

void TonePlayTypeChooser::paintListBoxItem (int row, juce::Graphics& g, int w, int h, bool rowIsSelected)
{
    if (rowIsSelected)
        g.fillAll (selectedRowColour);

    // For a row 44 high the icon is 33 square and starts 5 pixels down, and the text starts at 2 +
    // 33 + 10 = 45.
    const int side = (int)(iconShare * (float)h);
    const auto& icon = icons[(size_t)playTypeForRow (row)];
    if (icon.isValid())
        g.drawImageWithin (icon, iconLeft, (h - side) / 2, side, side, juce::RectanglePlacement::centred);

    const int textX = iconLeft + side + textGap;
    g.setColour (row == currentRow ? currentRowTextColour : rowTextColour);
    g.setFont (rowFont);
    g.drawFittedText (getNameForRow (row), textX, 0, w - textX, h, juce::Justification::centredLeft, 1,
                      minimumTextScale);
}

void TonePlayTypeChooser::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    // A listener may delete the chooser (the call-out box that owns it).
    juce::Component::BailOutChecker checker (this);
    // callChecked stops calling listeners once the chooser is gone, and nothing after it may touch
    // a member.
    listeners.callChecked (checker, [this, row] (Listener& l) { l.tonePlayChooserChanged (this, row); });
}

// Selection changes are not reported, because a click on the row already selected causes none and
// would be missed.
void TonePlayTypeChooser::selectedRowsChanged (int) {}

void TonePlayTypeChooser::buttonClicked (juce::Button*) {}

void TonePlayTypeChooser::paint (juce::Graphics&) {}

void TonePlayTypeChooser::resized()
{
    listBox.setBounds (getLocalBounds().reduced (listInset));
}
