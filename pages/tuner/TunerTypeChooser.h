#pragma once

#include <array>
#include <juce_gui_basics/juce_gui_basics.h>

/** The two-row list from which the user switches the Tuner tab between the
    target tuner and the string tuner, each row with its icon and the tuner in
    use drawn in its own colour. It only paints its rows and reports the tapped
    row, the current one too; its owner switches the tab and closes the call-out
    the chooser lives in.

    Built ready to show (rows, icons, list colours, 165 x 92, the current row
    from `tuning_page_type`); the owner may change the public fields and the
    colours before it shows. Message thread only. */
class TunerTypeChooser : public juce::Component, public juce::ListBoxModel, public juce::Button::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void tunerTypeChooserChanged (TunerTypeChooser*, int row) {}
    };

    enum ColourIds
    {
        rowTextColourId = 0x1002830, // the rows other than the current one
        selectedRowBackgroundColourId = 0x1002840,
        currentRowTextColourId = 0x1002850
    };

    static constexpr int numTypeRows = 2;
    static constexpr int rowHeight = 44;
    static constexpr int chooserWidth = 165, chooserHeight = 92;
    static constexpr int iconSize = 60; // the icons' own size; rows draw them smaller

    TunerTypeChooser();
    ~TunerTypeChooser() override;

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    /** The row of the tuner in use: 1 for any non-zero `tuning_page_type`, else 0. */
    static int rowForTuningPageType (int tuningPageType) noexcept { return tuningPageType != 0 ? 1 : 0; }

    /** The icon of a tuner type (0 target, 1 string tuner), white on transparent at
        60 x 60; an invalid image for any other. */
    static juce::Image createIcon (int type);

    int getNumRows() override;
    /** The row's name; empty for a row outside the list. */
    juce::String getNameForRow (int row) override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void selectedRowsChanged (int) override {}
    void buttonClicked (juce::Button*) override {}

    void paint (juce::Graphics&) override {}
    void resized() override;

    juce::ListBox listBox;
    juce::Font rowFont{ 16.0f };
    std::array<juce::Image, numTypeRows> icons; // by row
    juce::StringArray rowNames;
    int numRows = 0;
    int currentRow = 0; // the tuner in use, drawn in the current-row colour

private:
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TunerTypeChooser)
};
