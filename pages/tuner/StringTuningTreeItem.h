#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class StringTuningChooser;

/** One row of the string-tuning tree: the hidden root, a group of tunings, or
    a tuning in its group. Only tunings can be selected; a tap on a group opens
    or closes it, and the user's choice of a tuning goes to the chooser.
    Message thread only. */
class StringTuningTreeItem : public juce::TreeViewItem
{
public:
    /** groupIndex -1: the root; tuningIndex -1: the root or a group row. */
    StringTuningTreeItem (StringTuningChooser& owner, int groupIndex, int tuningIndex, const juce::String& name);

    bool mightContainSubItems() override;
    void itemOpennessChanged (bool isNowOpen) override;
    int getItemHeight() const override;
    bool canBeSelected() const override;
    void paintItem (juce::Graphics&, int width, int height) override;
    void itemClicked (const juce::MouseEvent&) override;
    /** Also heard by the row the user's choice deselects; only a row that
        becomes selected acts. */
    void itemSelectionChanged (bool isNowSelected) override;

    bool isTuning() const noexcept { return tuningIndex >= 0; }

    const int groupIndex;
    const int tuningIndex;
    const juce::String name;
    StringTuningChooser& owner;

    static constexpr int rowHeight = 38;
    static constexpr juce::uint32 groupColour = 0xffadd8e6;
    static constexpr juce::uint32 tuningColour = 0xffffffff;
    static constexpr float groupFontHeight = 16.0f;
    static constexpr float tuningFontHeight = 15.0f;
    static constexpr int textIndent = 4;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StringTuningTreeItem)
};
