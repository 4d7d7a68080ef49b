#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class TransposeChooser;

/** What the three lists of the transposition chooser share: fixed row texts,
    their look, and the rule that a clicked row is applied only when it is not
    the row this list applied last (lastRow), so that a second click on the
    same row does nothing even after the setting was changed elsewhere.
    Message thread only. */
class TransposeRowListModel : public juce::ListBoxModel
{
public:
    /** centredAndTranslated: the rows are names shown translated and centred;
        otherwise texts shown as they are, left-aligned. */
    TransposeRowListModel (TransposeChooser& owner, juce::StringArray rowTexts, bool centredAndTranslated);

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool rowIsSelected) override;
    /** Unless row is lastRow: stores it, remembers it, brings the chooser's
        lists and quick buttons in line and announces the change. */
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    /** Selections made by the chooser itself are not choices. */
    void selectedRowsChanged (int) override {}

    const juce::StringArray texts;
    juce::Font font{ 14.0f };
    /** The row this list applied last; -1 before the first. */
    int lastRow = -1;

    static constexpr juce::uint32 textColour = 0xcccccccc;
    static constexpr juce::uint32 selectedFill = 0x4c1acccc;
    static constexpr int textInset = 4;

protected:
    /** Writes the row's value into the settings; false when the row stands for
        no value (then nothing is announced). */
    virtual bool storeRow (int row) = 0;
    /** Whether, after a stored row, the chooser re-selects the instrument list
        by the new values (the instrument list keeps the row it was clicked on). */
    virtual bool reselectsInstrument() const { return true; }

    TransposeChooser& chooser;

private:
    const bool centredAndTranslated;

    JUCE_DECLARE_NON_COPYABLE (TransposeRowListModel)
};
