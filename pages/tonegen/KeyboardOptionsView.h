#pragma once

#include "state/MVConfig.h"
#include "widgets/ConfigBaseView.h"

/** "Keyboard Options": switches for the tuner displays around the on-screen piano
    (the horizontal bar tuner, its cents, the note-start display and the live-note
    tint on the keys). Each switch stores its setting and asks the main window to
    refresh every page, which applies it. The only page of a KeyboardOptionsViewNav.
    Message thread only. */
class KeyboardOptionsView : public ConfigBaseView
{
public:
    /** One toggle row and the setting it writes. */
    struct Row
    {
        int id;
        const char* title;
        int gapAbove;
        bool MVConfig::*setting;
    };
    static const Row rows[4];

    /** Builds the rows; the navigation that shows the page lays it out. */
    KeyboardOptionsView();
    ~KeyboardOptionsView() override;

    /** Nothing: the navigation's rounded background shows through. */
    void paint (juce::Graphics&) override;
    /** Every toggle from its setting, without notifying. */
    void updateState() override;
    /** A row's toggle: stores its state and refreshes the pages; other buttons are ignored. */
    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override {}
    void sliderValueChanged (juce::Slider*) override {}
    void configurationRowViewSelected (ConfigurationRowView*) override {}
    void choiceButtonSelected (KavoChoiceButton*, int, int) override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyboardOptionsView)
};
