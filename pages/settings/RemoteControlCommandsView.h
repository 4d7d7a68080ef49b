#pragma once

#include "controller/ControlSource.h"
#include "widgets/ConfigBaseView.h"

class RemoteControlManager;

/** "Remote Control": one row per remote-control command in the command table's
    order, with the triggers learnt for it under its name. Tapping a command pushes
    its LearnNewTriggerView; when that page is popped the navigation lays this page
    out again, so new triggers show.

    Works on AppState's RemoteControlManager; without one the page is empty.
    Message thread only. */
class RemoteControlCommandsView : public ConfigBaseView
{
public:
    /** Lays itself out once. */
    RemoteControlCommandsView();
    ~RemoteControlCommandsView() override;

    void paint (juce::Graphics&) override;
    void updateState() override;
    /** A header, then one arrow row per command (row id = its place in the table). */
    void updateLayout() override;
    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;
    void sliderValueChanged (juce::Slider*) override;
    void configurationRowViewSelected (ConfigurationRowView*) override;
    void choiceButtonSelected (KavoChoiceButton*, int index, int id) override;

    /** Appends one trigger's description to text ("Key: Ctrl + R",
        "MIDI: Channel 1: Note: 60"); nothing for a kind it does not know. */
    static void makeLabel (ControlSource source, juce::String& text);

    /** All of a command's triggers in stored order, joined with ", ". */
    static juce::String describeTriggers (const std::vector<ControlSource>& triggers);

private:
    RemoteControlManager* const manager;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RemoteControlCommandsView)
};
