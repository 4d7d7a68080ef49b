/*
 * Keeps the program's MIDI connections in step with the devices the system lists and with the
 * settings document. startUp() comes first: it reads the file into the members, rebuilds the
 * document from them and starts the timer. Each tick then compares the system's lists with
 * inputDevices and outputDevices, and a difference closes, keeps or opens ports by the flag stored
 * in the document. Later changes are made in settingsDocument, which saveXML() writes out whole.
 * The virtual ports are held apart from the listed devices, and isOwnPort() filters them out by
 * identifier.
 */
#include "midi/MidiSettingsManager.h"

#include "midi/SystemMidiDeviceLayer.h"
#include "state/DataFolders.h"
#include "state/SettingsFile.h"

#include <algorithm>

namespace
{
// These names are the file format. If an attribute were renamed, existing files would no longer
// supply it and its option would fall back to the default.
constexpr const char* rootTag = "MidiSettings";
constexpr const char* versionAttribute = "FileVersion";
constexpr const char* inputConnectionsTag = "InputConnections";
constexpr const char* outputConnectionsTag = "OutputConnections";
constexpr const char* connectionTag = "Connection";
constexpr const char* identAttribute = "Ident";
constexpr const char* noteAttribute = "Note";
constexpr const char* clockAttribute = "Clock";

/** One stored option: the element it is written in and its attribute. Options are
    read by attribute name from whichever child of the root carries them, so files
    that moved an attribute to another element still read. Written in table order. */
struct Option
{
    const char* element;
    const char* attribute;
    // Exactly one of the two member pointers is set in each row. The code tests number and, when
    // it is null, uses flag without a further test.
    int MidiSettingsManager::*number;
    bool MidiSettingsManager::*flag;
};

using M = MidiSettingsManager;
// The element of a row must be one of the four names rebuildDocument() passes to appendOptions; a
// row with another name would be read but never written.
constexpr Option options[] = {
    { "Channels", "Input", &M::inputChannel, nullptr },
    { "Channels", "Output", &M::outputChannel, nullptr },
    { "Options", "UseAppTranspose", nullptr, &M::useAppTranspose },
    { "Options", "SustainModeBehavior", &M::sustainModeBehavior, nullptr },
    { "Options", "SendClockEvenWhenStopped", nullptr, &M::sendClockEvenWhenStopped },
    { "Options", "UseNoteVelocity", nullptr, &M::useNoteVelocity },
    { "Options", "AllowPitchBend", nullptr, &M::allowPitchBend },
    { "VirtualMidi", "SendMidiClock", nullptr, &M::sendMidiClock },
    { "VirtualMidi", "AllowConnections", nullptr, &M::allowConnections },
    { "WirelessMidi", "WifiNetworkSession", nullptr, &M::wifiNetworkSession },
};

/** Names of ports that lead back into the machine (loop-back buses, the system's
    through port, the ports of this program): a new input with one of these in its
    name starts switched off, so notes the program sends out do not come back in. */
constexpr const char* loopbackNameParts[] = { "IAC", "Midi Through", MidiSettingsManager::virtualPortName };

// Looks for the parts anywhere in the name and minds the case: "Midi Through Port-0" counts as a
// loop-back, "midi through" does not.
bool isLoopbackName (const juce::String& name)
{
    for (auto* part : loopbackNameParts)
        if (name.contains (part))
            return true;
    return false;
}

// Gives the form of an identifier that isOwnPort() compares with the system's listing. Both
// spellings are removed wherever they occur, so "VIRTUAL128-0" becomes "128-0".
juce::String withoutVirtualMark (const juce::String& identifier)
{
    return identifier.replace ("VIRTUAL", "").replace ("virtual", "");
}

void readConnections (const juce::XmlElement& element, MidiSettings::ConnectionMap& stored,
                      MidiSettings::ConnectionMap& all)
{
    // Clearing here means the last connections element of a direction is the one kept. With device
    // A in a first element and B in a second, stored ends up with B alone while all holds both.
    stored.clear();
    for (auto* child : element.getChildIterator())
    {
        // Text between the elements is a child node too, and would otherwise be stored as a
        // connection with an empty identifier.
        if (child->isTextElement())
            continue;
        const auto key = child->getStringAttribute (identAttribute).toStdString();
        const MidiSettings::Connections connection{ child->getBoolAttribute (noteAttribute, false), false };
        // A repeated identifier keeps its first entry. The known entries follow
        // what is stored: where a later connections element names an identifier
        // again, its entry replaces the earlier element's, so the page shows what
        // the next write keeps.
        if (stored.emplace (key, connection).second)
            all.insert_or_assign (key, connection);
    }
}
} // namespace

