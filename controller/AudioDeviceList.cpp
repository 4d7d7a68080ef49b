#include "controller/AudioDeviceList.h"

#include <alsa/asoundlib.h>

juce::String AudioDeviceList::nameAt (const juce::StringArray& names, int index)
{
    return juce::isPositiveAndBelow (index, names.size()) ? names[index] : juce::String();
}

AudioDeviceList AudioDeviceList::scan (juce::AudioIODeviceType& type)
{
    if (type.getTypeName() == alsaTypeName)
        return scanAlsa();

    type.scanForDevices();
    AudioDeviceList list;
    list.outputNames = type.getDeviceNames (false);
    list.inputNames = type.getDeviceNames (true);
    list.defaultOutputIndex = type.getDefaultDeviceIndex (false);
    list.defaultInputIndex = type.getDefaultDeviceIndex (true);
    return list;
}

namespace
{
juce::String hintText (const void* hint, const char* field)
{
    char* text = snd_device_name_get_hint (hint, field);
    auto result = juce::String::fromUTF8 (text);
    ::free (text);
    return result;
}

struct NamedIds
{
    juce::StringArray ids, names;

    void add (const juce::String& id, const juce::String& name)
    {
        ids.add (id);
        names.add (name);
    }
    void moveToFront (const juce::String& id)
    {
        const int index = ids.indexOf (id);
        ids.move (index, 0);
        names.move (index, 0);
    }
};
} // namespace

// The PCM devices ALSA lists (what "aplay -L" shows), in the order and with the names
// JUCE's ALSA type gives them, so that the open device's name can be looked up: the
// default device first, then the sound server's, duplicates numbered. Nothing is
// opened, so a device in use is listed as well.
AudioDeviceList AudioDeviceList::scanAlsa()
{
    NamedIds outputs, inputs;
    void** hints = nullptr;
    if (snd_device_name_hint (-1, "pcm", &hints) == 0 && hints != nullptr)
    {
        for (auto** hint = hints; *hint != nullptr; ++hint)
        {
            const auto id = hintText (*hint, "NAME");
            const auto direction = hintText (*hint, "IOID");
            if (id.isEmpty() || id.startsWith ("default:") || id.startsWith ("sysdefault:") ||
                id.startsWith ("plughw:") || id == "null")
                continue;

            auto name = hintText (*hint, "DESC").replace ("\n", "; ");
            if (name.isEmpty())
                name = id;

            // dmix only plays and dsnoop only records, whatever ALSA advertises.
            if (direction != "Output" && !id.startsWith ("dmix"))
                inputs.add (id, name);
            if (direction != "Input" && !id.startsWith ("dsnoop"))
                outputs.add (id, name);
        }
        snd_device_name_free_hint (hints);
    }

    // JUCE adds these two by name when ALSA does not list them.
    if (!outputs.ids.contains ("default"))
    {
        outputs.add ("default", "Default ALSA Output");
        inputs.add ("default", "Default ALSA Input");
    }
    if (!outputs.ids.contains ("pulse"))
    {
        outputs.add ("pulse", "Pulseaudio output");
        inputs.add ("pulse", "Pulseaudio input");
    }
    for (auto* list : { &outputs, &inputs })
    {
        list->moveToFront ("pulse");
        list->moveToFront ("default");
    }

    AudioDeviceList list;
    list.outputNames = outputs.names;
    list.inputNames = inputs.names;
    list.outputNames.appendNumbersToDuplicates (false, true);
    list.inputNames.appendNumbersToDuplicates (false, true);
    list.defaultOutputIndex = juce::jmax (0, outputs.ids.indexOf ("default"));
    list.defaultInputIndex = juce::jmax (0, inputs.ids.indexOf ("default"));
    return list;
}
