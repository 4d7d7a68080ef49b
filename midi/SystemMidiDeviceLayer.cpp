/*
 * Implements the device layer on JUCE's MIDI classes and wraps each opened port in a small
 * adapter. The constructor tries the ALSA sequencer once, and the answer holds for the object's
 * life: without a sequencer, device lists are empty, ports come back as null and JUCE is not
 * called. A port JUCE fails to open is null as well, so callers have a single failure case to
 * test.
 */
#include "midi/SystemMidiDeviceLayer.h"

#include <alsa/asoundlib.h>

namespace
{
// Owns a JUCE input and forwards to it. The pointer is used unchecked, even in the destructor, so
// it must not be null; wrap() sees to that.
class SystemInput : public MidiDeviceLayer::Input
{
public:
    explicit SystemInput (std::unique_ptr<juce::MidiInput> in)
        : input (std::move (in))
    {
    }
    ~SystemInput() override { input->stop(); }

    juce::MidiDeviceInfo getDeviceInfo() const override { return input->getDeviceInfo(); }
    void start() override { input->start(); }
    void stop() override { input->stop(); }

private:
    std::unique_ptr<juce::MidiInput> input;
};

class SystemOutput : public MidiDeviceLayer::Output
{
public:
    explicit SystemOutput (std::unique_ptr<juce::MidiOutput> out)
        : output (std::move (out))
    {
    }

    juce::MidiDeviceInfo getDeviceInfo() const override { return output->getDeviceInfo(); }
    void sendMessageNow (const juce::MidiMessage& message) override { output->sendMessageNow (message); }

private:
    std::unique_ptr<juce::MidiOutput> output;
};

// Passes a failed open on as null instead of building an adapter around nothing.
std::unique_ptr<MidiDeviceLayer::Input> wrap (std::unique_ptr<juce::MidiInput> in)
{
    return in != nullptr ? std::make_unique<SystemInput> (std::move (in)) : nullptr;
}

std::unique_ptr<MidiDeviceLayer::Output> wrap (std::unique_ptr<juce::MidiOutput> out)
{
    return out != nullptr ? std::make_unique<SystemOutput> (std::move (out)) : nullptr;
}

void ignoreSoundLibraryMessage (const char*, int, const char*, int, const char*, ...) {}

bool sequencerOpens()
{
    // The sound library prints to stderr when the sequencer is missing; a machine
    // without MIDI is normal here, not worth a message.
    snd_lib_error_set_handler (ignoreSoundLibraryMessage);
    snd_seq_t* handle = nullptr;
    // This is only a trial: a negative result means failure, and a handle that did open is closed
    // again below.
    const bool opened = snd_seq_open (&handle, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK) >= 0;
    // Null restores the library's default handler, so later errors are reported again.
    snd_lib_error_set_handler (nullptr);
    if (opened && handle != nullptr)
        snd_seq_close (handle);
    return opened && handle != nullptr;
}
} // namespace

SystemMidiDeviceLayer::SystemMidiDeviceLayer()
    : sequencerAvailable (sequencerOpens())
{
}

juce::Array<juce::MidiDeviceInfo> SystemMidiDeviceLayer::getAvailableDevices (bool isInput)
{
    // A sequencer that appears later is not noticed until a new layer is made.
    if (!sequencerAvailable)
        return {};
    return isInput ? juce::MidiInput::getAvailableDevices() : juce::MidiOutput::getAvailableDevices();
}

std::unique_ptr<MidiDeviceLayer::Input> SystemMidiDeviceLayer::openInput (const juce::String& identifier,
                                                                          juce::MidiInputCallback& callback)
{
    if (!sequencerAvailable)
        return nullptr;
    return wrap (juce::MidiInput::openDevice (identifier, &callback));
}

std::unique_ptr<MidiDeviceLayer::Output> SystemMidiDeviceLayer::openOutput (const juce::String& identifier)
{
    if (!sequencerAvailable)
        return nullptr;
    return wrap (juce::MidiOutput::openDevice (identifier));
}

std::unique_ptr<MidiDeviceLayer::Input> SystemMidiDeviceLayer::createVirtualInput (const juce::String& name,
                                                                                   juce::MidiInputCallback& callback)
{
    if (!sequencerAvailable)
        return nullptr;
    return wrap (juce::MidiInput::createNewDevice (name, &callback));
}

std::unique_ptr<MidiDeviceLayer::Output> SystemMidiDeviceLayer::createVirtualOutput (const juce::String& name)
{
    if (!sequencerAvailable)
        return nullptr;
    return wrap (juce::MidiOutput::createNewDevice (name));
}
