#pragma once

#include <string>
#include <unordered_map>

namespace MidiSettings
{
/** The stored state of one device's connection. */
struct Connections
{
    /** The device is connected: an input delivers its messages to the controller,
        an output receives the notes the controller mirrors. */
    bool note = false;
    /** Kept for the file's layout: always written as 0 and never read back. */
    bool clock = false;
};

/** Connections by device identifier (UTF-8). */
using ConnectionMap = std::unordered_map<std::string, Connections>;
} // namespace MidiSettings
