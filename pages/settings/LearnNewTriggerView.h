#pragma once

#include "controller/ControlSource.h"
#include "widgets/ConfigBaseView.h"

#include <set>

class RemoteControlManager;

/** One remote-control command's triggers: a switch per trigger marking it for
    deletion, the delete row, and the learn row that switches the manager's learn
    mode on and off. The manager learns the next key or MIDI message while learn
    mode is on; the page's timer sees the new trigger and rebuilds the page.

    Learn mode ends whenever the page lays itself out and when it goes. Works on
    AppState's RemoteControlManager; without one the page is empty. Message
    thread only. */
class LearnNewTriggerView : public ConfigBaseView, private juce::Timer
{
public:
    /** The two fixed rows, outside the range of trigger row ids (0, 1, ...). */
    static constexpr int learnRowId = 80085;
    static constexpr int deleteRowId = 1337;
    /** How often the page looks for a learnt trigger, ms. */
    static constexpr int pollIntervalMs = 50;

    explicit LearnNewTriggerView (RemoteControlCommand command);
    ~LearnNewTriggerView() override;

    void paint (juce::Graphics&) override;
    void updateState() override;
    /** Ends learn mode and rebuilds the rows from the command's triggers. */
    void updateLayout() override;
    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;
    void sliderValueChanged (juce::Slider*) override;
    void configurationRowViewSelected (ConfigurationRowView*) override;
    void choiceButtonSelected (KavoChoiceButton*, int index, int id) override;

    /** Starts the poll for learnt triggers. */
    void startPolling() { startTimer (pollIntervalMs); }
    /** One poll: a learnt trigger rebuilds the page. */
    void timerCallback() override;

    const RemoteControlCommand command;
    juce::String commandName;
    int triggerRowCount = 0;
    /** Trigger rows switched on for deletion. */
    std::set<int> selectedRows;

private:
    void deleteSelectedTriggers();
    void relayOut();

    RemoteControlManager* const manager;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LearnNewTriggerView)
};
