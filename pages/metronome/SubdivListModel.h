#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MeterSubdivInfo;
class MeterSubdivParent;
class MetronomePreset;

/** The rows of a subdivision list: the subdivisions the meter catalogue offers
    for the note family of `meterCode`, each drawn as its rhythm picture.

    The model owns nothing. Its owner builds it once, fills the fields below,
    gives it to a juce::ListBox, selects the list's row, and sets on itself the
    five colours of ColourIds, which the rows are painted with. A click applies
    the subdivision where the list mode says and tells the owner through its
    MeterSubdivParent calls. Message thread only. */
class SubdivListModel : public juce::ListBoxModel
{
public:
    enum ListMode
    {
        presetEditor = 0,  // edits a meter-map entry of a stored preset
        metronomePage = 1, // the running settings; a last "Auto-Hide" row
        polyrhythm = 2     // the running settings, or the polyrhythm voice with isPoly
    };

    /** Colours read from the owner with findColour. */
    enum ColourIds
    {
        autoHideOutlineColourId = 0x1002830, // the unticked "Auto-Hide" box
        selectedBackgroundColourId = 0x1002840,
        separatorColourId = 0x1002850,
        autoHideFillColourId = 0x1002860,    // the ticked "Auto-Hide" box
        commonBackgroundColourId = 0x1002870 // the common subdivisions at the head of the list
    };

    SubdivListModel() = default;
    ~SubdivListModel() override;

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
    juce::String getNameForRow (int row) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void selectedRowsChanged (int) override {}

    /** The subdivision code of a row; 0 for a row beyond the family's list. */
    int codeForRow (int row) const;

    MeterSubdivParent* parent = nullptr; // the owner, not owned
    int meterCode = 0;                   // its note family chooses the rows
    bool isPoly = false;                 // edit the polyrhythm voice's subdivision
    int listMode = presetEditor;         // a ListMode; the owner sets it

private:
    bool isAutoHideRow (int row) const;
    /** The preset the preset editor's list edits; null when the owner's group or
        preset index lies outside the settings' groups or that group's presets. */
    MetronomePreset* editedPreset() const;
    void applyToPreset (int row);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SubdivListModel)
};
