/*
 * Shows one list built from two name arrays, user names first, and turns a selection into the
 * current temperament. refreshData() fetches the names and counts from the model; rows are then
 * resolved through isUserRow() and nameOfRow(), so the counts must match the arrays. A selection
 * arrives in selectedRowsChanged(), which writes the configuration, tells the model and then sends
 * the change message. lastSelectedRow is the guard there: a row stored in it beforehand is
 * selected without a message.
 */
#include "pages/tuner/TemperamentChooser.h"

#include "model/TuningManager.h"
#include "state/AppState.h"
#include "widgets/ColourSetting.h"

namespace
{
constexpr int rowHeight = 40;
constexpr int inset = 2;
constexpr ColourSetting listColours[] = {
    { juce::ListBox::backgroundColourId, 0xff0d0d0d },
    { juce::ListBox::textColourId, 0xccf5f5f5 },
};

struct RowColours
{
    juce::uint32 factoryName = 0xe6ffffcc;
    juce::uint32 userName = 0xe6ccffcc;
    juce::uint32 selectedFill = 0x804d7fb9;
    juce::uint32 userMarker = 0xffd3d3d3;
};
constexpr RowColours rowColours;

// In a row 400 wide the marker box spans x 360 to 394 and a user name x 4 to 360, while a factory
// name may run on to 400.
struct RowLayout
{
    int markerRightInset = 40; // the marker box starts this far from the right edge
    int markerWidth = 34;
    int nameX = 4;
};
constexpr RowLayout rowLayout;
} // namespace

TemperamentChooser::TemperamentChooser()
{
    listBox.setName ("temperamentTable");
    listBox.setRowHeight (rowHeight);
    listBox.setOutlineThickness (0);
    applyColours (listBox, listColours);
    listBox.setModel (this);
    addAndMakeVisible (listBox);
}

TemperamentChooser::~TemperamentChooser()
{
    // The list is a member and outlives this body, so it is detached first and cannot call back
    // into a half-destroyed model.
    listBox.setModel (nullptr);
}

void TemperamentChooser::refreshData()
{
    auto* tuning = AppState::getInstance()->tuningManager;
    if (tuning == nullptr)
        return;
    tuning->getTemperaments (factoryNames);
    tuning->getUserTemperaments (userNames);
    factoryCount = factoryNames.size();
    userCount = userNames.size();
    // The counts must be set before this, since the list asks getNumRows(). The repaint covers
    // names that changed while the number of rows stayed the same.
    listBox.updateContent();
    listBox.repaint();
}

juce::String TemperamentChooser::getSelectedTemperamentName() const
{
    return nameOfRow (lastSelectedRow);
}

juce::StringArray TemperamentChooser::getSelectedCustomTemperamentNames() const
{
    juce::StringArray names;
    const auto selected = listBox.getSelectedRows();
    for (int i = 0; i < selected.size(); ++i)
        if (isUserRow (selected[i]))
            names.add (userNames[selected[i]]);
    return names;
}

void TemperamentChooser::setSelecting (bool shouldSelect)
{
    selecting = shouldSelect;
    listBox.setMultipleSelectionEnabled (selecting);
    listBox.setClickingTogglesRowSelection (selecting);
    if (selecting)
        deselectFactoryRows();
}

juce::String TemperamentChooser::nameOfRow (int row) const
{
    if (row < 0)
        return {};
    if (row < userCount)
        return userNames[row];
    // With 3 user names, row 4 is factoryNames[1]. A row past the end gives an empty string, as
    // StringArray does for an index out of range.
    return factoryNames[row - userCount];
}

juce::String TemperamentChooser::getNameForRow (int row)
{
    return nameOfRow (row);
}

int TemperamentChooser::getNumRows()
{
    return userCount + factoryCount;
}

void TemperamentChooser::paintListBoxItem (int row, juce::Graphics& g, int w, int h, bool selected)
{
    if (selected)
        g.fillAll (juce::Colour (rowColours.selectedFill));

    const bool user = isUserRow (row);
    g.setFont (nameFont);
    if (user)
    {
        g.setColour (juce::Colour (rowColours.userMarker));
        g.drawText ("User", w - rowLayout.markerRightInset, 0, rowLayout.markerWidth, h,
                    juce::Justification::centredRight, false);
    }
    // A user name ends before the marker rather than running under it.
    const int nameRight = user ? w - rowLayout.markerRightInset : w;
    g.setColour (juce::Colour (user ? rowColours.userName : rowColours.factoryName));
    g.drawText (TRANS (nameOfRow (row)), rowLayout.nameX, 0, nameRight - rowLayout.nameX, h,
                juce::Justification::centredLeft, true);
}

void TemperamentChooser::selectedRowsChanged (int row)
{
    // The list reports every row it selects, so the row named last is always
    // the current temperament.
    const auto name = nameOfRow (row);
    if (row != lastSelectedRow && name.isNotEmpty())
    {
        auto& state = *AppState::getInstance();
        state.config.custom_temperament = name;
        if (state.tuningManager != nullptr)
            state.tuningManager->setTemperament (name);
        sendChangeMessage();
    }
    // Stored even when nothing was sent: deselecting everything reports -1, whose empty name
    // leaves the current temperament as it is.
    lastSelectedRow = row;
}

void TemperamentChooser::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    // Only user temperaments are selected together: a factory row clicked
    // stands alone, and a user row clicked after it drops it.
    if (!selecting || row < 0 || row >= getNumRows())
        return;
    if (!isUserRow (row))
        listBox.selectRow (row, true, true);
    else
        deselectFactoryRows();
}

void TemperamentChooser::deselectFactoryRows()
{
    // This is a copy of the selection, so deselecting rows inside the loop does not shift the
    // indices still to be visited.
    const auto selected = listBox.getSelectedRows();
    for (int i = selected.size(); --i >= 0;)
        if (!isUserRow (selected[i]))
            listBox.deselectRow (selected[i]);
}

void TemperamentChooser::resized()
{
    listBox.setBounds (getLocalBounds().reduced (inset));
}
