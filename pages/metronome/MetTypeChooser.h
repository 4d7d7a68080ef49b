#pragma once

#include <array>
#include <juce_gui_basics/juce_gui_basics.h>

/** The two-row list, shown in a call-out from the metronome tab, with which the
    user picks the simple or the advanced metronome. It marks the mode in force
    and reports the clicked row to its listeners; the opener acts on it and closes
    the call-out (the chooser never changes the setting nor closes itself).
    Message thread only. */
class MetTypeChooser : public juce::Component, public juce::ListBoxModel, public juce::Button::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** A row was clicked: 0 "Simple", 1 "Advanced" (also when it is current). */
        virtual void metTypeChooserChanged (MetTypeChooser*, int row) {}
    };

    /** The colours it sets on itself, read back while painting its rows. */
    enum ColourIds
    {
        textColourId = 0x1002830,
        selectedBackgroundColourId = 0x1002840,
        currentTextColourId = 0x1002850
    };

    /** Reads the mode in force (use_basic_met) once. */
    MetTypeChooser();
    ~MetTypeChooser() override;

    void addListener (Listener* l) { listeners.addIfNotAlreadyThere (l); }
    void removeListener (Listener* l) { listeners.removeFirstMatchingValue (l); }

    void paint (juce::Graphics&) override {}
    void resized() override;

    int getNumRows() override { return rowCount; }
    /** The row's name; empty outside the rows. */
    juce::String getNameForRow (int row) override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool rowIsSelected) override;
    /** Tells every listener, in the order they were added; one removed meanwhile
        is skipped. */
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void selectedRowsChanged (int) override {}
    void buttonClicked (juce::Button*) override {}

    static constexpr int width = 165, height = 92, rowHeight = 44, border = 2;
    static constexpr int iconSize = 70;

    juce::ListBox listBox;
    juce::Font rowFont{ 16.0f, juce::Font::plain };
    juce::StringArray names;
    int rowCount = 0;
    std::array<juce::Image, 2> rowIcons;
    int currentIndex = 0; // the mode in force: 0 simple, 1 advanced

private:
    // Told in the order they were added (juce::ListenerList calls the last first).
    juce::Array<Listener*> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MetTypeChooser)
};