// The document begins as a bare root element, so startUp() has something to rebuild even when no
// file could be read.
MidiSettingsManager::MidiSettingsManager (juce::MidiInputCallback& controller, std::unique_ptr<MidiDeviceLayer> layer,
                                          NoticeList* noticeList)
    : devices (layer != nullptr ? std::move (layer) : std::make_unique<SystemMidiDeviceLayer>())
    , callback (controller)
    , notices (noticeList)
    , settingsDocument (std::make_unique<juce::XmlElement> (rootTag))
{
}

MidiSettingsManager::~MidiSettingsManager()
{
    // The timer stops first so that no further refresh can refill the lists. The listed ports and
    // then the virtual ports are let go while the layer that made them still exists.
    stopTimer();
    inputDevices.clear();
    outputDevices.clear();
    destroyVirtualPorts();
}

juce::File MidiSettingsManager::getSettingsFile()
{
    return DataFolders::getDataFolder().getChildFile (settingsFileName);
}

//==============================================================================
void MidiSettingsManager::startUp()
{
    const auto file = getSettingsFile();
    const bool existed = file.existsAsFile();
    bool rewrite = !existed;

    if (existed)
    {
        if (auto document = SettingsFile::read (file);
            document != nullptr && document->getTagName().equalsIgnoreCase (rootTag))
        {
            settingsDocument = std::move (document);
            // A file without a version reads as 0, and 0 < 1 asks for a rewrite. A file at version
            // 1 is written again only if start-up adds devices.
            rewrite = readDocument() < fileVersion;
        }
        else
        {
            // A file that does not read or is not ours contributes nothing. It is
            // kept aside as every settings file is, and the defaults take its place.
            SettingsFile::keepAside (file, notices);
            rewrite = true;
        }
    }

    // What start-up applies is the permission in force: a later switch on the
    // settings page must be compared with it, not with the constructor's value.
    appliedAllowConnections = allowConnections;
    // This has to precede rebuildDocument(): isOwnPort() recognises a virtual port only while it
    // is held, and addStartupConnections() relies on that to leave these ports out.
    if (allowConnections)
        connectTunerMidiDevice();

    // rebuildDocument() stands on the left so that it runs in every case. With the operands
    // swapped, a true rewrite would skip it and save a document that was never built.
    if (rebuildDocument() || rewrite)
        saveXML();
    startTimer (refreshIntervalMs);
}

int MidiSettingsManager::readDocument()
{
    for (auto* child : settingsDocument->getChildIterator())
    {
        // An option is assigned only where its attribute is present, so a missing one keeps the
        // member's default. Children are visited in file order, so if two carry the same attribute
        // the later one wins.
        for (const auto& option : options)
        {
            if (!child->hasAttribute (option.attribute))
                continue;
            if (option.number != nullptr)
                this->*option.number = child->getIntAttribute (option.attribute);
            else
                this->*option.flag = child->getBoolAttribute (option.attribute);
        }

        if (child->getTagName().equalsIgnoreCase (inputConnectionsTag))
            readConnections (*child, storedInputConnections, inputConnections);
        else if (child->getTagName().equalsIgnoreCase (outputConnectionsTag))
            readConnections (*child, storedOutputConnections, outputConnections);
    }
    return settingsDocument->getIntAttribute (versionAttribute, 0);
}

bool MidiSettingsManager::rebuildDocument()
{
    settingsDocument->setTagName (rootTag);
    // The members now hold everything that will be written back, so the old children can go. Child
    // elements and attributes that readDocument() does not know are dropped with them.
    settingsDocument->deleteAllChildElements();
    settingsDocument->setAttribute (versionAttribute, fileVersion);

    // Writes the options of one element, flags as 0 or 1. The names are compared through
    // juce::String because == on two char pointers would compare addresses, not text.
    auto appendOptions = [this] (const char* elementName)
    {
        auto* element = settingsDocument->createNewChildElement (elementName);
        for (const auto& option : options)
            if (juce::String (option.element) == elementName)
                element->setAttribute (option.attribute,
                                       option.number != nullptr ? this->*option.number : (int)(this->*option.flag));
    };

    appendOptions ("Channels");
    appendOptions ("Options");

    // The single | evaluates both sides, where || would skip the outputs as soon as an input had
    // been added. The call must come before the connection elements are written, since it fills
    // the startup maps they are made from.
    const bool added = addStartupConnections (true) | addStartupConnections (false);

    auto* inputs = settingsDocument->createNewChildElement (inputConnectionsTag);
    makeConnectionsXML (storedInputConnections, *inputs);
    makeConnectionsXML (startupInputConnections, *inputs);
    auto* outputs = settingsDocument->createNewChildElement (outputConnectionsTag);
    makeConnectionsXML (storedOutputConnections, *outputs);
    makeConnectionsXML (startupOutputConnections, *outputs);

    appendOptions ("VirtualMidi");
    appendOptions ("WirelessMidi");
    return added;
}

