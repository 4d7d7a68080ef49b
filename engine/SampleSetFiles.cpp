/*
 * File and XML helpers for sample-set descriptors: writing and parsing XML, resolving file names
 * inside a folder, and converting attribute values strictly. The readAttribute() overloads share
 * one contract: a missing attribute returns true and leaves value at the caller's default, while a
 * malformed one returns false and also leaves it unchanged.
 */
#include "engine/SampleSetFiles.h"

#include "model/DirectoryWalk.h"
#include "model/OutsideText.h"
#include "model/WholeFileWriter.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace KavoAudio::SampleSetFiles
{
bool writeXmlAtomically (const juce::XmlElement& element, const juce::File& target)
{
    // The target's folder is created first, and nothing is written if that fails.
    return target.getParentDirectory().createDirectory() && WholeFileWriter::writeXml (element, target);
}

std::unique_ptr<juce::XmlElement> readXml (const juce::File& file, juce::int64 maxBytes)
{
    return OutsideText::parseXmlFile (file.getFullPathName(), maxBytes);
}

std::unique_ptr<juce::XmlElement> parseXml (const void* data, size_t size)
{
    return OutsideText::parseXml (data, size);
}

juce::File resolveInsideFolder (const juce::File& folder, const juce::String& relativeName)
{
    auto name = relativeName.trim();
    if (name.isEmpty() || juce::File::isAbsolutePath (name) || name.startsWithChar ('~'))
        return {};

    // Reject any ".." step outright rather than trusting the resolved path: a
    // descriptor that even tries to climb out is not one we wrote.
    auto steps = juce::StringArray::fromTokens (name, "/\\", "");
    // Steps are compared whole, so "a/../b.wav" is refused although it would stay inside, while
    // "take..2.wav" passes.
    for (auto& step : steps)
        if (step == "..")
            return {};

    auto resolved = folder.getChildFile (name);
    return resolved.isAChildOf (folder) ? resolved : juce::File();
}

juce::Array<juce::File> findSubdirectories (const juce::File& folder)
{
    return DirectoryWalk::findDirectories (folder);
}

juce::String formatNumber (float value)
{
    char text[32];
    // Gives the shortest text that reads back as the same float, whatever the locale, so 0.1f
    // becomes "0.1". No terminator is written, hence the length taken from result.ptr.
    auto result = std::to_chars (text, text + sizeof (text), value);
    return juce::String (text, (size_t)(result.ptr - text));
}

bool readAttribute (const juce::XmlElement& e, const char* name, std::int64_t& value)
{
    if (!e.hasAttribute (name))
        return true;
    auto text = e.getStringAttribute (name).trim();
    auto digits = text.startsWithChar ('-') ? text.substring (1) : text;
    // Eighteen digits always fit in 64 bits, so the conversion below cannot overflow. A leading
    // plus sign is refused.
    if (digits.isEmpty() || digits.length() > 18 || !digits.containsOnly ("0123456789"))
        return false;
    value = text.getLargeIntValue();
    return true;
}

bool readAttribute (const juce::XmlElement& e, const char* name, int& value)
{
    // Starting from the caller's value lets a missing attribute pass through unchanged. A value
    // such as 3000000000 fails the range check before value is touched.
    std::int64_t v = value;
    if (!readAttribute (e, name, v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return false;
    value = (int)v;
    return true;
}

bool readAttribute (const juce::XmlElement& e, const char* name, float& value)
{
    if (!e.hasAttribute (name))
        return true;
    auto text = e.getStringAttribute (name).trim().toStdString();
    // An empty text must be caught here: strtod would stop at its start, which is also its end,
    // and the check below would accept it as 0.
    if (text.empty())
        return false;
    char* end = nullptr;
    const double v = std::strtod (text.c_str(), &end);
    // The whole text must be consumed, so "1.5dB" fails. strtod also accepts "inf" and "nan",
    // which isfinite() turns away.
    if (end != text.c_str() + text.size() || !std::isfinite (v) || std::abs (v) > 1.0e9)
        return false;
    value = (float)v;
    return true;
}

bool readAttribute (const juce::XmlElement& e, const char* name, bool& value)
{
    if (!e.hasAttribute (name))
        return true;
    auto text = e.getStringAttribute (name).trim();
    // Only these four spellings count, in any letter case; "yes" or an empty text is an error, not
    // false.
    if (text == "1" || text.equalsIgnoreCase ("true"))
        value = true;
    else if (text == "0" || text.equalsIgnoreCase ("false"))
        value = false;
    else
        return false;
    return true;
}
} // namespace KavoAudio::SampleSetFiles
