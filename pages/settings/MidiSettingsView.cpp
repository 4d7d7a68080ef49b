/*
 * Builds the MIDI settings page from the settings manager's values and writes the user's changes
 * back to it. A rebuild throws all rows away, makes them again with one switch per device, and
 * then copies the manager's values into the controls. Edits travel the other way: channels and
 * options are set in the manager and stored in its XML document, while device and virtual MIDI
 * switches go through the manager's own calls. A change in the device list triggers a rebuild, so
 * row and slider pointers must not be kept across one.
 */
#include "pages/settings/MidiSettingsView.h"

#include "midi/MidiSettingsManager.h"
#include "state/AppState.h"
#include "widgets/ConfigNavigationController.h"

#include <juce_audio_utils/juce_audio_utils.h>

namespace
{
struct MidiPageLooks
{
    int channelGap = 10; // above each channel row
    int rowGap = 1;      // above the switches
    int channelBoxWidth = 70, channelBoxHeight = 24;
    juce::uint32 channelBoxBackground = 0x00000000; // the number sits on the row itself
    juce::uint32 channelBoxOutline = 0x00000000;
    float unavailableAlpha = 0.4f; // a row the system cannot serve
};
constexpr MidiPageLooks looks;

// MIDI channels run from 1 to 16. The input slider also allows 0, which is shown with the suffix
// for any channel.
constexpr int maxChannel = 16;

// Document elements and attributes the page writes.
constexpr const char* channelsElement = "Channels";
constexpr const char* optionsElement = "Options";
constexpr const char* virtualMidiElement = "VirtualMidi";

// Finds the first direct child with this tag in whatever case and makes one if there is none, so
// an existing element spelt with other capitals is reused instead of doubled. The parent owns the
// returned element.
juce::XmlElement* childIgnoringCase (juce::XmlElement& parent, const char* name)
{
    for (auto* child : parent.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (name))
            return child;
    return parent.createNewChildElement (name);
}

// A device missing from the map counts as off. The lookup uses find, so asking does not add an
// entry.
bool isOn (const MidiSettings::ConnectionMap& connections, const juce::String& identifier)
{
    const auto found = connections.find (identifier.toStdString());
    return found != connections.end() && found->second.note;
}
} // namespace

MidiSettingsView::MidiSettingsView()
    : manager (AppState::getInstance()->midiSettingsManager)
{
    // The callback sits in the manager, so it holds the page weakly and does nothing once the page
    // has been deleted.
    if (manager != nullptr)
        manager->deviceListChanged = [page = juce::WeakReference<MidiSettingsView> (this)]
        {
            if (page != nullptr)
                page->updateLayout();
        };
}

MidiSettingsView::~MidiSettingsView()
{
    // Dropping the callback leaves the manager with no link to this page.
    if (manager != nullptr)
        manager->deviceListChanged = nullptr;
}

void MidiSettingsView::paint (juce::Graphics&) {}

//==============================================================================
void MidiSettingsView::updateLayout()
{
    clear();
    // The sliders belong to rows that were just removed. Nulling the pointers keeps updateState
    // and sliderValueChanged, which compare or use them, from meeting stale addresses.
    inputChannelSlider = outputChannelSlider = nullptr;
    title = shortTitle = TRANS ("MIDI");

    // Headers, footers and device names are shown as they stand.
    addHeaderRow ("Channels", 0);
    // The minimum is the only difference between the two: input may be 0 for any channel, while
    // output must name a real channel and so starts at 1.
    inputChannelSlider = addChannelSlider (inputChannelRow, TRANS ("Input Channel"), 0.0);
    outputChannelSlider = addChannelSlider (outputChannelRow, TRANS ("Output Channel"), 1.0);
    inputChannelSlider->setTextValueSuffix (anyChannelSuffix);

    addHeaderRow ("Options", 0);
    addToggleButtonRow (useAppTransposeRow, TRANS ("Use App Transpose"), looks.rowGap, 0);
    addToggleButtonRow (allowPitchBendRow, TRANS ("Allow External Pitch Bend"), looks.rowGap, 0);
    addToggleButtonRow (useNoteVelocityRow, TRANS ("Use Note Velocity"), looks.rowGap, 0);

    addHeaderRow ("Input Connections", 0);
    // Without a manager these calls add nothing, so the two headings stand alone while the fixed
    // rows are still built.
    addDeviceRows (true);
    addHeaderRow ("Output Connections", 0);
    addDeviceRows (false);

    addHeaderRow ("Virtual MIDI", 0);
    addToggleButtonRow (allowConnectionsRow, TRANS ("Allow Connections"), looks.rowGap, 0);
    addFooterRow ("Enable to allow other apps to connect to us.", 0);

    addHeaderRow ("Wireless MIDI", 0);
    addSelectionRow (bluetoothRow, TRANS ("Connect Bluetooth MIDI device"), looks.rowGap, 0);
    if (!juce::BluetoothMidiDevicePairingDialogue::isAvailable())
    {
        // Linux has no Bluetooth MIDI pairing: the row stays in its place, inert.
        auto* row = getRowById (bluetoothRow);
        row->selectable = false;
        row->setDisclosureType (ConfigurationRowView::DisclosureNone);
        row->setAlpha (looks.unavailableAlpha);
        addFooterRow (TRANS ("Bluetooth MIDI pairing is not available on this system."), 0);
    }

    ConfigBaseView::updateLayout();
    // The new controls hold only default values until this call fills them from the manager. The
    // device switches already got their state when they were added.
    updateState();
    // A rebuild changes the page's height: the navigation sizes its top page.
    if (auto* navigation = findParentComponentOfClass<ConfigNavigationController>())
        navigation->resized();
    else
        resized();
}

