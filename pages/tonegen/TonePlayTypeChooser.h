#pragma once

#include <array>
#include <juce_gui_basics/juce_gui_basics.h>

/** The small pop-up list from which the user picks how the sound page is
    played: "Pitch Wheel", "Pitch Grid" or "Keyboard", each row with its icon
    and the active play type's row in its own colour. Every click is reported,
    one on the current row too; the listener switches the page and closes the
    call-out box.

    Built ready to show (rows, icons, colours, 165 x 138, the current row from
    tone_play_type); the owner may change the public fields before it shows.
    Message thread only. */
class TonePlayTypeChooser : public juce::Component, public juce::ListBoxModel, public juce::Button::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void tonePlayChooserChanged (TonePlayTypeChooser*, int row) {}
    };

    TonePlayTypeChooser();
    ~TonePlayTypeChooser() override;

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    /** The row that stands for a play type: 0 the pitch wheel (0), 1 the pitch
        grid (3), 2 the keyboard and every other type (the string tuner plays on
        the keyboard's page). */
    static int rowForPlayType (int playType) noexcept;
    /** The play type a row chooses: 0, 3, and 2 for every other row. */
    static int playTypeForRow (int row) noexcept;

    int getNumRows() override;
    juce::String getNameForRow (int row) override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void buttonClicked (juce::Button*) override;

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::ListBox listBox;
    juce::Font rowFont{ 16.0f };
    std::array<juce::Image, 4> icons; // by play type
    juce::StringArray rowNames;
    int numRows = 0;
    int currentRow = 0; // the active play type's row
    juce::Colour rowTextColour{ 0xccffffff };
    juce::Colour currentRowTextColour{ 0xe666ccff };
    juce::Colour selectedRowColour{ 0x803d70c8 };

private:
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TonePlayTypeChooser)
};