bool MidiSettingsManager::addStartupConnections (bool isInput)
{
    // Keyed by the device's name, not its identifier, so the key never matches a
    // listed device: the first refresh then lists each device under its
    // identifier by the new-device rule, and a keyboard present at the very first
    // start is connected, as one plugged in later would be.
    const auto& stored = isInput ? storedInputConnections : storedOutputConnections;
    auto& startup = isInput ? startupInputConnections : startupOutputConnections;
    auto& all = isInput ? inputConnections : outputConnections;

    bool added = false;
    for (const auto& device : devices->getAvailableDevices (isInput))
    {
        const auto key = device.name.toStdString();
        // The name written now is read back as a stored key at the next start, so the same device
        // is then skipped here and does not cause another write.
        if (isOwnPort (device.identifier) || stored.count (key) != 0)
            continue;
        startup.insert_or_assign (key, MidiSettings::Connections{});
        all.insert_or_assign (key, MidiSettings::Connections{});
        added = true;
    }
    return added;
}

void MidiSettingsManager::makeConnectionsXML (const MidiSettings::ConnectionMap& map, juce::XmlElement& parent) const
{
    for (const auto& [identifier, connection] : map)
    {
        auto* element = parent.createNewChildElement (connectionTag);
        // The keys hold UTF-8 and are decoded as such; a name with an accent would otherwise
        // change on its way to the file and no longer match.
        element->setAttribute (identAttribute, juce::String::fromUTF8 (identifier.c_str()));
        element->setAttribute (noteAttribute, (int)connection.note);
        element->setAttribute (clockAttribute, 0);
    }
}

bool MidiSettingsManager::saveXML() const
{
    const auto file = getSettingsFile();
    // createDirectory() also succeeds when the folder is already there, so this returns early only
    // if it cannot be made.
    if (!file.getParentDirectory().createDirectory())
        return false;

    return SettingsFile::write (*settingsDocument, file);
}

//==============================================================================
void MidiSettingsManager::timerCallback()
{
    updateDeviceList (true);
    updateDeviceList (false);
}

void MidiSettingsManager::configureMidiInput()
{
    updateDeviceList (true);
    updateDeviceList (false);
    // Passing initial as true applies the permission in force even though it has not changed, and
    // does not store the choice again.
    setAllowConnections (allowConnections, true);
}

bool MidiSettingsManager::isOwnPort (const juce::String& identifier) const
{
    // The stored identifiers stay filled after the ports are destroyed, so it is the pointer tests
    // that end the match. An empty identifier never counts as ours.
    return identifier.isNotEmpty() && ((virtualInput != nullptr && identifier == virtualInputIdentifier) ||
                                       (virtualOutput != nullptr && identifier == virtualOutputIdentifier));
}

juce::Array<juce::MidiDeviceInfo> MidiSettingsManager::offeredDevices (bool isInput)
{
    // The system lists each virtual port of ours among the devices of the other
    // direction (our input is a destination for other programs); both are left out.
    auto available = devices->getAvailableDevices (isInput);
    available.removeIf ([this] (const juce::MidiDeviceInfo& d) { return isOwnPort (d.identifier); });
    return available;
}

// Compares position by position, so the same devices in another order count as a difference and
// lead to a rebuild.
bool MidiSettingsManager::listMatches (const juce::Array<juce::MidiDeviceInfo>& offered, bool isInput) const
{
    const auto& list = isInput ? inputDevices : outputDevices;
    if (offered.size() != list.size())
        return false;
    for (int i = 0; i < offered.size(); ++i)
        if (!list.getUnchecked (i)->isDevice (offered.getReference (i)))
            return false;
    return true;
}

