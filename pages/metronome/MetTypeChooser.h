#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Placeholder for the page to come. */
class MetTypeChooser : public juce::Component, public juce::ListBoxModel
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void metTypeChooserChanged (MetTypeChooser*, int row) {}
    };

    MetTypeChooser();
    ~MetTypeChooser() override;

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    int getNumRows() override { return rowNames.size(); }
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void resized() override { listBox.setBounds (getLocalBounds().reduced (2)); }

    juce::ListBox listBox;
    juce::StringArray rowNames;
    int currentRow = 0;

private:
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MetTypeChooser)
};
