#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The list of temperaments to choose the alternate temperament from: the
    user temperaments first (rows 0..userCount-1, in the model's order), then
    the factory ones. Choosing a named row makes it the current temperament
    (custom_temperament and the model) and sends a change message.

    In the selecting mode several user rows can be selected together, each
    click toggling one; a factory row is only ever selected alone.
    Message thread only. */
class TemperamentChooser : public juce::Component, public juce::ListBoxModel, public juce::ChangeBroadcaster
{
public:
    TemperamentChooser();
    ~TemperamentChooser() override;

    /** Takes the names from the model and updates the list; nothing before the
        controller has made the managers. */
    void refreshData();

    /** The name of the row chosen last, or empty when none. */
    juce::String getSelectedTemperamentName() const;
    /** The selected user rows' names, in row order. */
    juce::StringArray getSelectedCustomTemperamentNames() const;

    /** Switches the selecting mode; entering it deselects every factory row. */
    void setSelecting (bool shouldSelect);
    bool isSelecting() const noexcept { return selecting; }

    bool isUserRow (int row) const noexcept { return row >= 0 && row < userCount; }
    /** Empty for a negative row or one past the end. */
    juce::String getNameForRow (int row) override;

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;

    void resized() override;

    juce::ListBox listBox;
    juce::Font nameFont{ 16.0f };
    juce::StringArray factoryNames, userNames;
    int factoryCount = 0, userCount = 0;
    /** -1 when no row is chosen; set before a row is selected by the program
        so that selecting it sends nothing. */
    int lastSelectedRow = -1;

private:
    juce::String nameOfRow (int row) const;
    void deselectFactoryRows();

    bool selecting = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TemperamentChooser)
};
