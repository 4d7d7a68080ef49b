// The MIDI settings page on a fake MIDI system: its rows for the manager's lists,
// the channel boxes, what each control stores and writes, the rebuilds when the
// lists change, and the inert pairing row.
#include "pages/settings/MidiSettingsView.h"

#include "midi/MidiSettingsManager.h"
#include "pages/settings/SettingsPageTestSupport.h"
#include "support/FakeMidiDeviceLayer.h"

namespace
{
using Page = MidiSettingsView;
using mvtest::FakeMidiDeviceLayer;

// Drives a real settings manager and its page against a fake device layer, and checks the page,
// the manager's members and the file on disk. A test fills the fake's lists, starts the manager,
// then opens the page, which finds the manager through AppState. Clicks go from the page to the
// manager and on to the file. Changes in the device lists go the other way, through timerCallback
// and the manager's single deviceListChanged callback, and rebuild the page. Because of the
// rebuilds, rows are looked up again by id, and a page must be gone before its manager is.
struct NoMidiCallback : juce::MidiInputCallback
{
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&) override {}
};

class MidiSettingsPage : public settingstest::SettingsPageTest
{
protected:
    ~MidiSettingsPage() override
    {
        navigation = nullptr; // the page clears the manager's callback first
        manager = nullptr;
    }

    /** A keyboard and the system's loop-back port on each side, as ALSA lists them. */
    void listDevices()
    {
        using Info = juce::MidiDeviceInfo;
        system->inputs = { Info ("Keyboard", "20-0"), Info ("Midi Through Port-0", "14-0") };
        system->outputs = { Info ("Synth", "24-0"), Info ("Midi Through Port-0", "14-0") };
    }

    /** The manager started and refreshed once, as the engine start leaves it. */
    MidiSettingsManager& startManager (bool allowConnections = false)
    {
        // The manager object already exists here, so the file has to be written before startUp for
        // the stored flag to take effect.
        if (allowConnections)
        {
            juce::XmlElement document ("MidiSettings");
            document.createNewChildElement ("VirtualMidi")->setAttribute ("AllowConnections", 1);
            EXPECT_TRUE (MidiSettingsManager::getSettingsFile().getParentDirectory().createDirectory());
            EXPECT_TRUE (document.writeTo (MidiSettingsManager::getSettingsFile()));
        }
        manager->startUp();
        // Called directly, so the tests need not wait for a running timer. Later calls likewise
        // stand for one refresh of the device lists.
        manager->timerCallback();
        AppState::getInstance()->midiSettingsManager = manager.get();
        return *manager;
    }

    // May be called again within a test. The assignment destroys the old navigation and its page
    // before the new page is pushed, so the old page's clearing of deviceListChanged cannot remove
    // the new page's callback.
    Page& openPage (int width = 400, int height = 600)
    {
        navigation = std::make_unique<settingstest::Navigation> (width, height);
        return navigation->push (std::make_unique<Page>());
    }

    Page& page() { return *dynamic_cast<Page*> (navigation->controller.getTopPage()); }
    // The reference holds only until the next rebuild, which deletes the button. Look it up again
    // after a click or refresh that changes the connections.
    juce::ToggleButton& toggle (int id) { return *page().getToggleButtonById (id); }

    std::unique_ptr<juce::XmlElement> storedDocument() const
    {
        return juce::parseXML (MidiSettingsManager::getSettingsFile());
    }
    // Reads the file anew, so it sees only what was really written. A missing file, element or
    // attribute gives "missing", which cannot be mistaken for a stored "0".
    juce::String stored (const char* element, const char* attribute) const
    {
        auto xml = storedDocument();
        auto* e = xml != nullptr ? xml->getChildByName (element) : nullptr;
        return e != nullptr ? e->getStringAttribute (attribute, "missing") : "missing";
    }