juce::Slider* MidiSettingsView::addChannelSlider (int rowId, const juce::String& rowTitle, double minimum)
{
    auto* slider = addSliderRow (rowId, rowTitle, looks.channelGap, 0);
    slider->setSliderStyle (juce::Slider::IncDecButtons);
    // The true makes the text box read-only, so the value changes through the buttons, in steps of
    // 1, and no text has to be parsed.
    slider->setTextBoxStyle (juce::Slider::TextBoxLeft, true, looks.channelBoxWidth, looks.channelBoxHeight);
    slider->setRange (minimum, (double)maxChannel, 1.0);
    slider->setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (looks.channelBoxBackground));
    slider->setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (looks.channelBoxOutline));
    // A stepper beside its title rather than a bar under it.
    auto* row = getRowById (rowId);
    row->controlOverTitle = false;
    // The row has to lay itself out again for the changed flag to take effect.
    row->updateLayout();
    return slider;
}

void MidiSettingsView::addDeviceRows (bool isInput)
{
    auto& shown = isInput ? shownInputs : shownOutputs;
    // Cleared before the manager is checked, so no identifiers from an earlier build remain when
    // there are no rows for them.
    shown.clear();
    if (manager == nullptr)
        return;

    const int firstId = isInput ? firstInputRow : firstOutputRow;
    const auto& connections = isInput ? manager->inputConnections : manager->outputConnections;
    for (auto* entry : isInput ? manager->inputDevices : manager->outputDevices)
    {
        // The app's own port is left out, so a row's number can differ from the device's index in
        // the manager. With devices A, own port, B, the rows are A at 0 and B at 1, though B's
        // index in the manager is 2.
        if (manager->isOwnPort (entry->identifier))
            continue;
        // The size is read before the identifier is added, so it equals the index the identifier
        // is about to get. buttonClicked subtracts firstId to get back to that index, so the row
        // and its identifier must be added in step.
        auto* toggle = addToggleButtonRow (firstId + shown.size(), entry->name, looks.rowGap, 0);
        toggle->setToggleState (isOn (connections, entry->identifier), juce::dontSendNotification);
        shown.add (entry->identifier);
    }
}

//==============================================================================
void MidiSettingsView::updateState()
{
    if (manager == nullptr)
        return;

    // The channel values come with an asynchronous notice; edits count only from
    // the call queued after those notices.
    sliderEditsArmed = false;
    if (inputChannelSlider != nullptr)
        inputChannelSlider->setValue (manager->inputChannel, juce::sendNotificationAsync);
    if (outputChannelSlider != nullptr)
        outputChannelSlider->setValue (manager->outputChannel, juce::sendNotificationAsync);
    // getValue already returns the new number although the notice is still to come, so the suffix
    // is right at once.
    showInputSuffix();
    // Messages are handled in the order they were posted, so this one runs after the sliders'
    // notices. It may also run after the page has been deleted, hence the weak reference.
    juce::MessageManager::callAsync (
        [page = juce::WeakReference<MidiSettingsView> (this)]
        {
            if (page != nullptr)
                page->sliderEditsArmed = true;
        });

    const std::pair<int, bool> toggles[] = {
        { useAppTransposeRow, manager->useAppTranspose },
        { allowPitchBendRow, manager->allowPitchBend },
        { useNoteVelocityRow, manager->useNoteVelocity },
        { allowConnectionsRow, manager->allowConnections },
    };
    // Set without notification, so showing a stored option does not count as a click and is not
    // saved again. A row that is not on the page is skipped.
    for (const auto& [id, on] : toggles)
        if (auto* toggle = getToggleButtonById (id))
            toggle->setToggleState (on, juce::dontSendNotification);
}

