#pragma once

#include "widgets/TouchOverlayHook.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <vector>

/** The pop-up list from which the player picks the tone generator's
    instrument: the patch catalogue's patches under the headers of their
    categories, the loaded patch marked. A choice loads the patch through the
    controller, stores it as the instrument of the current play type and closes
    the enclosing call-out box.

    The opener sizes it and calls refreshData before showing it. Marking the
    loaded patch is a selection too: lastSelectedRow is set first, so the list's
    report of it is never taken for a choice. Message thread only. */
class InstrumentChooser : public juce::Component, public juce::ListBoxModel, public juce::Button::Listener
{
public:
    /** One row: a category header or a patch. */
    struct InstrumentInfo
    {
        int index = 0;     // header: the category's number; patch: its place within the category
        juce::String name; // header: the upper-cased translated title; patch: the patch name
        bool isHeader = false;
    };

    InstrumentChooser();
    ~InstrumentChooser() override;

    /** Rebuilds the rows from the catalogue and marks the loaded patch, searching
        from the last row so that of two patches of one name the later is
        marked. Nothing without a catalogue. */
    void refreshData();

    int getNumRows() override;
    /** The translated name; empty outside the rows. */
    juce::String getNameForRow (int row) override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool rowIsSelected) override;
    /** A row other than lastSelectedRow was selected: a patch is chosen; a
        header is only remembered. */
    void selectedRowsChanged (int row) override;
    void listBoxItemClicked (int, const juce::MouseEvent&) override {}
    void buttonClicked (juce::Button*) override {}

    void resized() override;

    /** The rows. */
    const std::vector<InstrumentInfo>& getItems() const noexcept { return items; }

    /** The catalogue's category names, in the order the list shows them. */
    static const juce::StringArray& categoryKeys();

    static constexpr int rowHeight = 32;
    static constexpr int textInset = 4;
    static constexpr juce::uint32 backgroundColour = 0xff1a1a1a, outlineColour = 0xcc000000, textColour = 0xccf5f5f5,
                                  patchTextColour = 0xe6ffffff, selectedFill = 0xcc4c6680, headerFill = 0xb2404040,
                                  headerTextColour = 0xb2cccccc;

    juce::ListBox listBox;
    juce::Font rowFont{ 16.0f };
    /** The row last applied or marked; -1 when none. */
    int lastSelectedRow = -1;
    /** The five titles of categoryKeys, translated. */
    juce::StringArray categoryTitles;

private:
    std::vector<InstrumentInfo> items;
    int numRows = 0;
    TouchOverlayHook touchOverlay{ *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InstrumentChooser)
};