    NoMidiCallback controller;
    // Must stay above manager, whose initialiser sets it. Members are initialised in declaration
    // order, so further down its own nullptr would overwrite the pointer.
    FakeMidiDeviceLayer* system = nullptr; // owned by the manager
    std::unique_ptr<MidiSettingsManager> manager = [this]
    {
        auto layer = std::make_unique<FakeMidiDeviceLayer>();
        system = layer.get();
        return std::make_unique<MidiSettingsManager> (controller, std::move (layer));
    }();
    std::unique_ptr<settingstest::Navigation> navigation;
};
} // namespace

TEST_F (MidiSettingsPage, RowsFollowTheListsWithoutOurOwnPortsAndShowTheStoredFlags)
{
    listDevices();
    startManager (true);
    ASSERT_NE (manager->virtualInput, nullptr);
    // Two inputs from listDevices and our own make three. This shows that the page has a port to
    // leave out; otherwise the row checks could pass for the wrong reason.
    ASSERT_EQ (system->getAvailableDevices (true).size(), 3) << "the system lists our virtual port";
    openPage();

    EXPECT_EQ (rowTitles (page()),
               juce::StringArray ({ "Channels", "Input Channel", "Output Channel", "Options", "Use App Transpose",
                                    "Allow External Pitch Bend", "Use Note Velocity", "Input Connections", "Keyboard",
                                    "Midi Through Port-0", "Output Connections", "Synth", "Midi Through Port-0",
                                    "Virtual MIDI", "Allow Connections", "Enable to allow other apps to connect to us.",
                                    "Wireless MIDI", "Connect Bluetooth MIDI device",
                                    "Bluetooth MIDI pairing is not available on this system." }));
    // A new input is on unless it is a loop-back port; a new output is off.
    const std::pair<int, bool> devices[] = {
        { Page::firstInputRow, true },
        { Page::firstInputRow + 1, false },
        { Page::firstOutputRow, false },
        { Page::firstOutputRow + 1, false },
    };
    for (const auto& [id, on] : devices)
        EXPECT_EQ (toggle (id).getToggleState(), on) << id;
    EXPECT_EQ (page().shownInputs, juce::StringArray ({ "20-0", "14-0" }));
    EXPECT_EQ (page().shownOutputs, juce::StringArray ({ "24-0", "14-0" }));
    EXPECT_EQ (page().getRowById (Page::firstInputRow + 2), nullptr);

    // The file written by startManager holds only the VirtualMidi element, so the three option
    // switches show what applies when nothing is stored for them.
    EXPECT_TRUE (toggle (Page::allowConnectionsRow).getToggleState());
    EXPECT_TRUE (toggle (Page::allowPitchBendRow).getToggleState());
    EXPECT_TRUE (toggle (Page::useNoteVelocityRow).getToggleState());
    EXPECT_FALSE (toggle (Page::useAppTransposeRow).getToggleState());

    // No pairing on this system: the row keeps its place but answers no tap.
    auto* bluetooth = page().getRowById (Page::bluetoothRow);
    ASSERT_NE (bluetooth, nullptr);
    EXPECT_FALSE (bluetooth->selectable);
    EXPECT_LT (bluetooth->getAlpha(), 1.0f);
    kittest::tap (*bluetooth);

    navigation->writeScreen ("midi-settings");
    openPage (800, 600);
    navigation->writeScreen ("midi-settings-landscape");
}

