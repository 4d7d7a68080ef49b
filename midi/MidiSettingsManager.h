#pragma once

#include "midi/MidiDeviceListEntry.h"
#include "midi/MidiSettings.h"

#include <functional>

/** The machine's MIDI inputs and outputs, whether each is connected, the MIDI
    channels and options, and the program's own virtual ports "Marovin Tuner" that
    other applications may connect to; all of it kept in "MidiSettings.xml" in the
    data folder.

    Every input is opened with the controller as its callback; the connection flag
    only decides whether it is started. Outputs are open exactly while connected;
    the controller mirrors its notes to them.

    Everything here runs on the message thread (the timer, the controller's
    dispatcher, the MIDI settings page); the lists are not locked. Only the opened
    inputs call the controller, on the MIDI thread. */
class NoticeList;

class MidiSettingsManager : public juce::Timer
{
    /** Owns every port held below, so it is declared first and destroyed last. */
    std::unique_ptr<MidiDeviceLayer> devices;
    juce::MidiInputCallback& callback;
    NoticeList* notices; // told of a settings file kept aside; may be null

public:
    static constexpr const char* settingsFileName = "MidiSettings.xml";
    static constexpr const char* virtualPortName = "Marovin Tuner";
    static constexpr int refreshIntervalMs = 1000;

    /** `controller` receives the messages of every input and of the virtual input.
        Without a layer the machine's own MIDI is used. A settings file kept aside is
        told to `notices` (may be null), which must outlive the manager. Nothing is
        read or opened until startUp(). */
    explicit MidiSettingsManager (juce::MidiInputCallback& controller, std::unique_ptr<MidiDeviceLayer> layer = nullptr,
                                  NoticeList* notices = nullptr);
    ~MidiSettingsManager() override;

    /** Reads the settings file, rebuilds the document from what was read, creates
        the virtual ports when connections are allowed, writes the file when it was
        missing, unusable (then first kept aside as "<name>.bad", as every settings
        file is: SettingsFile::keepAside), older or gained devices, and starts the
        refresh timer. No device is opened here: the first refresh does that. */
    void startUp();

    /** Refreshes both device lists. */
    void timerCallback() override;

    /** Rebuilds one direction's list when the system's list differs from it: closes
        and drops vanished devices, lists new ones with their default connection
        (stored and written at once) and opens or closes devices to match the
        flags. Returning devices get the flag stored for them. */
    void updateDeviceList (bool isInput);

    /** Opens the device of a list entry; an input is also started. A device that
        does not open leaves the entry closed. */
    void openDevice (bool isInput, int index);
    /** Stops and closes an input, closes an output; a closed entry is left alone. */
    void closeDevice (bool isInput, int index);

    /** Switches the connection of a list entry and writes the file. An input that
        is switched off stays open and is only stopped. */
    void toggleConnection (int index, bool isInput);

    /** Creates (allow) or destroys the virtual ports and refreshes both lists. Unless
        `initial`, the choice is stored and written, and a repeated call with the
        choice already applied does nothing. */
    void setAllowConnections (bool allow, bool initial);

    /** Refreshes both lists and applies the stored permission for virtual ports. */
    void configureMidiInput();

    /** Creates the virtual ports that do not exist yet and lists them. */
    void connectTunerMidiDevice();

    /** Appends one "Connection" element per entry of the map to parent. */
    void makeConnectionsXML (const MidiSettings::ConnectionMap& map, juce::XmlElement& parent) const;

    /** Writes the whole document to the settings file, replacing it only once the
        new text is complete. A failure leaves the document and members as they are. */
    bool saveXML() const;

    static juce::File getSettingsFile();

    /** True for the identifier of one of the program's own virtual ports while it
        exists. The system lists these among the devices; they are never offered
        to the user and no connection is stored for them. */
    bool isOwnPort (const juce::String& identifier) const;

    /** The messages the controller mirrors go to these (every open output, then the
        virtual output). Message thread. */
    void sendToOutputs (const juce::MidiMessage& message);

    // Channels and options, as the settings page edits them. The page changes a
    // member and the matching attribute of settingsDocument, then calls saveXML().
    int inputChannel = 0;  // 0 = any, else 1..16
    int outputChannel = 1; // 1..16, the channel of the mirrored notes
    bool useAppTranspose = false;
    int sustainModeBehavior = 1;
    bool sendClockEvenWhenStopped = false;
    bool useNoteVelocity = true;
    bool allowPitchBend = true;

    MidiSettings::ConnectionMap inputConnections;
    MidiSettings::ConnectionMap outputConnections;

    bool sendMidiClock = false;
    bool allowConnections = false;
    bool wifiNetworkSession = true;

    /** In the order the system lists the devices, without the program's own ports. */
    juce::ReferenceCountedArray<MidiDeviceListEntry> inputDevices;
    juce::ReferenceCountedArray<MidiDeviceListEntry> outputDevices;

    /** Called after every rebuild of a device list (set by the settings page while
        it is shown). */
    std::function<void()> deviceListChanged;

    /** The whole settings document: every change is made here and the whole
        document is written. */
    std::unique_ptr<juce::XmlElement> settingsDocument;

    /** The connections read from the file, and those the start-up added. */
    MidiSettings::ConnectionMap storedInputConnections, storedOutputConnections;
    MidiSettings::ConnectionMap startupInputConnections, startupOutputConnections;

    std::unique_ptr<MidiDeviceLayer::Input> virtualInput;
    std::unique_ptr<MidiDeviceLayer::Output> virtualOutput;

    /** Written to the file; an older file is rewritten at start-up. */
    static constexpr int fileVersion = 1;
    juce::String virtualInputIdentifier;
    juce::String virtualOutputIdentifier;
    bool appliedAllowConnections = true;

private:
    /** Reads the options and connections of a document whose root is already known
        to be "MidiSettings"; returns its "FileVersion" (0 when missing). */
    int readDocument();
    /** Replaces the root's children by the layout built from the members; true when
        the start-up added devices, which the file must then record. */
    bool rebuildDocument();
    /** Adds, under their names, the devices not yet stored; true when any was added. */
    bool addStartupConnections (bool isInput);

    bool listMatches (const juce::Array<juce::MidiDeviceInfo>& offered, bool isInput) const;
    juce::Array<juce::MidiDeviceInfo> offeredDevices (bool isInput);
    /** The connection flag of a listed device: the stored one, or for a device never
        seen before the default, which is then stored and written. */
    bool connectionFor (const juce::MidiDeviceInfo& device, bool isInput);
    /** The direction's connections element, made when missing. */
    juce::XmlElement* connectionsElement (bool isInput);
    juce::XmlElement* findConnection (bool isInput, const juce::String& identifier);
    void openInput (MidiDeviceListEntry& entry, bool start);
    void destroyVirtualPorts();

    juce::ReferenceCountedArray<MidiDeviceListEntry>& listFor (bool isInput)
    {
        return isInput ? inputDevices : outputDevices;
    }

    JUCE_DECLARE_NON_COPYABLE (MidiSettingsManager)
};