void MidiSettingsManager::updateDeviceList (bool isInput)
{
    const auto offered = offeredDevices (isInput);
    // An unchanged list ends here, which keeps the refresh that runs every second from touching
    // ports or calling deviceListChanged.
    if (listMatches (offered, isInput))
        return;

    auto& list = listFor (isInput);
    // Runs backwards so that a removal does not shift entries still to be visited. The port is
    // closed before the entry is removed because closeDevice() finds the entry by its index.
    for (int i = list.size(); --i >= 0;)
    {
        auto* entry = list.getUnchecked (i).get();
        const bool present = std::any_of (offered.begin(), offered.end(),
                                          [entry] (const juce::MidiDeviceInfo& d) { return entry->isDevice (d); });
        if (!present)
        {
            closeDevice (isInput, i);
            list.remove (i);
        }
    }

    // Each kept entry is taken once, so a device listed twice gets two entries.
    auto previous = list;
    juce::ReferenceCountedArray<MidiDeviceListEntry> rebuilt;
    juce::Array<bool> flags;
    for (const auto& device : offered)
    {
        MidiDeviceListEntry::Ptr entry;
        // Taking over the old entry keeps its open port, so a device that has only moved within
        // the list is not reopened.
        for (int i = 0; i < previous.size() && entry == nullptr; ++i)
            if (previous.getUnchecked (i)->isDevice (device))
                entry = previous.removeAndReturn (i);
        if (entry == nullptr)
            entry = new MidiDeviceListEntry (device.name, device.identifier);
        rebuilt.add (entry);
        // Added in step with rebuilt, so flags[i] belongs to entry i in the loop below. For a new
        // device this call also stores the default and writes the file.
        flags.add (connectionFor (device, isInput));
    }
    // The new list must be in place before the next loop, because openDevice() and closeDevice()
    // look entries up in it by index.
    list = rebuilt;

    for (int i = 0; i < list.size(); ++i)
    {
        auto& entry = *list.getUnchecked (i);
        const bool connected = flags[i];
        if (!isInput)
        {
            // For an output the flag means open or closed. An entry already in the wanted state is
            // left alone, so its port is not reopened.
            if (connected && entry.output == nullptr)
                openDevice (false, i);
            else if (!connected && entry.output != nullptr)
                closeDevice (false, i);
            continue;
        }

        // Every input is kept open; the flag decides whether it delivers.
        if (entry.input == nullptr)
            openInput (entry, connected);
        else if (connected)
            entry.input->start();
        else
            entry.input->stop();
    }

    // Called last, so that the listener sees the finished list after its ports have been handled.
    if (deviceListChanged)
        deviceListChanged();
}

juce::XmlElement* MidiSettingsManager::connectionsElement (bool isInput)
{
    // An exact tag name is enough here, because rebuildDocument() has written these names whatever
    // letter case the file used.
    const char* tag = isInput ? inputConnectionsTag : outputConnectionsTag;
    if (auto* element = settingsDocument->getChildByName (tag))
        return element;
    return settingsDocument->createNewChildElement (tag);
}

juce::XmlElement* MidiSettingsManager::findConnection (bool isInput, const juce::String& identifier)
{
    return connectionsElement (isInput)->getChildByAttribute (identAttribute, identifier);
}

bool MidiSettingsManager::connectionFor (const juce::MidiDeviceInfo& device, bool isInput)
{
    // The document is asked rather than the maps read at start-up, so a switch made since then
    // still holds when a device is unplugged and comes back.
    if (auto* element = findConnection (isInput, device.identifier))
        return element->getBoolAttribute (noteAttribute, false);

    // A new output starts switched off. A new input starts switched on unless its name marks a
    // loop-back: "IAC Driver Bus 1" gives false.
    const bool connected = isInput && !isLoopbackName (device.name);
    const MidiSettings::Connections connection{ connected, false };
    const auto key = device.identifier.toStdString();
    (isInput ? inputConnections : outputConnections).insert_or_assign (key, connection);
    (isInput ? storedInputConnections : storedOutputConnections).insert_or_assign (key, connection);

    // A map of one entry lets makeConnectionsXML() write the element in the same form as the
    // others. From now on findConnection() finds it and the default is not applied again.
    MidiSettings::ConnectionMap one{ { key, connection } };
    makeConnectionsXML (one, *connectionsElement (isInput));
    saveXML();
    return connected;
}

//==============================================================================
void MidiSettingsManager::openInput (MidiDeviceListEntry& entry, bool start)
{
    entry.input = devices->openInput (entry.identifier, callback);
    // If the port did not open, input stays null and the next rebuild of the list tries again.
    if (entry.input != nullptr && start)
        entry.input->start();
}

