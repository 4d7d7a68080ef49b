#pragma once

#include <juce_core/juce_core.h>
#include <optional>

/** The loop range of a playback file, remembered in a small hidden JSON file beside
    it: "." + the file's whole name + ".json" (take.wav keeps its loop in
    .take.wav.json). The file holds one object:

        { "loopinfo": { "looping": true, "loop_start": 1.25, "loop_length": 4.5 } }

    with the looping switch and the range in seconds. It is rewritten whole or not at
    all, so a failed write keeps the previous loop. Message thread, or any one thread
    at a time per file. */
class LoopSidecar
{
public:
    struct Loop
    {
        bool looping = false;
        double start = 0.0;  // seconds
        double length = 0.0; // seconds; 0: not known yet
    };

    static juce::File fileFor (const juce::File& audioFile);

    /** The loop of the file; nothing when the sidecar is missing, unreadable, not JSON,
        or not an object whose "loopinfo" is an object. Missing members read as false
        and 0; a switch that is not a boolean or number reads as false, a range value
        that is negative or not a finite number as 0. */
    static std::optional<Loop> read (const juce::File& audioFile);

    /** Writes the sidecar (keys in the order looping, loop_start, loop_length, up to
        15 decimal places); false, with any previous sidecar left as it was, when the
        file cannot be written. */
    static bool write (const juce::File& audioFile, const Loop& loop);

    /** Deletes the sidecar; true when none is left. */
    static bool remove (const juce::File& audioFile);

    static constexpr const char* loopInfoKey = "loopinfo";
    static constexpr const char* loopingKey = "looping";
    static constexpr const char* loopStartKey = "loop_start";
    static constexpr const char* loopLengthKey = "loop_length";
};
