#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The narrow pop-up list of intervals from an octave down to an octave up
    ("-8ve" .. "U" .. "+8ve"; row r is r - 12 semitones) from which a listen
    interval is chosen.

    The opener adds itself as listener, calls refreshData(), sets slot and
    interval, calls updateSelectedState() and shows the chooser in a call-out
    box; it closes the box when told of a choice. Opening it, and choosing the
    row already chosen, report nothing. Message thread only. */
class IntervalChooser : public juce::Component, public juce::ListBoxModel, public juce::Button::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** A new row was chosen: interval in semitones, slot as the opener set it. */
        virtual void intervalChooserChanged (IntervalChooser*, int slot, int interval) {}
    };

    IntervalChooser();
    ~IntervalChooser() override;

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    /** Fills the rows from the catalogue's interval names (none before the
        catalogue exists) and selects the current interval. */
    void refreshData();

    /** Selects the row of interval, scrolled into view, without reporting it;
        an interval outside the list clears the selection. */
    void updateSelectedState();

    int getNumRows() override;
    juce::String getNameForRow (int row) override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool rowIsSelected) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void buttonClicked (juce::Button*) override;

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::ListBox listBox;
    juce::Font rowFont{ 16.0f };
    int numRows = 0;
    int lastSelectedRow = -1; // the row last chosen or shown as chosen
    int interval = 0;         // semitones
    int slot = 0;             // which of the opener's intervals this is

private:
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IntervalChooser)
};
