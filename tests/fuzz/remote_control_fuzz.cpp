// Feeds arbitrary documents to the reader of the remote-control bindings, then
// matches every trigger it read (unknown ids and kinds, keys and MIDI values out of
// range, repeated bindings). Nothing may crash, and the bindings must write and read
// back the same, in the same order.
#include "FuzzSupport.h"
#include "controller/RemoteControlManager.h"

#include <cstdint>
#include <cstdlib>

namespace
{
bool sameBinding (const ControlSource& a, const ControlSource& b)
{
    return a.cmdId == b.cmdId && a.isSameTrigger (b) && a.textDescription == b.textDescription;
}

void fireEveryTrigger (RemoteControlManager& manager)
{
    // The walk gathers before it fires, so a copy keeps this loop independent of it.
    const auto bindings = manager.bindings;
    for (const auto& [id, sources] : bindings)
        for (const auto& s : sources)
        {
            if (s.inputType == ControlSource::keyInput)
                manager.keyPressed (s.keyNumber, s.modifier, s.textDescription);
            else if (s.inputType == ControlSource::midiInput)
                for (const int channel : { s.midiChannel, 1, 16 })
                    manager.inputMidi ((MidiInputType)s.midiInputType, channel,
                                       s.midiInputType == midiNoteInput ? s.noteNumber : s.ccValue, s.ccNumber);
        }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    mvfuzz::scratchFolder();
    mvfuzz::clearDataFolder();
    if (!mvfuzz::writeInput (RemoteControlManager::getFile(), data, size))
        return 0;

    RemoteControlManager manager;
    fireEveryTrigger (manager);
    int keyCode = 0, modifiers = 0;
    for (int id = firstRemoteCommand - 1; id <= lastRemoteCommand + 1; ++id)
        manager.findFirstKeybindingForCommand ((RemoteControlCommand)id, keyCode, modifiers);

    if (!manager.saveState())
        std::abort();
    const RemoteControlManager again;
    if (again.bindings.size() != manager.bindings.size())
        std::abort();
    for (const auto& [id, sources] : manager.bindings)
    {
        const auto found = again.bindings.find (id);
        if (found == again.bindings.end() || found->second.size() != sources.size())
            std::abort();
        for (size_t i = 0; i < sources.size(); ++i)
            if (!sameBinding (sources[i], found->second[i]))
                std::abort();
    }
    return 0;
}
