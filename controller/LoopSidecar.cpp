/*
 * Turns a Loop into JSON text and back, with the sidecar's path derived from the audio file's path
 * alone. Reading gives up when the outer structure is wrong, but replaces a bad single value with
 * its default. Writing builds the whole text first and then hands it over in one call.
 */
#include "controller/LoopSidecar.h"

#include "controller/ConfigFileStore.h"
#include "model/CatalogueText.h"
#include "model/JsonReader.h"

#include <cmath>

namespace
{
/** The decimals written, enough to keep a loop end on its sample at any rate. */
constexpr int writtenDecimalPlaces = 15;

bool readSwitch (const juce::var& value)
{
    // The type test comes first because a var holding the text "true" would also convert to true.
    return (value.isBool() || value.isInt() || value.isInt64() || value.isDouble()) && (bool)value;
}

double readSeconds (const juce::var& value)
{
    // A missing member is a void var and converts to 0.
    const double seconds = (double)value;
    return std::isfinite (seconds) && seconds > 0.0 ? seconds : 0.0;
}
} // namespace

juce::File LoopSidecar::fileFor (const juce::File& audioFile)
{
    // Keeping the extension gives take.wav and take.aif separate sidecars.
    return audioFile.getSiblingFile ("." + audioFile.getFileName() + ".json");
}

std::optional<LoopSidecar::Loop> LoopSidecar::read (const juce::File& audioFile)
{
    const auto text = CatalogueText::readFile (fileFor (audioFile));
    juce::var root;
    if (!text.has_value() || !JsonReader::parse (*text, root) || !root.isObject())
        return std::nullopt;

    const auto& info = root[loopInfoKey];
    if (!info.isObject())
        return std::nullopt;

    Loop loop;
    loop.looping = readSwitch (info[loopingKey]);
    loop.start = readSeconds (info[loopStartKey]);
    loop.length = readSeconds (info[loopLengthKey]);
    return loop;
}

bool LoopSidecar::write (const juce::File& audioFile, const Loop& loop)
{
    // DynamicObject keeps the members in the order they were set.
    auto info = std::make_unique<juce::DynamicObject>();
    info->setProperty (loopingKey, loop.looping);
    info->setProperty (loopStartKey, loop.start);
    info->setProperty (loopLengthKey, loop.length);

    auto root = std::make_unique<juce::DynamicObject>();
    // The var takes shared ownership of the released object and frees it with the last reference.
    root->setProperty (loopInfoKey, juce::var (info.release()));

    const auto text = juce::JSON::toString (juce::var (root.release()), false, writtenDecimalPlaces);
    return ConfigFileStore::writeText (text, fileFor (audioFile));
}

bool LoopSidecar::remove (const juce::File& audioFile)
{
    // deleteFile also succeeds when there is no file.
    return fileFor (audioFile).deleteFile();
}
