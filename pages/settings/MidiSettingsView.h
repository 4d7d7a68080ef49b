#pragma once

#include "widgets/ConfigBaseView.h"

class MidiSettingsManager;

/** "MIDI": the input and output channels, three MIDI options, one switch per MIDI
    input and output, the permission for other programs to connect to our virtual
    ports, and the Bluetooth pairing row (inert where the system has no pairing).

    Every change the user makes goes at once into the MIDI settings manager and its
    document, then into "MidiSettings.xml"; showing the page writes nothing. While
    the page exists it is the manager's deviceListChanged receiver, so a device
    that comes or goes rebuilds it. The manager is AppState's; without one the page
    shows its rows and changes nothing. Message thread only. */
class MidiSettingsView : public ConfigBaseView
{
public:
    /** Row ids, found again with getRowById. */
    enum RowId
    {
        useAppTransposeRow = 0,
        inputChannelRow = 1,
        outputChannelRow = 2,
        allowPitchBendRow = 3,
        useNoteVelocityRow = 4,
        allowConnectionsRow = 8,
        bluetoothRow = 12,
        firstInputRow = 100,  // + k for the k-th input shown
        firstOutputRow = 1000 // + k for the k-th output shown
    };

    MidiSettingsView();
    ~MidiSettingsView() override;

    void paint (juce::Graphics&) override;
    /** Shows the manager's channels and options; the channel values arrive with an
        asynchronous notice that is never written back. */
    void updateState() override;
    /** Rebuilds every row from the manager's lists, then lays the page out. */
    void updateLayout() override;
    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;
    void sliderValueChanged (juce::Slider*) override;
    void configurationRowViewSelected (ConfigurationRowView*) override;
    void choiceButtonSelected (KavoChoiceButton*, int index, int id) override;

    /** Shown by the input channel box on 0 (any channel): it then reads "0mni". */
    static constexpr const char* anyChannelSuffix = "mni";

    juce::Slider* inputChannelSlider = nullptr;  // owned by its row
    juce::Slider* outputChannelSlider = nullptr; // owned by its row
    /** False while the values updateState set are still to be announced: those
        notices are not changes of the user's. */
    bool sliderEditsArmed = false;

    /** The device identifiers the input and output rows show, by k. */
    juce::StringArray shownInputs, shownOutputs;

private:
    juce::Slider* addChannelSlider (int rowId, const juce::String& rowTitle, double minimum);
    void addDeviceRows (bool isInput);
    void showInputSuffix();
    /** Stores an option in its member and in the attribute of the document's
        "Options" or "Channels" element, then writes the file. */
    void storeOption (const char* element, const char* attribute, int value);
    void toggleDevice (bool isInput, const juce::String& identifier);

    MidiSettingsManager* const manager;

    JUCE_DECLARE_WEAK_REFERENCEABLE (MidiSettingsView)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiSettingsView)
};