TEST_F (MidiSettingsPage, ChannelBoxesShowOmniAndOpeningThePageWritesNothing)
{
    startManager();
    manager->inputChannel = 3;
    manager->outputChannel = 5;
    // With the file gone, finding it later can only mean that opening the page wrote it.
    // deleteFile also returns true when there was no file.
    ASSERT_TRUE (MidiSettingsManager::getSettingsFile().deleteFile());

    openPage();
    EXPECT_EQ (page().inputChannelSlider->getTextFromValue (page().inputChannelSlider->getValue()), "3");
    kittest::runMessageLoop (50); // the values' notices arrive
    EXPECT_FALSE (MidiSettingsManager::getSettingsFile().exists()) << "the shown values were written back";
    EXPECT_EQ (manager->inputChannel, 3);
    EXPECT_EQ (manager->outputChannel, 5);

    // A stored 0 reads "0mni"; stepping up shows 1 alone and stores it at once.
    manager->inputChannel = 0;
    page().updateState();
    kittest::runMessageLoop (50);
    auto& input = *page().inputChannelSlider;
    EXPECT_EQ (input.getTextFromValue (input.getValue()), "0mni");
    // The input box needs the extra value 0 for omni; the output box has no such choice and starts
    // at 1.
    EXPECT_EQ (input.getRange(), juce::Range<double> (0.0, 16.0));
    EXPECT_EQ (page().outputChannelSlider->getRange(), juce::Range<double> (1.0, 16.0));
    EXPECT_EQ (page().outputChannelSlider->getTextFromValue (5), "5");

    juce::Button* increment = nullptr;
    // The first button among the slider's children is taken as the increment. Were it the
    // decrement, the value would stay at its minimum of 0 and the check for 1 would fail.
    for (auto* child : input.getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && increment == nullptr)
            increment = button;
    ASSERT_NE (increment, nullptr);
    increment->triggerClick();
    // triggerClick only posts the click, so the loop has to run before the value can change.
    kittest::runMessageLoop (50);
    EXPECT_EQ (input.getTextFromValue (input.getValue()), "1");
    EXPECT_EQ (manager->inputChannel, 1);
    EXPECT_EQ (stored ("Channels", "Input"), "1");

    // The synchronous notice runs the page's handler inside this call, so the checks need no
    // message loop first.
    page().outputChannelSlider->setValue (16, juce::sendNotificationSync);
    EXPECT_EQ (manager->outputChannel, 16);
    EXPECT_EQ (stored ("Channels", "Output"), "16");
}

TEST_F (MidiSettingsPage, EachOptionWritesItsMemberItsAttributeAndTheFile)
{
    startManager();
    openPage();
    kittest::runMessageLoop (20);
    const struct
    {
        int row;
        bool MidiSettingsManager::*member;
        const char* attribute;
    } options[] = {
        { Page::useAppTransposeRow, &MidiSettingsManager::useAppTranspose, "UseAppTranspose" },
        { Page::allowPitchBendRow, &MidiSettingsManager::allowPitchBend, "AllowPitchBend" },
        { Page::useNoteVelocityRow, &MidiSettingsManager::useNoteVelocity, "UseNoteVelocity" },
    };
    for (const auto& option : options)
    {
        // Read rather than assumed, so the check holds for either default: a flag that starts true
        // must end false in the member and in the document in memory, and as "0" in the file.
        const bool before = (*manager).*option.member;
        kittest::clickToggle (toggle (option.row));
        EXPECT_EQ ((*manager).*option.member, !before) << option.attribute;
        EXPECT_EQ (manager->settingsDocument->getChildByName ("Options")->getBoolAttribute (option.attribute), !before);
        EXPECT_EQ (stored ("Options", option.attribute), !before ? "1" : "0") << option.attribute;
    }
}

TEST_F (MidiSettingsPage, AllowConnectionsMakesAndRemovesThePortsAndRebuildsInsideTheClick)
{
    listDevices();
    startManager();
    openPage();
    const auto rowsBefore = rowTitles (page());

    // The button is deleted while its own click is being handled. The SafePointer turns null at
    // that moment, where a plain pointer would be left dangling.
    juce::Component::SafePointer<juce::Button> clicked (&toggle (Page::allowConnectionsRow));
    kittest::clickToggle (*clicked);
    EXPECT_EQ (clicked, nullptr) << "the manager's refresh rebuilt the page within the click";
    EXPECT_NE (manager->virtualInput, nullptr);
    EXPECT_NE (manager->virtualOutput, nullptr);
    EXPECT_EQ (stored ("VirtualMidi", "AllowConnections"), "1");
    EXPECT_TRUE (toggle (Page::allowConnectionsRow).getToggleState());
    EXPECT_EQ (rowTitles (page()), rowsBefore) << "our own ports are never offered";

    // Looked up afresh, since the button clicked before no longer exists.
    kittest::clickToggle (toggle (Page::allowConnectionsRow));
    EXPECT_EQ (manager->virtualInput, nullptr);
    EXPECT_EQ (manager->virtualOutput, nullptr);
    EXPECT_EQ (stored ("VirtualMidi", "AllowConnections"), "0");
    EXPECT_FALSE (toggle (Page::allowConnectionsRow).getToggleState());
}

