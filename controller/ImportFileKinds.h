#pragma once

#include "controller/SafeZipExtractor.h"

#include <algorithm>
#include <iterator>

/** The kinds of files users import, told apart by extension (compared in lower
    case), and what an imported archive of each kind unpacks. */
namespace ImportFileKinds
{
inline constexpr const char* audioExtensions[] = { ".wav", ".aif", ".aiff", ".m4a", ".mp3" };
inline constexpr const char* metronomeGroupExtensions[] = { ".mvxmetgroup" };
inline constexpr const char* exerciseExtensions[] = { ".mvxex", ".mvxexgroup" };

/** The lower-case extension (with its dot) of a file or archive entry name; empty
    when the last part of the name has none. */
inline juce::String extensionOf (const juce::String& name)
{
    const auto last = name.fromLastOccurrenceOf ("/", false, false);
    return last.containsChar ('.') ? last.fromLastOccurrenceOf (".", true, false).toLowerCase() : juce::String();
}

template <size_t count>
bool isOneOf (const juce::String& extension, const char* const (&extensions)[count])
{
    return std::any_of (std::begin (extensions), std::end (extensions), [&] (const char* e) { return extension == e; });
}

/** Accepts the archive entries whose names end in one of the extensions. */
template <size_t count>
SafeZipExtractor::EntryFilter entriesWith (const char* const (&extensions)[count])
{
    return [&extensions] (const juce::String& name) { return isOneOf (extensionOf (name), extensions); };
}
} // namespace ImportFileKinds