void MidiSettingsManager::openDevice (bool isInput, int index)
{
    // The array's operator[] gives null for an index out of range, so an outdated index ends at
    // the check below. closeDevice() and toggleConnection() rely on the same.
    auto* entry = listFor (isInput)[index].get();
    if (entry == nullptr)
        return;
    if (isInput)
        openInput (*entry, true);
    else
        entry->output = devices->openOutput (entry->identifier);
}

void MidiSettingsManager::closeDevice (bool isInput, int index)
{
    auto* entry = listFor (isInput)[index].get();
    if (entry == nullptr)
        return;
    if (isInput && entry->input != nullptr)
    {
        entry->input->stop();
        entry->input.reset();
    }
    else if (!isInput)
    {
        entry->output.reset();
    }
}

void MidiSettingsManager::toggleConnection (int index, bool isInput)
{
    auto* entry = listFor (isInput)[index].get();
    if (entry == nullptr)
        return;
    auto* element = findConnection (isInput, entry->identifier);
    if (element == nullptr)
        return;

    // The new state is the opposite of the stored flag, not of the port's state: a device marked
    // connected that failed to open is switched off by this call.
    const bool connect = !element->getBoolAttribute (noteAttribute, false);
    if (connect)
    {
        // A listed input is normally open and merely stopped, so starting it is enough;
        // openDevice() is for an entry whose port is not open.
        if (isInput && entry->input != nullptr)
            entry->input->start();
        else if (isInput ? entry->input == nullptr : entry->output == nullptr)
            openDevice (isInput, index);
    }
    else if (isInput)
    {
        if (entry->input != nullptr)
            entry->input->stop();
    }
    else
    {
        closeDevice (false, index);
    }

    // The choice is stored even if the port did not open, so the next rebuild of the list goes by
    // the new flag.
    element->setAttribute (noteAttribute, (int)connect);
    (isInput ? inputConnections : outputConnections)[entry->identifier.toStdString()].note = connect;
    saveXML();
}

//==============================================================================
void MidiSettingsManager::setAllowConnections (bool allow, bool initial)
{
    if (allow == appliedAllowConnections && !initial)
        return;
    appliedAllowConnections = allow;
    allowConnections = allow;

    if (!initial)
    {
        auto* element = settingsDocument->getChildByName ("VirtualMidi");
        if (element == nullptr)
            element = settingsDocument->createNewChildElement ("VirtualMidi");
        element->setAttribute ("AllowConnections", (int)allow);
        saveXML();
    }

    if (allow)
        connectTunerMidiDevice();
    else
        destroyVirtualPorts();
    // Refreshed only after the ports have changed, because offeredDevices() filters by the virtual
    // ports held at that moment.
    updateDeviceList (true);
    updateDeviceList (false);
}

void MidiSettingsManager::connectTunerMidiDevice()
{
    if (virtualInput == nullptr)
        virtualInput = devices->createVirtualInput (virtualPortName, callback);
    if (virtualInput != nullptr)
    {
        const auto info = virtualInput->getDeviceInfo();
        virtualInputIdentifier = withoutVirtualMark (info.identifier);
        // The entry only names the port, which virtualInput owns. offeredDevices() leaves our own
        // ports out, so the next rebuild of the list drops this entry again.
        inputDevices.add (new MidiDeviceListEntry (info.name, info.identifier));
        virtualInput->start();
    }

    if (virtualOutput == nullptr)
        virtualOutput = devices->createVirtualOutput (virtualPortName);
    if (virtualOutput != nullptr)
    {
        const auto info = virtualOutput->getDeviceInfo();
        virtualOutputIdentifier = withoutVirtualMark (info.identifier);
        outputDevices.add (new MidiDeviceListEntry (info.name, info.identifier));
    }
}

void MidiSettingsManager::destroyVirtualPorts()
{
    if (virtualInput != nullptr)
        virtualInput->stop();
    virtualInput.reset();
    virtualOutput.reset();
}

void MidiSettingsManager::sendToOutputs (const juce::MidiMessage& message)
{
    // A disconnected output has no open port and is skipped. The virtual output is held outside
    // the entries, so it gets its own call below.
    for (auto* entry : outputDevices)
        if (entry->output != nullptr)
            entry->output->sendMessageNow (message);
    if (virtualOutput != nullptr)
        virtualOutput->sendMessageNow (message);
}