TEST_F (MidiSettingsPage, DevicesComeAndGoWithTheRefreshAndKeepTheirPlaces)
{
    listDevices();
    startManager();
    openPage();

    // Switching the keyboard off and on again: the page is rebuilt, the order stays.
    const auto rows = rowTitles (page());
    kittest::clickToggle (toggle (Page::firstInputRow));
    EXPECT_FALSE (manager->inputConnections["20-0"].note);
    EXPECT_FALSE (system->findInput ("20-0")->started) << "switched off: open but stopped";
    EXPECT_FALSE (toggle (Page::firstInputRow).getToggleState());
    kittest::clickToggle (toggle (Page::firstInputRow));
    EXPECT_TRUE (toggle (Page::firstInputRow).getToggleState());
    EXPECT_TRUE (system->findInput ("20-0")->started);
    EXPECT_EQ (rowTitles (page()), rows);

    // The output row stands for its device even after the list moved under it.
    system->outputs.insert (0, juce::MidiDeviceInfo ("Sound Module", "28-0"));
    // The new output goes in at the front and the new input at the end, so a list that shifts and
    // one that only grows are both covered. The page learns of them with the timerCallback.
    system->inputs.add (juce::MidiDeviceInfo ("Piano", "32-0"));
    manager->timerCallback();
    EXPECT_EQ (page().shownOutputs, juce::StringArray ({ "28-0", "24-0", "14-0" }));
    EXPECT_EQ (page().shownInputs, juce::StringArray ({ "20-0", "14-0", "32-0" }));
    EXPECT_TRUE (toggle (Page::firstInputRow + 2).getToggleState()) << "a new input is on";
    EXPECT_FALSE (toggle (Page::firstOutputRow).getToggleState()) << "a new output is off";
    // Synth was the first output row and is now the second. The click has to change 24-0 and leave
    // alone 28-0, which took over the first row.
    kittest::clickToggle (toggle (Page::firstOutputRow + 1)); // "Synth"
    EXPECT_TRUE (manager->outputConnections["24-0"].note);
    EXPECT_FALSE (manager->outputConnections["28-0"].note);
    EXPECT_NE (system->findOutput ("24-0"), nullptr);

    system->inputs.remove (0); // the keyboard unplugged
    manager->timerCallback();
    EXPECT_EQ (page().shownInputs, juce::StringArray ({ "14-0", "32-0" }));
    // The remaining inputs move up by one, so the id that stood for the keyboard now belongs to
    // the loop-back port.
    EXPECT_EQ (toggle (Page::firstInputRow).getButtonText(), "Midi Through Port-0");
}

TEST_F (MidiSettingsPage, WithoutAnyMidiSystemTheConnectionSectionsAreEmpty)
{
    startManager();
    openPage();
    EXPECT_TRUE (page().shownInputs.isEmpty());
    EXPECT_TRUE (page().shownOutputs.isEmpty());
    EXPECT_EQ (page().getRowById (Page::firstInputRow), nullptr);
    EXPECT_EQ (page().getRowById (Page::firstOutputRow), nullptr);
    kittest::clickToggle (toggle (Page::useAppTransposeRow));
    EXPECT_TRUE (manager->useAppTranspose);

    kittest::clickToggle (toggle (Page::useAppTransposeRow));
    navigation->writeScreen ("midi-settings-no-devices");

    // The page is the manager's receiver while it exists.
    EXPECT_TRUE (manager->deviceListChanged != nullptr);
    // Popping destroys the page. Its callback must go with it, or the next refresh would call into
    // a deleted object.
    navigation->controller.popBaseView();
    EXPECT_TRUE (manager->deviceListChanged == nullptr);
}
