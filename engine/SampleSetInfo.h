#pragma once

#include <array>
#include <cstdint>
#include <juce_core/juce_core.h>
#include <string>
#include <vector>

namespace KavoAudio
{
/** One sample of a set and the notes and velocities it answers. Frames count
    sample frames of the file; the loop runs from loopStart up to (not including)
    loopEnd. */
struct SampleZoneInfo
{
    std::string file;              // path relative to the descriptor's folder
    int rootNote = 60;             // MIDI note the file sounds at when played unchanged...
    float fineTune = 0.0f;         // ...plus this many cents (measured; -100..100)
    int lowKey = 0, highKey = 127; // inclusive MIDI note range
    int lowVelocity = 0, highVelocity = 127;
    std::int64_t loopStart = 0, loopEnd = 0;
    bool looping = false;

    /** The pitch of the file as a fractional MIDI note. */
    double getRootPitch() const noexcept { return rootNote + fineTune * 0.01; }
    bool operator== (const SampleZoneInfo&) const = default;
};

/** A sample-set descriptor: what a ".quil" file says, plus where it was found.
    Default construction gives the empty descriptor (no name, no zones).

    The ".quil" file is XML:
        <QuilSampleSet format_version="1" name="Default Click" category="Metronome">
          <Sample file="accent.wav" root_note="0" low_key="0" high_key="0" .../>
        </QuilSampleSet>
    Every file it names must lie inside the descriptor's own folder. */
class SampleSetInfo
{
public:
    SampleSetInfo() = default;

    /** Reads a descriptor; false (this object unchanged) when the file is missing,
        not a descriptor, names a file outside its folder, or holds values out of
        range. The files it names are not opened here. */
    bool readFromFile (const std::string& path);
    /** Writes the descriptor whole (temporary file, then rename). */
    bool writeToFile (const std::string& path) const;

    std::unique_ptr<juce::XmlElement> getState() const;
    /** folder: where the files the element names are looked for. */
    bool setState (const juce::XmlElement& element, const std::string& folder);

    bool isEmpty() const noexcept { return name.empty(); }
    /** The absolute path of a zone's file; empty when it would leave the folder. */
    std::string getZoneFilePath (const SampleZoneInfo& zone) const;

    bool operator== (const SampleSetInfo&) const = default;

    static constexpr const char* elementName = "QuilSampleSet";
    static constexpr const char* fileExtension = ".quil";
    static constexpr int formatVersion = 1;
    /** More zones than any real set needs; bounds what a tampered file can ask for. */
    static constexpr size_t maxZones = 1024;

    std::string name;
    std::string category;
    std::string folder;         // folder of the descriptor; zone files are relative to it
    std::string descriptorPath; // the ".quil" file, empty when built in memory
    std::vector<SampleZoneInfo> zones;
};

/** The categories of the factory sets and the keys their sounds sit on. */
namespace SampleSetCategories
{
constexpr const char* metronome = "Metronome";           // click sets
constexpr const char* metronomeCount = "MetronomeCount"; // counting voices
constexpr const char* metronomeWords = "MetronomeWords"; // spoken count-in words
constexpr const char* instrument = "Instrument";         // tone-generator instruments
} // namespace SampleSetCategories

/** Where the metronome finds its sounds in a set:
    - click sets: key 0 the accented beat, 1 the plain beat, 2 the subdivision;
    - counting voices: the number n (1..20) on key n, spoken plainly at velocities
      below accentVelocity and with an accent from accentVelocity up;
    - word sets: word i of countInWords on key i. */
namespace MetronomeSoundKeys
{
constexpr int accent = 0;
constexpr int normal = 1;
constexpr int subdivision = 2;
constexpr int firstCount = 1;
constexpr int lastCount = 20;
constexpr int accentVelocity = 100;
constexpr std::array<const char*, 13> countInWords{ "breathe", "up",   "down",  "left", "right", "in",  "out",
                                                    "set",     "rest", "ready", "go",   "start", "stop" };
} // namespace MetronomeSoundKeys
} // namespace KavoAudio
