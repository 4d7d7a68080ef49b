/*
 * Offers the interval names as a list in which the row number stands for a number of semitones,
 * counted from -12. refreshData takes the row count from the shared names and has
 * updateSelectedState mark the row of the current interval. A user's selection runs the other way:
 * selectedRowsChanged turns the row into an interval and tells the listeners. lastSelectedRow
 * keeps the two directions from triggering each other.
 */
#include "pages/tonegen/IntervalChooser.h"

#include "model/MeterSubdivInfo.h"
#include "state/AppState.h"
#include "widgets/ColourSetting.h"

namespace
{
constexpr ColourSetting listColours[] = {
    { juce::ListBox::backgroundColourId, 0xff1a1a1a },
    { juce::ListBox::textColourId, 0xccf5f5f5 },
    { juce::ListBox::outlineColourId, 0x00000000 },
};
constexpr juce::uint32 rowTextColour = 0xe6ffffcc;
constexpr juce::uint32 selectedRowColour = 0x802e8b57;

constexpr int rowHeight = 40;
constexpr int listInset = 2;
constexpr int textLeft = 4;
// Row 0 is -12, row 12 is 0 and row 19 is +7; both conversions below rely on the names being in
// that order.
constexpr int semitonesOfFirstRow = -12;

// Null while there is no meterSubdivInfo; callers check before use.
const juce::StringArray* intervalNames()
{
    if (const auto* info = AppState::getInstance()->meterSubdivInfo)
        return &info->intervalNames;
    return nullptr;
}
} // namespace

IntervalChooser::IntervalChooser()
{
    applyColours (listBox, listColours);
    listBox.setModel (this);
    listBox.setRowHeight (rowHeight);
    listBox.setMultipleSelectionEnabled (false);
    if (auto* viewport = listBox.getViewport())
        viewport->setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
    addAndMakeVisible (listBox);
}

IntervalChooser::~IntervalChooser()
{
    listBox.setModel (nullptr);
}

void IntervalChooser::refreshData()
{
    const auto* names = intervalNames();
    if (names == nullptr)
        return;
    numRows = names->size();
    // Has to precede the selection, which needs the list to know its rows.
    listBox.updateContent();
    updateSelectedState();
}

void IntervalChooser::updateSelectedState()
{
    // Stays -1 when the interval has no row: 7 needs row 19, so a list of 19 names or fewer shows
    // no selection.
    int row = -1;
    for (int r = numRows - 1; r >= 0 && row < 0; --r)
        if (r + semitonesOfFirstRow == interval)
            row = r;

    // The list reports programmatic selections too: marking the row as the one
    // already chosen first keeps this from reading as a choice.
    lastSelectedRow = row;
    if (row < 0)
    {
        listBox.deselectAllRows();
        return;
    }
    listBox.selectRow (row, false, true);
    listBox.scrollToEnsureRowIsOnscreen (row);
}

int IntervalChooser::getNumRows()
{
    return numRows;
}

juce::String IntervalChooser::getNameForRow (int row)
{
    // Checked against the names themselves and not numRows, which holds the count from the last
    // refreshData.
    const auto* names = intervalNames();
    if (names == nullptr || !juce::isPositiveAndBelow (row, names->size()))
        return {};
    return (*names)[row];
}

void IntervalChooser::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    if (rowIsSelected)
        g.fillAll (juce::Colour (selectedRowColour));
    g.setColour (juce::Colour (rowTextColour));
    g.setFont (rowFont);
    g.drawText (getNameForRow (row), textLeft, 0, width - textLeft, height, juce::Justification::centredLeft, true);
}

void IntervalChooser::selectedRowsChanged (int row)
{
    // -1 comes when the selection is cleared: that is no choice.
    if (row < 0 || row == lastSelectedRow)
        return;
    interval = row + semitonesOfFirstRow;
    // Both members are updated before the call, because afterwards the chooser may no longer
    // exist.
    lastSelectedRow = row;
    // A listener may delete the chooser (the call-out box that owns it).
    juce::Component::BailOutChecker checker (this);
    // The checker ends the round as soon as the chooser is deleted, so the members are not read
    // again for later listeners.
    listeners.callChecked (checker, [this] (Listener& l) { l.intervalChooserChanged (this, slot, interval); });
}

void IntervalChooser::listBoxItemClicked (int, const juce::MouseEvent&) {}

void IntervalChooser::buttonClicked (juce::Button*) {}

void IntervalChooser::paint (juce::Graphics&) {}

void IntervalChooser::resized()
{
    // Leaves a margin of 2 pixels on each side of the list.
    listBox.setBounds (getLocalBounds().reduced (listInset));
}
