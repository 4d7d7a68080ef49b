#pragma once

#include "controller/ControlSource.h"
#include "controller/RemoteControlActions.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

/** The remote control: application commands bound to learnt triggers (computer keys,
    MIDI notes, control changes and program changes).

    Holds the command table, the triggers learnt for each command ("bindings") and the
    learn mode; keeps the bindings in "RemoteControlConfig.xml" in the data folder;
    matches incoming keys and MIDI messages against them and carries out the commands
    through the controller (RemoteControlActions).

    The library this lives in has no GUI module, so keys arrive as the key code and
    modifier flags of a juce::KeyPress (the values the file stores); the window side
    is RemoteControlKeyListener, which the application shell adds to its windows.
    MIDI arrives from the controller's input queue through inputMidi.

    Message thread only: keys come from the windows' key handling and MIDI from the
    controller's dispatcher; commands run synchronously inside keyPressed and
    inputMidi. No lock is used. */
class NoticeList;

class RemoteControlManager
{
public:
    /** Registers the command table (names translated) and reads the bindings from
        "RemoteControlConfig.xml" in the data folder. Commands go to `actions`; while
        it is null they do nothing. A file kept aside is told to `notices` (may be
        null), which must outlive the manager. */
    explicit RemoteControlManager (std::unique_ptr<RemoteControlActions> actions = nullptr,
                                   NoticeList* notices = nullptr);

    void addCommandName (const juce::String& name, RemoteControlCommand id);

    /** The command's translated name; empty for an unknown id. */
    juce::String getLabelForID (RemoteControlCommand id) const;

    /** Learns or matches a key; true when the key was used (learnt, or it fired at
        least one command), so an unused key goes on to the window's other handling.
        Key code 0 is never used. */
    bool keyPressed (int keyCode, int modifierFlags, const juce::String& textDescription);

    /** Learns or matches a MIDI message. value: the note number, controller value or
        program number; controller: the controller number of a control change, else 0;
        channel 1 to 16. */
    void inputMidi (MidiInputType type, int channel, int value, int controller);

    /** Adds a learnt trigger to its command unless the command already has the same
        trigger (learn mode then stays on); saves, ends learn mode and sets
        triggerLearnt. */
    void checkAndWriteSourceToFile (const ControlSource& source);

    /** Carries out one command. Nothing happens before the audio engine exists (no
        main pitch detector or no metronome) or for an id outside the table's range. */
    void triggerCommand (RemoteControlCommand id);

    /** Writes "RemoteControlConfig.xml" whole from `bindings`; false when it could
        not be written (the bindings in memory keep every change). */
    bool saveState();

    /** The key code and modifier flags of the command's first key trigger in stored
        order; false when it has none. */
    bool findFirstKeybindingForCommand (RemoteControlCommand id, int& keyCode, int& modifiers) const;

    static constexpr const char* fileName = "RemoteControlConfig.xml";
    static juce::File getFile();

    //==============================================================================
    // Read by the remote-control pages: the commands in registration order, the
    // triggers by command id, the learn mode they drive.

    std::vector<juce::String> commandNames; // translated
    std::vector<RemoteControlCommand> commandIds;
    /** Triggers by command id, each command's in the order learnt or read. Unknown ids
        are kept and saved; they fire nothing. */
    std::unordered_map<int, std::vector<ControlSource>> bindings;
    std::map<RemoteControlCommand, juce::String> commandLabels; // first registration wins

    bool learnMode = false;     // the next trigger is learnt instead of matched
    bool triggerLearnt = false; // set when one was learnt; the learn page clears it
    RemoteControlCommand learnCommand = noRemoteCommand;

    /** Seconds on a monotonic clock (tests replace it). */
    std::function<double()> clockSeconds{ [] { return juce::Time::getMillisecondCounterHiRes() / 1000.0; } };

private:
    void readState();
    void carryOut (RemoteControlCommand id, RemoteControlActions& controller);
    void stepPreset (int step, RemoteControlActions& controller);
    void shiftKey (int step, RemoteControlActions& controller);
    void startExercise (RemoteControlActions& controller, bool viewsBeforePanel);
    void stopExercise (RemoteControlActions& controller);

    // Control changes fire on a rising edge to 64 or more, at most once per
    // controllerRepeatSeconds, by channel (0..16) and controller number (0..127).
    static constexpr int numChannelSlots = 17, numControllers = 128;
    static constexpr double controllerRepeatSeconds = 0.05;
    std::array<std::array<bool, numControllers>, numChannelSlots> controllerWasHigh{};
    std::array<std::array<double, numControllers>, numChannelSlots> lastControllerTrigger{};

    std::unique_ptr<RemoteControlActions> actions;
    NoticeList* notices = nullptr;

    JUCE_DECLARE_NON_COPYABLE (RemoteControlManager)
};