void MidiSettingsView::showInputSuffix()
{
    // The slider's value is a double, so it is rounded before the comparison with 0. Channels 1 to
    // 16 get an empty suffix.
    if (inputChannelSlider != nullptr)
        inputChannelSlider->setTextValueSuffix (
            juce::roundToInt (inputChannelSlider->getValue()) == 0 ? anyChannelSuffix : "");
}

void MidiSettingsView::sliderValueChanged (juce::Slider* slider)
{
    if (slider == nullptr || (slider != inputChannelSlider && slider != outputChannelSlider))
        return;
    // Comes before the check for armed edits because the suffix must follow every change,
    // including those made by updateState.
    showInputSuffix();
    if (!sliderEditsArmed || manager == nullptr)
        return;

    const int value = juce::roundToInt (slider->getValue());
    if (slider == inputChannelSlider)
    {
        // The manager's field is changed first and takes effect even if there is no document to
        // store it in.
        manager->inputChannel = value;
        storeOption (channelsElement, "Input", value);
    }
    else
    {
        manager->outputChannel = value;
        storeOption (channelsElement, "Output", value);
    }
}

void MidiSettingsView::storeOption (const char* element, const char* attribute, int value)
{
    // Without a document the setting holds only in the manager's field and nothing is saved.
    // Callers must have checked manager, which is not tested here.
    if (manager->settingsDocument == nullptr)
        return;
    // The value is written as an integer, so the option switches, passed as bool, are stored as 1
    // or 0.
    childIgnoringCase (*manager->settingsDocument, element)->setAttribute (attribute, value);
    manager->saveXML();
}

void MidiSettingsView::buttonClicked (juce::Button* button)
{
    if (manager == nullptr || button == nullptr)
        return;
    // The id and the switch's state are read up front, while the button surely still exists.
    const int id = getRowIdOfControl (button);
    const bool on = button->getToggleState();

    // Each branch ends with the manager's call or the rebuild: either may delete
    // the clicked button and its row, so nothing of them is touched afterwards.
    switch (id)
    {
    case useAppTransposeRow:
        manager->useAppTranspose = on;
        storeOption (optionsElement, "UseAppTranspose", on);
        return;
    case allowPitchBendRow:
        manager->allowPitchBend = on;
        storeOption (optionsElement, "AllowPitchBend", on);
        return;
    case useNoteVelocityRow:
        manager->useNoteVelocity = on;
        storeOption (optionsElement, "UseNoteVelocity", on);
        return;
    case allowConnectionsRow:
        // This option is handed to the manager as a call and not stored through storeOption like
        // the three above.
        manager->setAllowConnections (on, false);
        return;
    default:
        break;
    }

    // Device rows have no fixed ids, so they are told apart by range: the id less the first id of
    // its group must be an index into that group's list. An id that fits neither list is ignored.
    if (juce::isPositiveAndBelow (id - firstInputRow, shownInputs.size()))
        toggleDevice (true, shownInputs[id - firstInputRow]);
    else if (juce::isPositiveAndBelow (id - firstOutputRow, shownOutputs.size()))
        toggleDevice (false, shownOutputs[id - firstOutputRow]);
}

void MidiSettingsView::toggleDevice (bool isInput, const juce::String& identifier)
{
    // The row stands for its device: its place in the manager's list now may differ
    // from when the row was made.
    const auto& list = isInput ? manager->inputDevices : manager->outputDevices;
    // Searching by identifier turns the row back into the manager's index: for the list A, own
    // port, B, the row of B finds i = 2. If the device has gone in the meantime, nothing is
    // toggled and the rebuild below removes its row.
    for (int i = 0; i < list.size(); ++i)
        if (list[i]->identifier == identifier)
        {
            // The call may change the device list or rebuild the page, so the loop ends right
            // after it. The identifier is a reference and must not be read from here on, since a
            // rebuild clears the list it was taken from.
            manager->toggleConnection (i, isInput);
            break;
        }
    // The rebuilt page shows the stored flag, not the switch's own state.
    updateLayout();
}

// The page adds no combo box rows, so there is nothing to handle.
void MidiSettingsView::comboBoxChanged (juce::ComboBox*) {}

void MidiSettingsView::configurationRowViewSelected (ConfigurationRowView* row)
{
    // Availability is asked again here, so the dialogue is not opened on a system without pairing
    // even if the inert row reports a selection.
    if (row != nullptr && row->rowId == bluetoothRow && juce::BluetoothMidiDevicePairingDialogue::isAvailable())
        juce::BluetoothMidiDevicePairingDialogue::open();
}

void MidiSettingsView::choiceButtonSelected (KavoChoiceButton*, int, int) {}
