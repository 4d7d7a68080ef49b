// "RemoteControlConfig.xml": the learnt triggers, one "Binding" per trigger.
#include "controller/ConfigFileStore.h"
#include "state/SettingsFile.h"
#include "controller/RemoteControlManager.h"

namespace
{
constexpr const char* rootTag = "RemoteCommands";
constexpr const char* bindingTag = "Binding";

// The kind-specific children, one per kind that has one.
constexpr const char* keyboardTag = "keyboard";
constexpr const char* midiTag = "midi";
constexpr const char* airTurnTag = "airturn";

/** The value attributes a MIDI trigger of its type writes and reads. */
void writeMidiValues (const ControlSource& source, juce::XmlElement& midi)
{
    switch (source.midiInputType)
    {
    case midiNoteInput:
        midi.setAttribute ("noteNumber", source.noteNumber);
        break;
    case midiControlChangeInput:
        midi.setAttribute ("ccNumber", source.ccNumber);
        midi.setAttribute ("ccValue", source.ccValue);
        break;
    case midiProgramChangeInput:
        midi.setAttribute ("programNumber", source.programNumber);
        break;
    default:
        break; // an unknown type carries no value
    }
}

void readMidiValues (const juce::XmlElement& midi, int type, ControlSource& source)
{
    switch (type)
    {
    case midiNoteInput:
        source.noteNumber = midi.getIntAttribute ("noteNumber");
        break;
    case midiControlChangeInput:
        source.ccNumber = midi.getIntAttribute ("ccNumber");
        source.ccValue = midi.getIntAttribute ("ccValue");
        break;
    case midiProgramChangeInput:
        source.programNumber = midi.getIntAttribute ("programNumber");
        break;
    default:
        break;
    }
}

/** The trigger a "Binding" holds. Every child element counts whatever its name; where
    a Binding has several, the last one's values stay. */
ControlSource readBinding (const juce::XmlElement& binding)
{
    ControlSource source;
    source.cmdId = binding.getIntAttribute ("cmdId");
    source.inputType = binding.getIntAttribute ("InputType");

    for (const auto* child : binding.getChildIterator())
    {
        switch (source.inputType)
        {
        case ControlSource::keyInput:
            source.modifier = child->getIntAttribute ("modifier");
            source.keyNumber = child->getIntAttribute ("keyNumber");
            source.textDescription = child->getStringAttribute ("textDescription");
            break;
        case ControlSource::airTurnInput:
            source.button = child->getIntAttribute ("button");
            source.devaddr = child->getStringAttribute ("devaddr");
            break;
        case ControlSource::midiInput:
            source.midiInputType = child->getIntAttribute ("midiInputType");
            source.midiChannel = child->getIntAttribute ("midiChannel");
            readMidiValues (*child, source.midiInputType, source);
            break;
        default:
            break; // another kind keeps only its id and kind
        }
    }
    return source;
}

std::unique_ptr<juce::XmlElement> makeBinding (const ControlSource& source, const juce::String& label)
{
    auto binding = std::make_unique<juce::XmlElement> (bindingTag);
    binding->setAttribute ("cmdId", source.cmdId);
    binding->setAttribute ("label", label);
    binding->setAttribute ("InputType", source.inputType);

    switch (source.inputType)
    {
    case ControlSource::keyInput:
    {
        auto* key = binding->createNewChildElement (keyboardTag);
        key->setAttribute ("modifier", source.modifier);
        key->setAttribute ("keyNumber", source.keyNumber);
        key->setAttribute ("textDescription", source.textDescription);
        break;
    }
    case ControlSource::midiInput:
    {
        auto* midi = binding->createNewChildElement (midiTag);
        midi->setAttribute ("midiChannel", source.midiChannel);
        midi->setAttribute ("midiInputType", source.midiInputType);
        writeMidiValues (source, *midi);
        break;
    }
    case ControlSource::airTurnInput:
    {
        auto* pedal = binding->createNewChildElement (airTurnTag);
        pedal->setAttribute ("button", source.button);
        pedal->setAttribute ("devaddr", source.devaddr);
        break;
    }
    default:
        break; // written without a child, so it survives a save unchanged
    }
    return binding;
}
} // namespace

void RemoteControlManager::readState()
{
    // A missing or damaged file, or another root, leaves no bindings. One that
    // holds something is kept aside, as every settings file is: the next save
    // would replace it.
    const auto file = getFile();
    if (!file.existsAsFile())
        return;
    const auto root = ConfigFileStore::parseXmlFile (file);
    if (root == nullptr || !root->getTagName().equalsIgnoreCase (rootTag))
    {
        SettingsFile::keepAside (file, notices);
        return;
    }

    // Only children named exactly "Binding" (the framework's tag lookup ignores
    // letter case).
    for (const auto* binding : root->getChildIterator())
    {
        if (binding->getTagName() != bindingTag)
            continue;
        const auto source = readBinding (*binding);
        if (source.inputType != ControlSource::noInput)
            bindings[source.cmdId].push_back (source);
    }
}

bool RemoteControlManager::saveState()
{
    juce::XmlElement root (rootTag);
    for (const auto& [cmdId, sources] : bindings)
        for (const auto& source : sources)
            root.addChildElement (makeBinding (source, getLabelForID ((RemoteControlCommand)cmdId)).release());
    return ConfigFileStore::writeXml (root, getFile());
}
