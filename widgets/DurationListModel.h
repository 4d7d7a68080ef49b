#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

/** The rows of one DurationChooser list: the numbers 0 to n as text, drawn
    right-aligned. It passes a click on a row on, unless that row was the last
    one passed on. Message thread only. */
class DurationListModel : public juce::ListBoxModel
{
public:
    explicit DurationListModel (int n);

    int getNumRows() override;
    juce::String getNameForRow (int row) override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void selectedRowsChanged (int) override {}

    /** Called with the row when a row other than the last one passed on is clicked. */
    std::function<void (int)> onRowClicked;
    juce::StringArray items;
    juce::Font font{ 18.0f };
    juce::Colour textColour{ 0xcccccccc };
    juce::Colour selectedColour{ 0x4c1acccc };
    /** The row last passed on, -1 for none. */
    int lastClickedRow = -1;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DurationListModel)
};
